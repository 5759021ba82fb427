#pragma once
// A scene: the common base of levels and regions. Known by its engine object name, the scene's file name,
// which also keys its saved state. It reads its logic file at game load (LoadBack) and its companion files
// ("_anim", "_form") at its first Load, owns its entries' objects, writes every change of an object into
// the current profile and brings its objects into the saved and the story state at every Start.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"
#include "KVRGame/BaseObject.h"
#include "Levels/BackRecords.h"
#include "Profiles/ActionRecords.h"

class TiXmlElement;
class TiXmlNode;
struct SObjectSaveState;
class SBaseSaveInfo;
class CBaseEpisod;
class CBaseMiniGame;
class CHintMenu;
class CPlayerProfile;
struct SComplexItemState;

namespace kvrgame {
class CGUIForm;
class CParticleSystem;
class CVideoObject3D;
class CGManagerAmbientSound;
class CGManagerSound;
} // namespace kvrgame

namespace Sparkwork {
class CParticleEffect;
}

// ---- effect objects the action interpreter drives
class CMaxAnim;
class CAnimObject3D;
class CROAnimModelLoop;
class CROModelAnimatoinList;
class CROMoveTexture;

// The developer view in which scenes draw only their pickable objects (0 at start, toggled by "hide").
extern int g_hideFlag;

class CBaseBack : public kvrgame::CBaseObject {
public:
    using Vec3f = kvrmath::Vec3<float>;
    using Mat4f = kvrmath::Mat4<float>;

    // Creates the scene's form on the core (no parent).
    explicit CBaseBack(kvrgame::CGameCore* core);
    CBaseBack(const CBaseBack&) = delete;
    CBaseBack& operator=(const CBaseBack&) = delete;

    // ---- engine object operations
    // Enter stage: the companions the first time, then every object's resources; 1, or 0 when the form
    // fails.
    int Load(unsigned long flags) override;
    using kvrgame::CBaseObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Deletes the owned objects and empties the tables and lists; 0.
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    ~CBaseBack() override;

    // ---- file loaders
    virtual int LoadLogicInfo(const wchar_t* logicFile);
    // Always 1.
    virtual int LoadAnimObjects(const wchar_t* animFile, const wchar_t* renderModelFile);
    virtual int LoadObjectsInfo(TiXmlNode* level);
    virtual int LoadStaticObjects(const wchar_t* renderModelFile);
    virtual int LoadTriangleObjects(const wchar_t* triggerFile);
    virtual int LoadPathObjects(const wchar_t* pathFile);
    virtual int LoadFormObjects(const wchar_t* formFile, const wchar_t* renderModelFile, const wchar_t* triggerFile);

    // ---- start and saved state of the objects
    virtual void ResetObjects();
    virtual void ApplySimpleLists();
    virtual void ApplySimpleListsState(int effects);
    virtual void ApplySavedState();
    virtual void ShowListedObjects();
    // Hides a simple object's highlight model.
    virtual void ResetSimpleObject(const std::wstring& prefix, SSimpleObjectInfo& object);
    virtual void ApplyPrefixList(SSimpleObjectMap::value_type& node);
    virtual void OnPrefixSelect(const std::wstring& prefix, SSimpleObjectInfo& object, int effects);
    virtual void ApplyPrefixListState(SSimpleObjectMap::value_type& node, int effects);
    // Hides a piece's highlight model.
    virtual void ResetComplexObject(const std::wstring& prefix, SComplexObjectInfo& object, SComplexPieceInfo& piece);
    virtual void ApplyComplexList(SComplexObjectMap::value_type& node);
    virtual void OnPushSelect(const std::wstring& prefix, SComplexPieceInfo& piece);
    virtual void ApplyComplexListState(SComplexObjectMap::value_type& node, int show);

    // ---- events
    // Called for an event without a list; 1.
    virtual int OnActionEvent(const wchar_t* event, int phase);
    virtual int SpareHookA();
    // The scene's named list; this form has none.
    virtual bool GetActionList(const wchar_t* name, SNamedActionList*& list);

    // ---- object tables
    virtual SComplexObjectInfo* FindComplexObject(const wchar_t* prefix, const wchar_t* name);
    virtual SSimpleObjectInfo* FindSimpleObject(const wchar_t* prefix, const wchar_t* name);

    // ---- input
    // The overlay particle burst over entry index (the further arguments are not used).
    virtual void AddOverlayParticles(unsigned index, int, int);

    // ---- per frame
    virtual void UpdateObjects(float dt);
    virtual void ApplyCameraToObjects();
    // Pass 0 is the main pass, any other value the top pass.
    virtual void RenderObjects(int pass);
    virtual void RenderObject(SBackRenderObject& entry, int pass);
    virtual void RenderObjectCustom(SBackRenderObject& entry);

