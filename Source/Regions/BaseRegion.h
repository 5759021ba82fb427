#pragma once
// A close-up window over its level.
#include "Levels/BaseBack.h"

class CBaseRegion : public CBaseBack {
public:
    explicit CBaseRegion(kvrgame::CGameCore* core);
    ~CBaseRegion() override;

    // ---- the window as its level drives it
    virtual void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor);
    // The late pass, over the game panel.
    virtual long RenderTop();
    // 1 when the closing animation started, 0 when refused (the window is not fully open).
    virtual int Close(float completed);
    // Nonzero while the window is not yet fully closed.
    virtual int UpdateClosing(float dt, kvrgame::CMouseCursor* cursor);
    // A modal mini-game frame of the region is the front mode.
    virtual bool IsSubSceneActive();
    virtual void SetOpenerName(const wchar_t* name);
    virtual const wchar_t* GetOpenerName();
    virtual void RegionHook();
    virtual void SetOptionA(int value);
    virtual void SetShowFrame(int value);
    virtual void SetDrawOverPanel(int value);
    // 1 a hint shown, -1 nothing in the region.
    virtual int FindHint(int test);
    virtual bool HasPendingTask(const wchar_t* kind);
};
