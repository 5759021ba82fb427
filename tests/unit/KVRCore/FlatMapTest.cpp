/*
 * Checks FlatMap against std::map, with the same key type, value type and UTF-16 order for both,
 * so the standard container supplies the expected answers. One test sends both through the same
 * pseudo-random operations, and another compares bulk appending followed by Settle with single
 * insertions. Entries lists a map in iteration order, so each comparison covers the order as well
 * as the content.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "KVRCore/FlatMap.h"
#include "KVRCore/Text.h"

using kvrcore::FlatMap;
using kvrcore::Utf16Less;

namespace {
using Flat = FlatMap<std::wstring, int, Utf16Less>;
using Tree = std::map<std::wstring, int, Utf16Less>;

// Keys whose code-unit order differs from their code-point order (U+FFFD after a surrogate pair).
const std::wstring kKeys[] = {L"",      L"a",        L"ab",      L"B",         L"\uFFFD",
                              L"\U0001F600", L"a\uFFFD", L"a\U0001F600", L"mc_door", L"mc_door_1"};

std::vector<std::pair<std::wstring, int>> Entries(const Flat& m) {
    return {m.begin(), m.end()};
}
std::vector<std::pair<std::wstring, int>> Entries(const Tree& m) {
    return {m.begin(), m.end()};
}
} // namespace

// Every operation the program uses, in a long seeded mix, gives what std::map gives with the same order.
TEST(FlatMap, AgreesWithTheOrderedMapOverMixedOperations) {
    Flat flat;
    Tree tree;
    unsigned seed = 7;
    // Unsigned arithmetic wraps without error, and the fixed seed repeats the same sequence on
    // each run. The upper bits are used because the low bits of such a generator repeat after
    // short periods.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 4000; ++step) {
        const std::wstring& key = kKeys[next(static_cast<unsigned>(std::size(kKeys)))];
        const int value = static_cast<int>(next(100));
        switch (next(8)) {
        case 0: flat[key] += value, tree[key] += value; break;
        case 1: EXPECT_EQ(flat.emplace(key, value).second, tree.emplace(key, value).second); break;
        case 2: EXPECT_EQ(flat.try_emplace(key, value).second, tree.try_emplace(key, value).second); break;
        // The hint is end() whatever the key, so it is often wrong. A wrong hint must not change
        // the position or the result.
        case 3: flat.try_emplace(flat.end(), key, value), tree.try_emplace(tree.end(), key, value); break;
        case 4: EXPECT_EQ(flat.erase(key), tree.erase(key)); break;
        // The bound may be a different key from the one asked for. Both iterators are replaced by
        // what erase returns, since the old ones are no longer valid, and must then stand on the
        // same next entry.
        case 5: {
            auto f = flat.lower_bound(key);
            auto t = tree.lower_bound(key);
            ASSERT_EQ(f == flat.end(), t == tree.end());
            if (f != flat.end()) {
                EXPECT_EQ(f->first, t->first);
                f = flat.erase(f), t = tree.erase(t);
                ASSERT_EQ(f == flat.end(), t == tree.end());
                if (f != flat.end()) {
                    EXPECT_EQ(f->first, t->first);
                }
            }
            break;
        }
        case 6: {
            auto f = flat.find(key);
            auto t = tree.find(key);
            ASSERT_EQ(f == flat.end(), t == tree.end());
            if (f != flat.end()) {
                EXPECT_EQ(f->second, t->second);
            }
            EXPECT_EQ(flat.count(key), tree.count(key));
            break;
        }
        default: flat.insert({key, value}), tree.insert({key, value}); break;
        }
        // Comparing everything after each step makes a failure name the first step at which the
        // maps part.
        ASSERT_EQ(Entries(flat), Entries(tree)) << "step " << step;
    }
}

// Appended entries, in order or not, repeated or not, settle into the map std::map builds by inserting them
// one by one (the first value of a key stays).
TEST(FlatMap, SettleOrdersAppendedEntriesAndKeepsTheFirstOfAKey) {
    const std::vector<std::vector<int>> cases = {
        {}, {3}, {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 1}, {2, 0, 2, 1, 0}, {4, 5, 6, 7, 0, 9, 8, 4},
    };
    for (const auto& order : cases) {
        Flat flat;
        Tree tree;
        for (size_t i = 0; i < order.size(); ++i) {
            // The value is the position in the list, which shows which duplicate survived. For {2,
            // 0, 2, 1, 0}, key 2 keeps 0, key 0 keeps 1 and key 1 keeps 3, while values 2 and 4
            // are dropped.
            flat.AppendUnsorted(kKeys[order[i]], static_cast<int>(i));
            tree.emplace(kKeys[order[i]], static_cast<int>(i));
        }
        flat.Settle();
        EXPECT_EQ(Entries(flat), Entries(tree)) << order.size();
        for (const auto& [key, value] : tree) EXPECT_EQ(flat.at(key), value);
    }
}

TEST(FlatMap, EqualityComparesKeysAndValues) {
    Flat a{{L"x", 1}, {L"y", 2}};
    Flat b;
    // Filled in the opposite order to show that the order of insertion has no effect on equality.
    b[L"y"] = 2;
    b[L"x"] = 1;
    EXPECT_TRUE(a == b);
    b[L"x"] = 3;
    EXPECT_FALSE(a == b);
    b.erase(L"x");
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(Flat() == Flat());
}