    // ---- entries by name or index (a name is looked up in the model map only, unless said otherwise)
    virtual void SetObjectCustomRender(const wchar_t* name, int value);
    virtual void SetObjectDepthTest(const wchar_t* name, int value);
    virtual void SetRender2DAll(int value);
    // Nothing for an index outside the entries.
    virtual void SetRender2D(int index, int value);
    using kvrgame::CBaseObject::SetRender2D;
    virtual void SetRender2DByName(const wchar_t* name, int value);
    virtual void SetObjectsAlpha(float alpha);
    virtual int GetObjectIndex(const wchar_t* name);
    virtual int GetTriangleIndex(const wchar_t* name);
    virtual kvrgame::CBaseGeometryObject* GetObjectByName(const wchar_t* name);
    virtual void SetObjectEnabled(const wchar_t* name, int value);
    virtual void SetObjectUpdateNoSave(const wchar_t* name, int value);
    virtual void SetTriangleVisibleNoSave(const wchar_t* name, int value);
    // Model map, then trigger map.
    virtual void ResetObjectTransform(const wchar_t* name);
    // Starts a fade of the entry ("alpha+" / "alpha1+" / "alpha2+" in, "alpha-" / "alpha1-" / "alpha2-" out,
    // "_" and the time in seconds); drops its earlier fade first.
    virtual void AnimateAlpha(int index, const wchar_t* spec);
    // Runs the entries' fades; alphaScale multiplies the faded alpha.
    virtual void UpdateListedAlpha(float dt, float alphaScale);

    // ---- saved state in the current profile (a region's records live in its parent's group)
    virtual SBaseSaveInfo* GetSaveRecord();
    virtual bool HasSavedState();
    virtual bool HasSavedObject(const wchar_t* name);
    virtual bool HasSavedObject(int index);
    virtual bool PutSavedRecord(const SObjectSaveState& record);
    virtual void SaveObjectVisible(const wchar_t* name, int value);
    virtual bool SaveObjectVisible(int index, int value);
    virtual void SaveObjectState(const wchar_t* name, int value);
    virtual bool SaveObjectState(int index, int value);
    virtual void SaveObjectPosition(const wchar_t* name);
    virtual void SaveObjectPosition(const wchar_t* name, const Vec3f& position);
    virtual bool SaveObjectPosition(int index);
    virtual bool SaveObjectPosition(int index, const Vec3f& position);
    virtual void SaveTriangleVisible(const wchar_t* name, int value);
    virtual bool SaveTriangleVisible(int index, int value);
    virtual void SaveObjectUpdate(const wchar_t* name, int value);
    virtual bool SaveObjectUpdate(int index, int value);
    virtual void SaveObjectRender2D(const wchar_t* name, int value);
    virtual bool SaveObjectRender2D(int index, int value);
    virtual void SaveObjectTopRender(const wchar_t* name, int value);
    virtual bool SaveObjectTopRender(int index, int value);
    virtual void SaveObjectFlag5(const wchar_t* name, int value);
    virtual bool SaveObjectFlag5(int index, int value);
    virtual void SaveObjectInt(const wchar_t* name, int32_t value);
    virtual bool SaveObjectInt(int index, int32_t value);
    virtual void SaveObjectFloat(const wchar_t* name, float value);
    virtual bool SaveObjectFloat(int index, float value);
    virtual bool GetSavedRecord(SObjectSaveState& record);
    // Getters: false when there is no record; the output is untouched when the field is absent.
    virtual bool GetSavedVisible(const wchar_t* name, int32_t& value);
    virtual bool GetSavedVisible(int index, int32_t& value);
    virtual bool GetSavedState(const wchar_t* name, uint32_t& value);
    virtual bool GetSavedState(int index, uint32_t& value);
    virtual bool GetSavedPosition(const wchar_t* name, Vec3f& value);
    virtual bool GetSavedPosition(int index, Vec3f& value);
    virtual bool GetSavedTriangleVisible(const wchar_t* name, int32_t& value);
    virtual bool GetSavedTriangleVisible(int index, int32_t& value);
    virtual bool GetSavedUpdate(const wchar_t* name, int32_t& value);
    virtual bool GetSavedUpdate(int index, int32_t& value);
    virtual bool GetSavedRender2D(const wchar_t* name, int32_t& value);
    virtual bool GetSavedRender2D(int index, int32_t& value);
    virtual bool GetSavedTopRender(const wchar_t* name, int32_t& value);
    virtual bool GetSavedTopRender(int index, int32_t& value);
    virtual bool GetSavedFlag5(const wchar_t* name, int32_t& value);
    virtual bool GetSavedFlag5(int index, int32_t& value);
    virtual bool GetSavedInt(const wchar_t* name, int32_t& value);
    virtual bool GetSavedInt(int index, int32_t& value);
    virtual bool GetSavedFloat(const wchar_t* name, float& value);
    virtual bool GetSavedFloat(int index, float& value);
    virtual void RemoveSavedObject(const wchar_t* name);
    virtual bool RemoveSavedObject(int index);
    virtual void EraseSavedState();
    virtual void ClearSavedVisible(const wchar_t* name);
    virtual void ClearSavedVisible(int index);
    virtual void ClearSavedState(const wchar_t* name);
    virtual void ClearSavedState(int index);
    virtual void ClearSavedPosition(const wchar_t* name);
    virtual void ClearSavedPosition(int index);
    virtual void ClearSavedTriangleVisible(const wchar_t* name);
    virtual void ClearSavedTriangleVisible(int index);
    virtual void ClearSavedUpdate(const wchar_t* name);
    virtual void ClearSavedUpdate(int index);
    virtual void ClearSavedRender2D(const wchar_t* name);
    virtual void ClearSavedRender2D(int index);
    virtual void ClearSavedTopRender(const wchar_t* name);
    virtual void ClearSavedTopRender(int index);
    virtual void ClearSavedFlag5(const wchar_t* name);
    virtual void ClearSavedFlag5(int index);
    virtual void ClearSavedInt(const wchar_t* name);
    virtual void ClearSavedInt(int index);
    virtual void ClearSavedFloat(const wchar_t* name);
    virtual void ClearSavedFloat(int index);

