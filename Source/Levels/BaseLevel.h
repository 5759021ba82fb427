#pragma once
// A full-screen scene with its close-up regions: it owns the map of its regions by name, keeps at most one
// of them open as a window over itself (modes 4, 5 and 12), routes by-name operations to them, leads the
// player through portals and runs the whole per-frame order of a scene on screen (its objects and modes,
// the open region, the game panel and the dialog manager).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "Levels/BaseBack.h"

class CBaseRegion;
struct SHintCandidates;

// A portal object shown in the scene; hovered is set by a hover in this frame and cleared as it is drawn.
struct SPortalMarker {
    int32_t hovered = 0;
    int32_t entry = 0;
};

class CBaseLevel : public CBaseBack {
public:
    using RegionMap = std::map<std::wstring, CBaseRegion*, kvrcore::Utf16Less>;

    explicit CBaseLevel(kvrgame::CGameCore* core);
    ~CBaseLevel() override;

    // ---- engine object operations
    // The regions first (Load(1), in name order), then the scene.
    int Load(unsigned long flags) override;
    using CBaseBack::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Forgets the regions, the portal targets and the markers; the scene's own resources stay.
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;

    // ---- loading and start
    int LoadObjectsInfo(TiXmlNode* level) override;
    void UpdateObjects(float dt) override;
    bool LoadBack(const wchar_t* file) override;
    // Binds the regions that the story's counters list for this scene; 0 without them.
    int Init(CBaseEpisod* owner, CBaseBack* parent) override;
    int Init2(CBaseEpisod* owner, CBaseBack* parent) override;
    // 0 when the scene or one of its regions fails to start.
    int Start(int flags) override;

    // ---- modes and region opening
    void StartFrontMode(int skip) override;
    void EndFrontMode(int skip) override;
    int RunAction(const SActionInfo& action, int phase) override;
    void StopAllSounds() override;

    // ---- hover, click and portals
    int OnObjectHover(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name) override;
    int OnObjectClick(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name) override;
    void SetPanelModeForPrefix(const wchar_t* prefix, int index) override;
    void OpenSimpleObject(const wchar_t* prefix, const wchar_t* name, const wchar_t* source, int alwaysPick) override;
    // "portal" is the level's alone; other prefixes reach the regions too.
    void DeleteSimpleObject(const wchar_t* prefix, const wchar_t* name) override;

