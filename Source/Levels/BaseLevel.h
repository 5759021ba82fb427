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

    // ---- the reduced frame steps of the episode's fading, ending and diary states
    // Objects only (no input); 0.
    virtual int UpdateSceneObjects(float dt, kvrgame::CMouseCursor* cursor);
    // Objects, camera and the panel's effects, no input; 0.
    virtual int UpdateWithPanel(float dt, kvrgame::CMouseCursor* cursor);
    // The objects, then the game panel; 0.
    virtual int RenderWithPanel();
    // The level's own drawing without the game panel; 0.
    virtual int RenderWithoutPanel();
    // The object's interactive flag on the level (or on a region).
    virtual bool IsObjectFlagAnywhere(const wchar_t* name);
    // The hint button's search; 1 shown here, -1 the way to another scene, 0 nothing.
    virtual int UseHint(int probe);
    // Passes the tasks-changed notice to the open region.
    virtual void NotifyActiveRegion();
    // While nonzero the episode draws its fade quad over the scene fading in.
    virtual int GetFadeFlag();
    virtual void SetFadeFlag(int value);

    int fadeFlag = 1;
    // 1 only while RenderWithoutPanel draws.
    int panelSuppressed = 0;
};