    // ---- camera and alpha list
    // Gives every object of the alpha list that alpha.
    virtual void SetCameraObjectsAlpha(float alpha);
    // Puts the scene matrix on the camera-following objects.
    virtual void ApplyCameraTransform();
    // Makes an object transparent and lists it ("object" by model name, "simple" or "complex" by table
    // prefix and name); a listed triple is left alone.
    virtual void SetListAlpha(const wchar_t* kind, const wchar_t* key, const wchar_t* name);
    virtual void UpdateComplexPieces();

    // ---- glints and highlights
    virtual void HighlightFound(int index, int kind);
    virtual void RemoveGlints(int index, int kind);
    virtual void SpareHookB();
    virtual void AddHighlight(int key, int model);
    virtual void RemoveHighlight(int key);
    virtual void RenderHighlighted(kvrgame::CBaseGeometryObject* object);
    virtual void SetHighlightsAlpha(float alpha);

    // Per-frame hook of levels and regions; nothing here.
    virtual void UpdateModeHook(float dt, kvrgame::CMouseCursor* cursor);
    // Drawn after the overlay; nothing here.
    virtual void RenderExtraOverlay();

    // ---- developer commands
    // "hide", "find" and "form"; words holds at least one word.
    virtual int OnConsoleCommand(const std::vector<std::wstring>& words);

    // ---- hints
    virtual int SpareHookC();
    // Hint candidates: appends the entry and answers true (levels look into the region a "region" opens).
    virtual bool AddHintCandidate(const wchar_t* kind, const wchar_t* name, std::vector<int>& list, int entry,
                                  const wchar_t* subKind);

    // ---- life cycle
    // Game-load stage: the logic file, then the sound managers; false on failure.
    virtual bool LoadBack(const wchar_t* logicFile);
    virtual int Init(CBaseEpisod* owner, CBaseBack* parent);
    // As Init, keeping the random ambient groups.
    virtual int Init2(CBaseEpisod* owner, CBaseBack* parent);
    // Flag 1: start scripts; flag 4: every object in the top pass. 1.
    virtual int Start(int flags);
    virtual int RefreshObjects(int);
    virtual std::wstring GetXmlFileName();
    // Lays the scene's form out again (after a display change).
    virtual void ReInitForm();

    // ---- action lists (phase 0 run, 1 query, 2 run at once without sounds, 4 evaluate only)
    // The entry point of events; this form runs the scene's own list.
    virtual int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    // One if-block: 1 when all its conditions held (it ran), 0 otherwise.
    virtual int RunActionEntry(SActionListEntry& entry, SNamedActionList& list, int* result, int phase,
                               const SActionInfo* probe, int mask);
    // A combination no table knows holds.
    virtual bool CheckCondition(const SConditionInfo& condition, SNamedActionList& list);
    // RunActionEntry while the list's use counter is above 1.
    virtual int RunActionEntryRef(SActionListEntry& entry, SNamedActionList& list, int* result, int phase,
                                  const SActionInfo* probe, int mask);
    // Only "RefQual"/"RefNoQual" can hold.
    virtual bool CheckRefCondition(const SConditionInfo& condition, SNamedActionList& list);
    virtual int RunActionList(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    virtual bool HasActionList(const wchar_t* name);
    virtual bool IsDelayQueueEmpty();
    // Executes one action (delayed in phase 0 when its time is above 0); 1.
    virtual int RunAction(const SActionInfo& action, int phase);
    // Counts the delayed actions down and runs the due ones, most overdue first.
    virtual void UpdateDelayedActions(float dt);
    // Runs the delayed actions at once (phase 2), shortest wait first; waits of 10000 s or more are dropped.
    virtual void FlushDelayedActions();

    // ---- task objects (the story's "Open", "OpenAlwaysPick", "Delete" and "Visible")
    virtual void OpenSimpleObject(const wchar_t* prefix, const wchar_t* name, const wchar_t* source, int alwaysPick);
    virtual void DeleteSimpleObject(const wchar_t* prefix, const wchar_t* name);
    virtual void DeleteComplexObject(const wchar_t* prefix, const wchar_t* name);

    // ---- object state by name, written through to the profile
    virtual void SetObjectUpdate(const wchar_t* name, int value);
    virtual void SetObjectRender2D(const wchar_t* name, int value);
    // Nonzero: top pass (render kind 2); 0: main pass (render kind 0). Saved as Flag4.
    virtual void SetObjectTopRender(const wchar_t* name, int value);
    // Model map, then trigger map; alphaSpec "camera" or an alpha animation, may be null.
    virtual void SetObjectVisible(const wchar_t* name, int value, const wchar_t* alphaSpec, int reload);
    virtual void SetTriangleVisible(const wchar_t* name, int value);

    virtual void SetSimpleTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible, const wchar_t* source,
                                      int reload);
    virtual void SetComplexTaskVisible(const wchar_t* prefix, const wchar_t* name, int visible,
                                       const wchar_t* source, int reload);

