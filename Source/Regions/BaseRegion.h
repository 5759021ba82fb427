#pragma once
// A close-up window over its level. The window is the shared region frame with its close button: it grows
// out of the point under the cursor to its place at (0, 50) and shrinks back there when it closes. The
// region tells its level by an exit code when it wants to close (1 close, 2 at once, 3 completed).
#include <string>
#include <vector>

#include "Levels/BaseBack.h"

namespace kvrgame {
class CGUIBaseObject;
}

class CBaseRegion : public CBaseBack {
public:
    // Window states.
    static constexpr int kPlaced = 2;
    static constexpr int kOpening = 1;
    static constexpr int kOpen = 0;
    static constexpr int kClosing = -1;

    explicit CBaseRegion(kvrgame::CGameCore* core);
    ~CBaseRegion() override;

    // ---- overrides of the scene
    long Render() override;
    // 0 stay, 1 close, 2 close at once, 3 completed, or the stored exit code.
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override;
    // Close x Region stores its code while none is stored.
    int RunAction(const SActionInfo& action, int phase) override;
    // The list under (parent level, region, name).
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override;
    // "win" finishes the mini-game frame of mode 1.
    int OnDebugCommand(const std::wstring& command) override;
    // "win" as the developer key; "form" reloads the region's form at the window's place.
    int OnConsoleCommand(const std::vector<std::wstring>& words) override;
    void ReInitForm() override;
    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int Init2(CBaseEpisod* owner, CBaseBack* parent) override;
    // Flags 1: the window opens at the cursor (with its sound); 0: the level's start, closed.
    int Start(int flags) override;
    // Only while the window is open.
    bool CanOpenMenu() const override;
    void UpdatePausedSounds(float dt) override;

    // ---- the region's own operations
    // Per-frame hook of the region classes; the base advances the lent particles.
    virtual void UpdateRegion(float dt, kvrgame::CMouseCursor* cursor);
    // The late pass, over the game panel.
    virtual long RenderTop();
    // 1 when the closing started (completed 1.0 holds the window 1 s first); 0 unless the window is open.
    virtual int Close(float completed);
    // Nonzero while the window is not yet fully closed.
    virtual int UpdateClosing(float dt, kvrgame::CMouseCursor* cursor);
    // A modal mini-game frame runs in front.
    virtual bool IsSubSceneActive();
    virtual void SetOpenerName(const wchar_t* name);
    virtual const wchar_t* GetOpenerName();
    virtual void RegionHook();
    virtual void SetOptionA(int value);
    virtual void SetShowFrame(int value);
    virtual void SetDrawOverPanel(int value);
    // The region's own hint: 1 shown (or found when testOnly), -1 nothing here.
    virtual int FindHint(int testOnly);
    // Whether a "push" or "mouse" task is left to offer.
    virtual bool HasPendingTask(const wchar_t* kind);

    // ---- members
    // The shared frame and its close button, borrowed.
    kvrgame::CGUIForm* frameForm = nullptr;
    kvrgame::CGUIBaseObject* closeButton = nullptr;
    int32_t windowState = kPlaced;
    float windowAlpha = 0.0f;
    float angle = 0.0f;
    float scaleFrom = 0.5f;
    float scaleTo = 1.0f;
    Vec3f startPoint{0.0f, 0.0f, 0.0f};
    int32_t exitCode = 0;
    std::wstring openerName;
    int32_t optionA = 1;
    int32_t showFrame = 1;
    int32_t drawOverPanel = 0;

private:
    // The animation's progress sin(angle); past a quarter turn the window is at rest (state 0).
    float QuarterTurn();
    // The window's scale and place on the frame and on the scene transform.
    void PlaceWindow(float scale, float x, float z);
    void RenderWindowBody();
    // The open window's answer before its per-frame steps; -1 when it goes on.
    int OpenWindowAnswer(float dt, kvrgame::CMouseCursor* cursor, unsigned& event);
    // The parent level's name (empty without one).
    const wchar_t* ParentName() const;
};
