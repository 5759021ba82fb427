#pragma once
// A map kept as one sorted vector of (key, value) pairs: the part of std::map's interface the program uses,
// with one allocation for all entries and lookups by binary search.
//
// Unlike std::map, inserting or erasing moves entries: every iterator, pointer and reference into the map
// is invalid after an insert or erase (a lookup, a change of a value or a walk keeps them). Keys must not be
// changed through an iterator.
//
// Readers that get entries in order append them (AppendUnsorted) and call Settle once at the end: entries
// that came in order cost no search, and entries out of order or repeated are put right in one sort.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvrcore {

template <class Key, class T, class Less = std::less<Key>>
class FlatMap {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<Key, T>;
    using size_type = size_t;
    using key_compare = Less;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    FlatMap() = default;
    FlatMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) insert(e);
    }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const_iterator cbegin() const { return m_entries.cbegin(); }
    const_iterator cend() const { return m_entries.cend(); }

    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }
    void reserve(size_t n) { m_entries.reserve(n); }

    iterator lower_bound(const Key& key) { return std::lower_bound(begin(), end(), key, KeyBefore()); }
    const_iterator lower_bound(const Key& key) const {
        return std::lower_bound(begin(), end(), key, KeyBefore());
    }
    iterator upper_bound(const Key& key) { return std::upper_bound(begin(), end(), key, BeforeKey()); }
    const_iterator upper_bound(const Key& key) const {
        return std::upper_bound(begin(), end(), key, BeforeKey());
    }
    iterator find(const Key& key) {
        iterator it = lower_bound(key);
        return it != end() && !Less()(key, it->first) ? it : end();
    }
    const_iterator find(const Key& key) const {
        const_iterator it = lower_bound(key);
        return it != end() && !Less()(key, it->first) ? it : end();
    }
    size_t count(const Key& key) const { return find(key) != end() ? 1 : 0; }
    bool contains(const Key& key) const { return find(key) != end(); }

    // The key must be present: a missing key ends the program (the program throws no exceptions).
    T& at(const Key& key) {
        iterator it = find(key);
        if (it == end()) std::abort();
        return it->second;
    }
    const T& at(const Key& key) const {
        const_iterator it = find(key);
        if (it == end()) std::abort();
        return it->second;
    }
    T& operator[](const Key& key) { return try_emplace(key).first->second; }
    T& operator[](Key&& key) { return try_emplace(std::move(key)).first->second; }

    template <class K, class... Args>
        requires(!std::is_convertible_v<K, const_iterator>)
    std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
        iterator it = lower_bound(key);
        if (it != end() && !Less()(key, it->first)) return {it, false};
        it = m_entries.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                               std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    // The hint is where the key would go (end() for keys that come in order); a wrong hint only costs a search.
    template <class K, class... Args> iterator try_emplace(const_iterator hint, K&& key, Args&&... args) {
        const bool after = hint == cbegin() || Less()(std::prev(hint)->first, key);
        const bool before = hint == cend() || Less()(key, hint->first);
        if (!after || !before) return try_emplace(std::forward<K>(key), std::forward<Args>(args)...).first;
        return m_entries.emplace(hint, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                 std::forward_as_tuple(std::forward<Args>(args)...));
    }
    template <class... Args> std::pair<iterator, bool> emplace(Args&&... args) {
        value_type entry(std::forward<Args>(args)...);
        return try_emplace(std::move(entry.first), std::move(entry.second));
    }
    template <class... Args> iterator emplace_hint(const_iterator hint, Args&&... args) {
        value_type entry(std::forward<Args>(args)...);
        return try_emplace(hint, std::move(entry.first), std::move(entry.second));
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    std::pair<iterator, bool> insert(value_type&& entry) {
        return try_emplace(std::move(entry.first), std::move(entry.second));
    }

    iterator erase(const_iterator at) { return m_entries.erase(at); }
    iterator erase(iterator at) { return m_entries.erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return m_entries.erase(first, last); }
    size_t erase(const Key& key) {
        iterator it = find(key);
        if (it == end()) return 0;
        m_entries.erase(it);
        return 1;
    }

    // Appends an entry without looking for its place; the map is not in order again before Settle.
    template <class K, class... Args> value_type& AppendUnsorted(K&& key, Args&&... args) {
        return m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                      std::forward_as_tuple(std::forward<Args>(args)...));
    }
    // Puts appended entries in order; of entries with equal keys the first appended stays. One pass over
    // entries already in order.
    void Settle() {
        const auto before = [](const value_type& a, const value_type& b) { return Less()(a.first, b.first); };
        if (std::adjacent_find(begin(), end(), [&](const value_type& a, const value_type& b) {
                return !before(a, b);
            }) == end())
            return;
        std::stable_sort(begin(), end(), before);
        const auto same = [&](const value_type& a, const value_type& b) { return !before(a, b); };
        m_entries.erase(std::unique(begin(), end(), same), end());
    }

    bool operator==(const FlatMap& other) const { return m_entries == other.m_entries; }

private:
    struct KeyBefore {
        bool operator()(const value_type& entry, const Key& key) const { return Less()(entry.first, key); }
    };
    struct BeforeKey {
        bool operator()(const Key& key, const value_type& entry) const { return Less()(key, entry.first); }
    };

    std::vector<value_type> m_entries;
};

} // namespace kvrcore