    // Model map, then trigger map.
    virtual bool IsObjectUpdating(const wchar_t* name);
    virtual bool IsObjectEnabled(const wchar_t* name);
    // Trigger map (interactive at least 1), then model map (interactive exactly 1).
    virtual bool IsTriangleVisible(const wchar_t* name);

    // ---- progress counters of the story
    virtual void MarkBackBegun(const wchar_t* name);
    virtual void MarkBackBegunSelf();
    virtual void MarkBackEnded(const wchar_t* name);
    virtual void MarkBackEndedSelf();

    // ---- queries
    virtual int CountFindObjects(int any);
    virtual int CountHogObjects();
    virtual int CountPushObjects();
    virtual int CountMouseObjects();
    virtual int SpareHookD();
    virtual int HasHintTarget();

    // Hooks of per-scene classes; false here.
    virtual bool OnGameEvent(const wchar_t* item, const Vec3f& position);
    virtual bool OnNamedEvent(const wchar_t* item);

    // The story step is over or undone: the scene's saved record goes.
    virtual void EndEpisode(const wchar_t* episode);
    virtual void UndoEpisode(const wchar_t* episode);

    // ---- mode queue (skip nonzero finishes every mode that honours it at once) and fades
    void QueueMode(int mode, int skip);
    void FinishMode(int skip);
    virtual void StartFrontMode(int skip);
    virtual void EndFrontMode(int skip);
    // The front mode, or 0.
    int GetActiveMode() const { return modeQueue.empty() ? 0 : modeQueue.front(); }
    bool IsHintMode() const { return GetActiveMode() == 13; }
    virtual bool IsIdle() const { return modeQueue.empty() && busyCount == 0; }
    // False under a modal mini-game frame; else true while no mode keeps the scene busy.
    virtual bool CanOpenMenu() const;
    // Queues the item window for an item once; false when it is already queued.
    virtual bool QueuePredmetMenu(const wchar_t* item);
    // Counts the front pause down and fires its list when it runs out.
    virtual void UpdateTimedEventMode(float dt);
    virtual void FinishAll();
    virtual void FinishAllB(const wchar_t* name);
    void StartOverlayFadeIn(float maxAlpha);
    void StartOverlayFadeOut(float hold);
    virtual void UpdateOverlayFade(float dt);
    void StartFade2In();
    void StartFade2Out();
    virtual void UpdateFade2(float dt);
    // The fade quads, drawn while their fades are not off.
    virtual void RenderOverlay();
    virtual void RenderFade2();

    // Sound while the game is paused under a menu; nothing here.
    virtual void UpdatePausedSounds(float dt);
    // True when the item window is the front mode.
    virtual bool IsPredmetMenuShown();

    // ---- typed getters: the object of that name as that type; null (logged) for another type
    kvrgame::CStaticObject3D* GetStaticObject(const wchar_t* name);
    kvrgame::CParticleSystem* GetParticleSystem(const wchar_t* name);
    kvrgame::CVideoObject3D* GetVideoObject(const wchar_t* name);
    kvrgame::CBaseGeometryObject* GetGeometryObject(const wchar_t* name);
    Sparkwork::CParticleEffect* GetParticleEffect(const wchar_t* name);

    // ---- effect objects: typed getters and the interpreter's cells for them
    CMaxAnim* GetMaxAnim(const wchar_t* name);
    CAnimObject3D* GetAnimObject3D(const wchar_t* name);
    CROAnimModelLoop* GetAnimModelLoop(const wchar_t* name);
    CROModelAnimatoinList* GetModelAnimatoinList(const wchar_t* name);
    CROMoveTexture* GetMoveTexture(const wchar_t* name);
    // Run and Stop cells of the effect objects, par1 naming the object.
    void RunMaxAnim(const SActionInfo& action);
    void StopMaxAnim(const SActionInfo& action);
    void RunAnimation(const SActionInfo& action);
    void StopAnimation(const SActionInfo& action);
    void RunAnimModelLoop(const SActionInfo& action);
    void StopAnimModelLoop(const SActionInfo& action);
    void RunAnimationList(const SActionInfo& action);
    void RunMoveTexture(const SActionInfo& action);
    void StopMoveTexture(const SActionInfo& action);
    // The player takes a ghost object: its morph starts and the panel counts it.
    void StopMorf(const SActionInfo& action);

