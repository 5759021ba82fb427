#pragma once
// Keyed timeline: a list of keys (duration and target, each a CPPValue) walked by any number of instances.
// Each key starts by drawing its duration and target for the instance; GetValue glides from the previous
// target to the new one (or holds the previous target when the key does not interpolate).
#include <cstddef>
#include <vector>

#include "KVRCore/Helpers.h"

namespace kvrgame {

// A key value: minimum, maximum, rate, random flag, phase-reset flag; one current value and one phase per
// timeline instance.
template <class T> class CPPValue {
public:
    CPPValue() = default;
    CPPValue(T minimum, T maximum, int random, float rate = 0.0f)
        : m_min(minimum), m_max(maximum), m_rate(rate), m_random(random) {}

    T m_min{};
    T m_max{};
    float m_rate = 0.0f;
    int m_random = 0;
    int m_resetPhase = 1;
    std::vector<T> m_values;
    std::vector<float> m_phases;

    bool NeedsSlot() const { return m_random != 0 || m_rate != 0.0f; }

    // Gives instance i a slot (value = minimum, phase 0).
    void InitSlot(std::size_t i) {
        if (m_values.size() <= i) {
            m_values.resize(i + 1, m_min);
            m_phases.resize(i + 1, 0.0f);
        }
        m_values[i] = m_min;
        m_phases[i] = 0.0f;
    }

    // Recomputes the current value of instance i (at a key start).
    T Compute(std::size_t i) {
        if (m_values.size() <= i) {
            m_values.resize(i + 1, m_min);
            m_phases.resize(i + 1, 0.0f);
        }
        if (m_rate == 0.0f) {
            m_values[i] = m_random ? static_cast<T>(m_min + RandomFloat01() * (m_max - m_min)) : m_min;
        } else {
            if (m_resetPhase) m_phases[i] = 0.0f;
            float phase = m_phases[i];
            m_values[i] = m_random ? static_cast<T>(m_max * phase + m_min * (1.0f - phase))
                                   : static_cast<T>(m_min + phase);
            m_phases[i] = phase + m_rate;
        }
        return m_values[i];
    }

    T Get(std::size_t i) const { return i < m_values.size() ? m_values[i] : m_min; }
};

template <class V, class T> class CPPMoveSystemTimeOld {
public:
    struct SKey {
        V Duration;
        V Target;
        int Interpolate = 1;
    };
    struct SInstance {
        T Time{};  // T
        T Start{}; // S: start of the current key
        T End{};   // E: end of the current key
        T Step{};  // still to consume
        T From{};
        T To{};
        int Key = 0;
        int Loops = 0; // -1 for ever, 0 stop after the last key, n > 0 more passes
    };

    virtual ~CPPMoveSystemTimeOld() = default;

    void AddKey(const V& duration, const V& target, int interpolate) {
        m_keys.push_back(SKey{duration, target, interpolate});
    }
    void ClearKeys() { m_keys.clear(); }
    int GetKeyCount() const { return static_cast<int>(m_keys.size()); }
    void SetLoopCount(int loops) { m_loopCount = loops; }
    int GetLoopCount() const { return m_loopCount; }
    int GetInstanceCount() const { return static_cast<int>(m_instances.size()); }
    const SInstance* GetInstance(int i) const { return Valid(i) ? &m_instances[i] : nullptr; }

    // Adds one instance; returns its index.
    int Build() {
        SInstance inst;
        inst.Loops = m_loopCount;
        m_instances.push_back(inst);
        std::size_t index = m_instances.size() - 1;
        for (SKey& k : m_keys) {
            if (k.Duration.NeedsSlot() || k.Duration.m_values.size() <= index) k.Duration.InitSlot(index);
            if (k.Target.NeedsSlot() || k.Target.m_values.size() <= index) k.Target.InitSlot(index);
        }
        return static_cast<int>(index);
    }

    void AddTime(int i, T dt) {
        if (!Valid(i)) return;
        SInstance& in = m_instances[i];
        if (in.Key < static_cast<int>(m_keys.size())) in.Step = dt;
    }

    // -1: no keys, bad index or just finished; -2: already past the last key; 1: a key started; 0 otherwise.
    int Advance(int i) {
        if (m_keys.empty() || !Valid(i)) return -1;
        SInstance& in = m_instances[i];
        const int count = static_cast<int>(m_keys.size());
        if (in.Key >= count) return -2;
        int result = 0;
        int restarts = 0;
        while (in.Step > T{}) {
            if (in.End <= in.Time + in.Step) {
                in.Key++;
                in.Step = in.Time + in.Step - in.End;
                in.Time = in.End;
                if (in.Key > 2) restarts = 0;
                if (in.Key >= count) {
                    if (in.Loops == 0) {
                        in.Step = T{};
                        return -1;
                    }
                    in.Key = 0;
                    if (++restarts > 10) in.Step = T{};
                    if (in.Loops > 0) in.Loops--;
                }
                SKey& k = m_keys[in.Key];
                T duration = k.Duration.Compute(static_cast<std::size_t>(i));
                T target = k.Target.Compute(static_cast<std::size_t>(i));
                in.Start = in.End;
                in.End = in.End + duration;
                in.From = in.To;
                in.To = target;
                result = 1;
            } else {
                in.Time += in.Step;
                in.Step = T{};
            }
        }
        return result;
    }

    virtual T GetValue(int i) {
        if (m_keys.empty() || !Valid(i)) return T{};
        const SInstance& in = m_instances[i];
        if (in.Key >= static_cast<int>(m_keys.size())) return in.To;
        if (!m_keys[in.Key].Interpolate) return in.From;
        T span = in.End - in.Start;
        T f = span > T{} ? (in.Time - in.Start) / span : T(1);
        if (f < T{}) f = T{};
        if (f > T(1)) f = T(1);
        return in.From + (in.To - in.From) * f;
    }

private:
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(m_instances.size()); }

    std::vector<SKey> m_keys;
    std::vector<SInstance> m_instances;
    int m_loopCount = -1;
};

} // namespace kvrgame