    // ---- by-name operations with a region name ("" or null: the level itself; unknown: nothing)
    int FireEventIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe,
                    int mask) override;
    int RunActionListIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe,
                        int mask) override;
    void SetObjectUpdateIn(const wchar_t* region, const wchar_t* name, int value) override;
    void SetObjectRender2DIn(const wchar_t* region, const wchar_t* name, int value) override;
    void SetObjectTopRenderIn(const wchar_t* region, const wchar_t* name, int value) override;
    void SetObjectVisibleIn(const wchar_t* region, const wchar_t* name, int value, const wchar_t* alphaSpec,
                            int reload) override;
    void SetObjectsVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value, const wchar_t* alphaSpec,
                                   int reload, int first, int last) override;
    void SetTriangleVisibleIn(const wchar_t* region, const wchar_t* name, int value) override;
    void SetTrianglesVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value, int first,
                                     int last) override;
    bool IsObjectUpdatingIn(const wchar_t* region, const wchar_t* name) override;
    bool IsObjectEnabledIn(const wchar_t* region, const wchar_t* name) override;
    bool IsTriangleVisibleIn(const wchar_t* region, const wchar_t* name) override;

    // ---- operations that reach the level and every region
    void ReInitForm() override;
    int RefreshObjects(int a) override;
    void FindComplexList(const wchar_t* prefix, SComplexItemState& list) override;
    void UseObjectRouted(const wchar_t* prefix, const wchar_t* name, const wchar_t* alphaSpec, int taskFlag) override;
    void DeleteComplexObject(const wchar_t* prefix, const wchar_t* name) override;
    // The level without the alpha animation, the regions with it.
    void SetSimpleTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible, const wchar_t* source,
                              int reload) override;
    void SetComplexTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible, const wchar_t* source,
                               int reload) override;
    void EndEpisode(const wchar_t* episode) override;
    void UndoEpisode(const wchar_t* episode) override;
    void GivePushItems() override;
    bool OnNamedEvent(const wchar_t* item) override;
    bool OnGameEvent(const wchar_t* item, const Vec3f& position) override;

    // ---- queries over the level and its regions
    bool HasComplexObject(const wchar_t* prefix, const wchar_t* name) override;
    bool HasActionList(const wchar_t* name) override;
    int CountFindObjects(int any) override;
    int CountPushObjects() override;
    int CountMouseObjects() override;

    // ---- operations that go to the open region while its window is up
    bool QueuePredmetMenu(const wchar_t* item) override;
    void QueueDialogRouted(const wchar_t* name, int fade) override;
    bool IsIdle() const override;
    bool IsPredmetMenuShown() override;
    bool CanOpenMenu() const override;
    void UpdatePausedSounds(float dt) override;
    void FinishAllB(const wchar_t* name) override;
    void SoundEffectsCallA() override;
    void SoundEffectsCallB() override;
    void StopAllSoundEffects() override;
    void AmbientCallA() override;
    void AmbientCallB() override;
    void SilenceAmbient() override;
    void SilenceMusic() override;
    void FadeAmbient() override;
    void FadeMusic() override;
    int OnConsoleCommand(const std::vector<std::wstring>& words) override;

    // ---- events and lists
    bool GetActionList(const wchar_t* name, SNamedActionList*& list) override;
    // The regions are fired before the level's own entries (and instead of them when it has no list).
    int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask) override;
    int OnDebugCommand(const std::wstring& command) override;
    // A "region" object only gets the pick region of its trigger.
    void ResetSimpleObject(const std::wstring& prefix, SSimpleObjectInfo& object) override;

    // ---- hint search (asked by the episode's hint button and by the map)
    int HasHintTarget() override;
    // A "region" object is a candidate when the region its click lists open has work of the sub-kind left.
    bool AddHintCandidate(const wchar_t* kind, const wchar_t* name, std::vector<int>& list, int entry,
                          const wchar_t* subKind) override;

    // ==== the level's own operations, in their order
    // hint search: glints a "region" object; any other prefix is selected as its start state does.
    virtual void ShowHintTarget(const std::wstring& prefix, SSimpleObjectInfo& object);
    virtual void UpdateLevelCursor(float dt, kvrgame::CMouseCursor* cursor);
    // The per-frame hook of scene classes; here the left-over cut-scene and the lent particle systems.
    virtual void UpdateLevel(float dt, kvrgame::CMouseCursor* cursor);
    // 1 when the region became the open region.
    virtual int OpenRegion(const wchar_t* name, int optionA, int showFrame, int drawOverPanel);
    // The window's machine in modes 4, 5 and 12.
    virtual void UpdateActiveRegion(float dt, kvrgame::CMouseCursor* cursor);
    virtual void UpdateActiveRegionSounds(float dt);
    virtual void RenderActiveRegion();
    virtual void RenderActiveRegionTop();
    virtual void ResetPanelCursor();
    virtual void RenderCutSceneAndPanelTop();
    virtual void AddPortalMarker(int entry);
    virtual void RemovePortalMarker(int entry);
    virtual void MarkPortalHovered(int entry);
    virtual void UpdateSceneHook(float dt);
    virtual void ClearPortalHover();
    // The scene without the panel, the cut-scene and the held item (the diary draws those itself).
    virtual long RenderWithoutPanel();
    virtual long RenderWithPanel();
    virtual long UpdateSceneObjects(float dt, kvrgame::CMouseCursor* cursor);
    virtual long UpdateWithPanel(float dt, kvrgame::CMouseCursor* cursor);
    virtual bool IsObjectFlagAnywhere(const wchar_t* name);
    // hint search: 1 shown, -1 the way to another scene shown, 0 nothing (an open region's own answer when it
    // has one); testOnly nonzero shows nothing and leaves an open region alone.
    virtual int UseHint(int testOnly);
    virtual void NotifyActiveRegion();
    virtual int GetFadeFlag();
    virtual void SetFadeFlag(int value);

    // A region of this level by its exact name, or null.
    CBaseRegion* FindLevelRegion(const wchar_t* name) const;

    // ---- members
    RegionMap regions;
    CBaseRegion* openRegion = nullptr;
    std::vector<SPortalMarker> portalMarkers;
    std::map<int32_t, int32_t> portalTriangles;
    std::wstring openerName;
    int32_t fadeFlag = 1;
    int32_t panelSuppressed = 0;
    float cutSceneFade = 0.0f;

private:
    // The region's name, or "" for none.
    static std::wstring RegionName(const CBaseRegion* region);
    // Esc and the hint button: "close_region_" at once, the region's sounds fade, the darkening lifts,
    // the window closes as mode 5.
    void CloseOpenRegionAsEsc();
    // Every non-null region in name order.
    template <class F> void ForEachRegion(F f) const {
        for (const auto& [name, region] : regions)
            if (region) f(*region);
    }
    static bool IsWindowMode(int mode) { return mode == 4 || mode == 5 || mode == 12; }
    // The open region while the front mode is 4 (or 4, 5 and 12 with closingToo), else null.
    CBaseRegion* WindowRegion(bool closingToo) const;
    // A level's region form: the level for "" or null, the named region, or null.
    CBaseBack* RoutedBack(const wchar_t* region);

    // ---- hint search
    // The level's stages; show false picks without showing, hasTarget only asks (HasHintTarget's filters).
    int FindLevelHint(bool show, bool hasTarget);
    // The map's way out of this scene: -1 when it was shown, else 0.
    int ShowWayPortal();
    // "region" objects whose region has work of the sub-kind, with their tips keys.
    void CollectRegions(const wchar_t* subKind, SHintCandidates& out);
};