    // Companion file name: the logic file's drive, folder and base name, the suffix, then its extension.
    static std::wstring CompanionName(const std::wstring& logicFile, const wchar_t* suffix);
    // The entry of a model name, else of a trigger name; -1 when neither map has it.
    int FindEntry(const wchar_t* name) const;
    bool IsValidIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < entries.size(); }
    kvrgame::CGUIForm* GetForm() const { return form; }

    // ==== picking, hover and click, complex objects, item use and developer keys
    // ---- picking (once per frame)
    // Advances the shown objects, offers the deepest pickable trigger under the cursor (and every always-pick
    // one it touches) to the hover and click handlers, then runs the misclick penalty and the form; suppress
    // nonzero picks nothing this frame.
    virtual void UpdateCursor(float dt, kvrgame::CMouseCursor* cursor, int suppress);
    // Offers one entry (-1: none) to the handlers below. Bit 1: an object of the tables; bit 2: a list
    // consumed the event.
    virtual int HitTestObject(int index, int click, kvrgame::CMouseCursor* cursor);
    virtual int HitTestSimpleObjects(int index, int click);
    virtual int HitTestComplexObjects(int index, int click);
    // An entry in neither object table.
    virtual int HoverAndClick(int index, int click);
    // The game panel (or the hint box of mode 13) claims the cursor point.
    virtual bool IsPointBlocked(kvrgame::CMouseCursor* cursor);

    // ---- object tables by entry index (key); the first match in prefix order, then file order
    virtual bool FindSimpleObjectByKey(int index, const std::wstring*& prefix, SSimpleObjectInfo*& object);
    // Searches the open pieces only.
    virtual bool FindComplexObjectByKey(int index, const std::wstring*& prefix, SComplexObjectInfo*& object,
                                        SComplexPieceInfo*& piece);
    virtual bool HasSimpleObjectKeyA(int index);
    virtual bool HasComplexObjectKeyA(int index);
    virtual bool HasSimpleObjectA(const wchar_t* prefix, const wchar_t* name);
    virtual bool HasComplexObjectA(const wchar_t* prefix, const wchar_t* name);
    // The open piece with that key is the only active piece left of the item in the story.
    virtual bool HasComplexObjectKey(const wchar_t* prefix, const wchar_t* name, int index);
    // One of the object's open pieces is pickable.
    virtual bool HasComplexObject(const wchar_t* prefix, const wchar_t* name);

    // ---- hover and click (kind "simple", "complex" or null; prefix and name null with it)
    // 2 when a hover list consumed the hover.
    virtual int OnObjectHover(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name);
    // The click lists, then the standard outcome of the object's prefix.
    virtual int OnObjectClick(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name);
    virtual int OnSimpleObjectUsed(int index, const wchar_t* prefix, const wchar_t* name);
    virtual int OnComplexObjectUsed(int index, const wchar_t* prefix, const wchar_t* name);
    // Queries that change nothing: 1 when a click would reach the standard outcome.
    virtual int QueryObjectClick(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name,
                                 const SActionInfo* probe, int mask);
    virtual int QueryObjectRemoval(int index, const wchar_t* prefix, const wchar_t* name, const SActionInfo* probe,
                                   int mask);
    virtual int QueryPieceRemoval(int index, const wchar_t* prefix, const wchar_t* name, const SActionInfo* probe,
                                  int mask);
    // The game panel's cursor mode for a hovered simple object or piece.
    virtual void SetPanelModeForPrefix(const wchar_t* prefix, int index);
    virtual void SetPanelModePush(const wchar_t* prefix);
    // The event (any letter case) is one of the object's: "mm_", "mc_" or "del_" with the trigger, the kind,
    // the prefix or prefix "_" name, or its pieces' "del_" prefix "_" name "_kus". Null arguments skip forms.
    virtual bool IsObjectEvent(const wchar_t* event, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name,
                               const wchar_t* trigger);

    // ---- item use
    // Shows the open pieces of a complex task object as the story holds them; alphaSpec "camera" lists the
    // object for the camera instead of fading it.
    virtual void UseObjectRouted(const wchar_t* prefix, const wchar_t* name, const wchar_t* alphaSpec, int taskFlag);
    // Appends a record per piece of the complex object named by the list.
    virtual void FindComplexList(const wchar_t* prefix, SComplexItemState& list);

    // ---- developer keys (only with the configuration's cheat switch)
    // F1 held with End "find", H "hide", keypad 0 "win"; false when no command.
    virtual bool PollDebugKeys(std::wstring& command);
    // "hide" and "find" (any letter case); 1 when handled.
    virtual int OnDebugCommand(const std::wstring& command);
    virtual void UpdateDebugKeys();
    // Hands the player every item that the scene's "push" objects take.
    virtual void GivePushItems();

    // ---- members
    CBaseEpisod* owner = nullptr;
    CBaseBack* parent = nullptr;
    int32_t busyCount = 0;
    int32_t inputBlockCount = 0;
    std::vector<int32_t> modeQueue;
    std::vector<SBackRenderObject> entries;
    std::map<std::wstring, int32_t> modelNames;
    std::map<std::wstring, int32_t> triangleNames;
    SSimpleObjectMap simpleObjects;
    SComplexObjectMap complexObjects;
    Mat4f cameraTransform = Mat4f::Identity();
    std::vector<std::wstring> itemWindowQueue;
    std::vector<int32_t> clickedComplexObjects;
    std::vector<std::wstring> eventNames;
    std::vector<SSparkle> sparkles;
    std::vector<SHighlight> highlights;
    int32_t flag = 0;
    // Lent by the level's or region's start; not owned.
    kvrgame::CParticleSystem* levelParticles = nullptr;
    kvrgame::CBaseGeometryObject* levelEffect = nullptr;
    CBaseMiniGame* miniGame = nullptr;
    int32_t overlayState = 0;
    kvrgame::CStaticObject3D* overlayQuad = nullptr;
    int32_t overlayFadeState = 0;
    float overlayFadeValue = 0.0f;
    float overlayFadeMax = 0.0f;
    int32_t cameraFlag = 0;
    kvrgame::CStaticObject3D* cameraOverlay = nullptr;
    int32_t cameraState = 0;
    // The values of the last camera move: zoom, overlay scale, speed and whether the overlay is drawn.
    float zoomParam = 0.0f;
    float overlayScaleParam = 0.0f;
    float cameraSpeed = 0.0f;
    int32_t overlayFlag = 0;
    std::vector<SAlphaListEntry> alphaList;
    std::vector<SAlphaFade> alphaFades;
    kvrgame::CStaticObject3D* fadeQuad = nullptr;
    int32_t fadeState = 0;
    float fadeAlpha = 0.0f;
    kvrgame::CGManagerAmbientSound* musicManager = nullptr;
    kvrgame::CGManagerAmbientSound* ambientManager = nullptr;
    kvrgame::CGManagerSound* effectsManager = nullptr;
    std::vector<SActionInfo> delayQueue;
    std::vector<SPauseEntry> pauseQueue;
    std::vector<SDialogEntry> dialogQueue;
    std::wstring hintObjectName;
    CHintMenu* hintBox = nullptr;
    std::wstring regionToOpen;
    int32_t logicLoaded = 0;
    int32_t companionsLoaded = 0;
    std::wstring logicFile;
    std::wstring renderFile;
    std::wstring triangleFile;
    kvrgame::CGUIForm* form = nullptr;
    int32_t hintEffectFlag = 0;
    int32_t morphFlag = 0;
    int32_t modeStartFlag = 0;
    float missTimer = 0.0f;
    int32_t missCount = 0;
    int32_t burning = 0;
    float burnTime = 0.0f;
    int32_t findAllRequest = 0;
    int32_t wrongItemFlag = 0;
    // Entries to show at full alpha at the next start.
    std::vector<SListedObject> listedObjects;
    // Lists running inside lists; bounded so that lists firing each other end.
    int32_t listDepth = 0;

    // ==== modes, camera moves, path groups, sounds, dialogs, glints and highlights
    // ---- per-frame mode steps
    // Mode 1: runs the mini-game frame and ends the mode when the frame has finished.
    virtual void UpdateMiniGameFrame(float dt, kvrgame::CMouseCursor* cursor);
    virtual void RenderSubScene();
    // Fires "end_mini_" + name.
    virtual void EndMiniGame(const wchar_t* name);
    // Mode 6: the panel's item window; the front pending item goes to the inventory when it is closed.
    virtual void UpdateItemWindowMode(float dt, kvrgame::CMouseCursor* cursor);
    virtual void RenderItemWindowMode();
    // Mode 13: the tutorial hint.
    virtual int OnHint(const wchar_t* name);
    virtual int OnHintEnd(const wchar_t* name);
    virtual void UpdateHintMode(float dt, kvrgame::CMouseCursor* cursor);
    virtual void CloseHintMode();
    virtual void RenderHintMode();
    // Panel hint effect at an entry's object (else its trigger); marks the hint effect as shown.
    virtual void StartHintEffectAt(int index, kvrgame::CBaseGeometryObject* object, int channel);
    virtual void QueueDialog(const wchar_t* name, int fade);
    virtual void QueueDialogRouted(const wchar_t* name, int fade);

    // ---- glints and highlights (per frame)
    virtual void UpdateGlints(float dt);
    virtual void LightHighlight(int key);
    virtual void LightAllHighlights();
    virtual void FlashHighlight(int key);
    virtual void UpdateHighlights(float dt);

    // ---- camera moves (mode 2); zoom and overlay scale 0 mean 2
    virtual bool StartCameraMove(const Vec3f* target, float zoom, float overlayScale, float speed, int overlayFlag);
    virtual bool StartCameraMoveToObject(const wchar_t* name, float zoom, float overlayScale, float speed,
                                         int overlayFlag);
    virtual bool StartCameraReturn();
    // Force 1 moves the camera whatever the front mode is; 2 as well, and ends no mode.
    virtual void UpdateCamera(float dt, int force);
    virtual void RenderCameraOverlay();
    // Back at rest at once, with no move queued.
    void ResetCamera();
    // A move or return under way arrives at once (a camera mode ended by force).
    void SettleCamera();

    // ---- path groups ("_path" file)
    // 1 when the group exists (started, or queued as mode 8 when asMode is set).
    virtual int StartPathObject(const wchar_t* name, const wchar_t* endList, int asMode);
    // 1 when a run started directly was stopped.
    virtual int StopPathObjects(const wchar_t* name, int fireEnd);
    // Finishes one run: with all set the first that is not looping (or of mode 8), else the mode's own.
    virtual void FinishPathObjects(int all);
    virtual void UpdatePathObjects(float dt);
    // Index of the scene's group of that name, or -1.
    int FindPathGroup(const wchar_t* name) const;

    // ---- sounds (each does nothing without its manager)
    virtual void PlaySound(const wchar_t* name, float volume, float fadeIn, int flag);
    // The last argument goes to the manager at 3.5 times its value.
    virtual void PlayAmbient(const wchar_t* name, float volume, float fadeIn, int loop, float a, float b);
    virtual void PlayMusic(const wchar_t* name, float volume, float fadeIn, int loop, float a, float b);
    virtual void UpdateSoundEffects();
    virtual void UpdateMusic(float dt);
    virtual void StopAllAmbient();
    virtual void StopAllMusic();
    virtual void StopAmbient(const wchar_t* name, float fadeTime);
    virtual void StopMusic(const wchar_t* name, float fadeTime);
    // Pause and resume of the effects and of the ambient sounds.
    virtual void SoundEffectsCallA();
    virtual void SoundEffectsCallB();
    virtual void StopAllSoundEffects();
    virtual void AmbientCallA();
    virtual void AmbientCallB();
    // At once, or fading with the picture.
    virtual void SilenceAmbient();
    virtual void FadeAmbient();
    virtual void SilenceMusic();
    virtual void FadeMusic();
    // The ambient sounds and the random sound groups.
    virtual void UpdateSounds(float dt);
    // Leaving the scene: effects stopped, ambient and music silenced, the mini-game frame dropped.
    virtual void StopAllSounds();
    // A random sound group (one per name).
    void AddAmbientGroup(const std::wstring& name, int count, float minimum, float maximum);

    // ---- hint and text dialogs ("I_Info" first; nothing without the dialog manager or with an empty text)
    virtual void ShowGameText(const wchar_t* key);
    virtual void ShowTip(const wchar_t* key, const wchar_t* group);
    virtual void ShowTip2(const wchar_t* text);
    virtual void ShowTipText(const wchar_t* item);

    // ---- region-routed forms: passed to the parent scene (a level acts on its region of that name)
    virtual int FireEventIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    virtual int RunActionListIn(const wchar_t* region, const wchar_t* name, int phase, const SActionInfo* probe,
                                int mask);
    virtual void SetObjectUpdateIn(const wchar_t* region, const wchar_t* name, int value);
    virtual void SetObjectRender2DIn(const wchar_t* region, const wchar_t* name, int value);
    virtual void SetObjectTopRenderIn(const wchar_t* region, const wchar_t* name, int value);
    virtual void SetObjectVisibleIn(const wchar_t* region, const wchar_t* name, int value, const wchar_t* alphaSpec,
                                    int reload);
    virtual void SetObjectsVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value,
                                           const wchar_t* alphaSpec, int reload, int first, int last);
    virtual void SetTriangleVisibleIn(const wchar_t* region, const wchar_t* name, int value);
    virtual void SetTrianglesVisibleByMaskIn(const wchar_t* region, const wchar_t* prefix, int value, int first,
                                             int last);
    virtual bool IsObjectUpdatingIn(const wchar_t* region, const wchar_t* name);
    virtual bool IsObjectEnabledIn(const wchar_t* region, const wchar_t* name);
    virtual bool IsTriangleVisibleIn(const wchar_t* region, const wchar_t* name);

    // ---- numbered objects: prefix + n for n from first to last inclusive (first below 0 is 1; last not
    // above first is 1000), model names first, then trigger names
    void CollectNumberedObjects(const wchar_t* prefix, int first, int last, std::vector<int>& found);
    virtual void SetObjectsVisibleByMask(const wchar_t* prefix, int value, const wchar_t* alphaSpec, int reload,
                                         int first, int last);
    virtual void SetTrianglesVisibleByMask(const wchar_t* prefix, int value, int first, int last);
    virtual void AddNumberedCameraObjects(const wchar_t* prefix, int first, int last);

    // ---- members of the modes, camera, paths and sounds
    std::vector<SCameraMove> cameraMoves;
    float zoomStart = 0.0f;
    float zoomTarget = 0.0f;
    float cameraZoom = 1.0f;
    float overlayScaleStart = 0.0f;
    float overlayScaleTarget = 0.0f;
    float cameraOverlayScale = 0.0f;
    Vec3f positionStart{0.0f, 0.0f, 0.0f};
    Vec3f positionTarget{0.0f, 0.0f, 0.0f};
    Vec3f cameraPosition{0.0f, 0.0f, 0.0f};
    Vec3f overlayOffset{0.0f, 0.0f, 0.0f};
    float cameraProgress = 0.0f;
    std::vector<SPathGroup> pathGroups;
    std::vector<SPathRun> pathRuns;
    std::vector<SPathStartRequest> pathRequests;
    std::vector<SAmbientGroup> ambientGroups;

