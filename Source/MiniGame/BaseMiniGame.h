#pragma once
// A mini-game frame: a named overlay that a MiniGame step or a scene runs. Known by its engine object name.
#include "KVRGame/BaseObject.h"

class CBaseMiniGame : public kvrgame::CBaseObject {
public:
    explicit CBaseMiniGame(kvrgame::CGameCore* core);
    ~CBaseMiniGame() override;

    // Loads the frame's button form; negative on failure.
    virtual int Init(int options);
    // Reloads the frame's textures; 1 when all were reloaded.
    int Load(unsigned long flags) override;
    using kvrgame::CBaseObject::Load;
    // The mini-game's start; negative is an error.
    virtual int OnStart();
    // True once Finish was called and the closing fade has settled.
    virtual bool IsFinished();
    // Closes the rules hint and starts the closing fade.
    virtual void Finish();

    // ---- what a scene running the frame in its mode 1 asks
    // The frame was left solved.
    virtual bool IsSolved();
    // The scene stands still (its ambient sounds fade) while the frame runs.
    virtual bool PausesScene();
    // The frame takes the whole screen: the scene darkens before it and does nothing else while it runs.
    virtual bool IsModal();
};
