#pragma once
// Helpers of the scene-class tests: a scene class whose lists live in memory and that records the events
// it fires, the events that reach its hook and the objects it shows or hides; entries added in memory.
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Random.h"
#include "unit/Levels/BackListUtil.h"
#include "unit/Levels/BackTestUtil.h"

namespace sceneclass {

template <class Level> class TRec : public backtest::TMemoryLists<Level> {
public:
    using backtest::TMemoryLists<Level>::TMemoryLists;
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override {
        fired.push_back(name);
        return Level::FireEvent(name, phase, probe, mask);
    }
    int OnActionEvent(const wchar_t* name, int phase) override {
        if (phase != 1) hooked.push_back(name);
        return Level::OnActionEvent(name, phase);
    }
    void SetObjectVisible(const wchar_t* name, int value, const wchar_t* alphaSpec, int reload) override {
        shown.push_back(std::wstring(name) + L" " + std::to_wstring(value) + L" " + (alphaSpec ? alphaSpec : L"") +
                        L" " + std::to_wstring(reload));
        Level::SetObjectVisible(name, value, alphaSpec, reload);
    }
    // An entry of that model name with the object (owned by the scene).
    template <class T> T* Add(const std::wstring& name, T* object) {
        SBackRenderObject e;
        e.object = object;
        e.nameModel = name;
        this->entries.push_back(e);
        this->modelNames[name] = static_cast<int32_t>(this->entries.size() - 1);
        return object;
    }
    kvrgame::CBaseGeometryObject* AddPlain(const std::wstring& name) {
        return Add(name, new kvrgame::CBaseGeometryObject(this->m_core));
    }
    SBackRenderObject& Entry(const std::wstring& name) {
        return this->entries.at(static_cast<size_t>(this->modelNames.at(name)));
    }
    int CountFired(const std::wstring& name) const {
        int n = 0;
        for (const auto& f : fired) n += f == name;
        return n;
    }
    int CountShown(const std::wstring& prefix) const {
        int n = 0;
        for (const auto& s : shown) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    void Event(const wchar_t* name) { this->FireEvent(name, 0, nullptr, -1); }
    std::vector<std::wstring> fired;
    std::vector<std::wstring> hooked;
    std::vector<std::wstring> shown;
};

// The generator state that makes the next Rand() answer value (a 15-bit value).
inline uint32_t SeedBefore(int value) {
    // 214013 is odd, so it has an inverse modulo 2^32 (Newton's iteration doubles the right bits).
    uint32_t inv = 214013u;
    for (int i = 0; i < 5; ++i) inv *= 2u - 214013u * inv;
    const uint32_t after = static_cast<uint32_t>(value) << 16;
    return (after - 2531011u) * inv;
}

// How many Rand() draws lie between two states of the generator (up to limit).
inline int DrawsBetween(uint32_t from, uint32_t to, int limit = 100) {
    kvrcore::CRandom15 r(from);
    for (int n = 0; n <= limit; ++n) {
        if (r.State() == to) return n;
        r.Rand();
    }
    return -1;
}

} // namespace sceneclass