protected:
    // Mode starts of the mini-game frame, the camera, the dialog and the path groups.
    void StartMiniGameMode();
    void StartCameraMode(int skip);
    void StartDialogMode();
    void StartPathMode(int skip);
    // Mode 7 ends once its dialog has closed.
    void UpdateDialogMode();
    // Script cells of the mini-game frame, the camera moves and the sounds.
    void StartMiniGameAction(const SActionInfo& a);
    void CameraMoveAction(const SActionInfo& a);
    void SoundAction(const SActionInfo& a);
    static float ActionVolume(const SActionInfo& a);
    // The matrix step of a camera update; moveOverlay shifts the overlay by what the clamps cut off.
    void ApplyCamera(bool moveOverlay);
    void ApplyPathStart(int group);
    void ApplyPathEnd(int group);
    SHighlight* FindHighlight(int key);
    void HideHighlightModel(int model);
    void ShowDialogWithSound(const wchar_t* dialog, const std::wstring* text);

    // The first-start companions: effect objects and the form; 0 when the form fails.
    int LoadCompanions();
    // Loads the form of the logic file when the file system has it; 0 when it fails.
    int LoadFormIfPresent();
    // An empty form in place of the old one; the entries bound to the old form forget their objects.
    void RecreateForm();
    // The effect object of one "_anim" Object; the entry's earlier object is already gone.
    void CreateEffectObject(int index, const std::wstring& type, const std::wstring& nameObj,
                            TiXmlElement* properties);
    // The model-list step of the factory: the scene stops drawing the models the effect object draws itself
    // (names lists them).
    void TakeOverModels(void (*names)(kvrgame::CBaseGeometryObject*, std::vector<std::wstring>&),
                        kvrgame::CBaseGeometryObject* object);
    // Restores an entry's transform from its mesh and puts the scene matrix on it (engine object unless
    // form-bound, then trigger object).
    void PlaceEntry(SBackRenderObject& entry, int reload);
    // Removes an engine object the scene owns from an entry.
    void DeleteEntryObject(SBackRenderObject& entry);
    // One list running inside others for as long as it lives.
    struct SListDepth {
        int32_t& depth;
        explicit SListDepth(int32_t& d) : depth(d) { ++depth; }
        ~SListDepth() { --depth; }
        SListDepth(const SListDepth&) = delete;
        SListDepth& operator=(const SListDepth&) = delete;
    };
    // True (logged) when a list would run too deep inside other lists; it is then not run.
    bool IsListTooDeep(const wchar_t* name);
    // The entries of a list whose use counter is above 1; outside phase 1 the counter goes down.
    int RunCountedList(SNamedActionList& list, int phase, const SActionInfo* probe, int mask);
    // Start resets shared by Init and Start.
    void ResetRunState();
    bool IsOpenInLogic(const std::wstring& prefix, const std::wstring& name) const;
    // Simple objects of the prefixes that the story holds open and that are pickable.
    int CountOpenSimple(std::initializer_list<const wchar_t*> prefixes);

private:
    template <class T> T* TypedObject(const wchar_t* name);
    template <class R, class... P, class... A>
    R SaveCall(R (CPlayerProfile::*own)(const wchar_t*, const wchar_t*, const wchar_t*, P...),
               R (CPlayerProfile::*region)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, P...),
               int index, A&&... args);
    Vec3f CurrentPosition(int index) const;
    // The misclick count and the burning cursor of hidden-object scenes on Expert.
    void UpdateMissPenalty(float dt, kvrgame::CMouseCursor* cursor, int best, int click);
    // A burn cut short (the scene is left): the default cursor back, the counts lowered.
    void EndCursorBurn();
    // The veto events of a piece in order; 0 at the first that consumed it. lastPiece: the object event was
    // asked (the piece is the last one active) and passed.
    int PassPieceVetoes(int index, const std::wstring& trigger, const std::wstring& prefix, const std::wstring& name,
                        bool* lastPiece, int phase, const SActionInfo* probe, int mask);
    // Taken: its saved fields cleared, out of the pick and hidden, saved as state 3.
    void RetireEntry(int index);
    // Out of the pick (shown or hidden), saved as state 3.
    void CloseAsFound(int index, int shown);
};
