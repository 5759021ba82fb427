#pragma once
// Records of the story's named action lists: actions, conditions, if-blocks and the lists themselves.
// The story loader fills them; the logic state carries them and saves each list's name and use counter.
#include <cstdint>
#include <string>
#include <vector>

// A verb, kind or condition name that no table knows.
constexpr int32_t ACTION_UNKNOWN = static_cast<int32_t>(0xFF000000u);

struct SActionInfo {
    int32_t verb;
    int32_t kind;
    std::wstring par1, par2, par3, par4;
    int32_t par_i1, par_i2, par_i3, par_i4;
    float par_f1, par_f2, par_f3;
    // Seconds to wait before the action runs; 0 runs it at once.
    float time;
    std::wstring key_tips;

    SActionInfo() { Clear(); }
    void Clear() {
        verb = kind = ACTION_UNKNOWN;
        par1.clear(), par2.clear(), par3.clear(), par4.clear();
        par_i1 = par_i2 = par_i3 = par_i4 = 0;
        par_f1 = par_f2 = par_f3 = 0.0f;
        time = 0.0f;
        key_tips.clear();
    }
    // Field by field against the probe, each field only when its mask bit is set (0x1 verb, 0x2 kind,
    // 0x4..0x20 par1..par4, 0x40..0x200 par_i1..par_i4, 0x400..0x1000 par_f1..par_f3, 0x2000 time,
    // 0x4000 key_tips); true when no bit is set.
    bool IsEqual(const SActionInfo& probe, int mask) const {
        auto differs = [mask](int bit, bool same) { return (mask & bit) && !same; };
        return !(differs(0x1, verb == probe.verb) || differs(0x2, kind == probe.kind) ||
                 differs(0x4, par1 == probe.par1) || differs(0x8, par2 == probe.par2) ||
                 differs(0x10, par3 == probe.par3) || differs(0x20, par4 == probe.par4) ||
                 differs(0x40, par_i1 == probe.par_i1) || differs(0x80, par_i2 == probe.par_i2) ||
                 differs(0x100, par_i3 == probe.par_i3) || differs(0x200, par_i4 == probe.par_i4) ||
                 differs(0x400, par_f1 == probe.par_f1) || differs(0x800, par_f2 == probe.par_f2) ||
                 differs(0x1000, par_f3 == probe.par_f3) || differs(0x2000, time == probe.time) ||
                 differs(0x4000, key_tips == probe.key_tips));
    }
    bool operator==(const SActionInfo&) const = default;
};

struct SConditionInfo {
    int32_t condition = ACTION_UNKNOWN;
    int32_t kind = ACTION_UNKNOWN;
    std::wstring par1, par2, par3, par4;
    int32_t par_i1 = 0;
    bool operator==(const SConditionInfo&) const = default;
};

// One if-block: every condition must hold for its actions to run.
struct SActionListEntry {
    std::vector<SConditionInfo> conditions;
    std::vector<SActionInfo> actions;
    int32_t Ret = 0;
    bool operator==(const SActionListEntry&) const = default;
};

struct SNamedActionList {
    std::wstring Name;
    // Use counter.
    int32_t Ref = 1;
    int32_t Ret = 1;
    std::vector<SActionInfo> actions;
    std::vector<SActionListEntry> ifBlocks;
    bool operator==(const SNamedActionList&) const = default;
};
