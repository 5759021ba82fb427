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
