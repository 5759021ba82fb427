#pragma once
// The closing cut-scene of the main story; it reads its description as soon as it is created.
#include "Cutscenes/BaseRolik.h"

class CRolikFinal : public CBaseRolik {
public:
    CRolikFinal(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file);
    ~CRolikFinal() override;

    // Plays it again as Start does, leaving the player's progress alone (the video gallery).
    virtual int Replay();
};
