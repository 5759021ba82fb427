#pragma once
// A full-screen scene with its close-up regions.
#include "Levels/BaseBack.h"

class CBaseLevel : public CBaseBack {
public:
    explicit CBaseLevel(kvrgame::CGameCore* core);
    ~CBaseLevel() override;

    bool LoadBack(const wchar_t* file) override;
    // The episode is over (or undone by the console): the level and its regions drop their saved records.
    void EndEpisode(const wchar_t* episode) override;
    void UndoEpisode(const wchar_t* episode) override;
};
