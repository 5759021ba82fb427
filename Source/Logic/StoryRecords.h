#pragma once
// Records of the story data: the steps, the item tables and the episode descriptions.
#include <cstdint>
#include <string>
#include <vector>

#include "KVRCore/Mesh.h"
#include "Profiles/LogicSaveInfo.h"

// Kinds of story step (the step element's tag).
enum EStepType : int32_t {
    STEP_MAP = 0,
    STEP_LEVEL = 1,
    STEP_ROLIK = 2,
    STEP_DIALOG = 3,
    STEP_MINIGAME = 4,
};

struct SStepInfo {
    int32_t type = STEP_MAP;
    // Saved in the profile as the resume point.
    std::wstring NameStep;
    std::wstring Name;
    // Level steps: "InitEpisod" or "CalculateEpisod".
    std::wstring NameState;
    // The episode, cut-scene or mini-game the step runs.
    std::wstring Value;
    std::wstring Value2;
    bool operator==(const SStepInfo&) const = default;
};

// A "push" or "free" item; the texts are resolved, KeyTextTips is the key as written.
struct SPredmetInfo {
    kvrcore::CMesh model;
    std::wstring TextPanel;
    std::wstring TextLevelHint;
    std::wstring KeyTextTips;
    int32_t Count = 0;
};

// A "find" item: a scene object collected whole (one model, Count) or in pieces.
struct SComplexPredmetInfo {
    int32_t Count = 0;
    std::vector<kvrcore::CMesh> pieces;
    kvrcore::CMesh model;
    std::wstring TextPanel;
};

// One episode: its name and its starting logic state (counters, action lists).
struct SEpisodeInfo {
    std::wstring Name;
    SLogicSaveInfo state;
};
