#pragma once
// The controller of one episode: shows the episode's scenes one at a time, with cut-scenes, mini-games and
// the diary on top, and tells the logic when it is over or wants a menu.
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"
#include "Profiles/ActionRecords.h"

namespace kvrgame {
class CBaseGeometryObject;
class CMouseCursor;
class CStaticObject3D;
class CGManagerAmbientSound;
class CGManagerSound;
} // namespace kvrgame
class CBaseBack;
class CBaseLevel;
class CBaseRolik;
class CBaseMiniGame;

// One line of the game panel's hidden-object list for a complex item.
struct SHogLine {
    int lineNumber = 0; // 1 to 8, 0 when not shown
    std::wstring text;
    std::vector<int> toFind;  // ids of the pieces still to find
    std::vector<int> waiting; // ids of the pieces waiting for a free line
    float fade = 1.0f;        // 1 for a line built shown, -1 for a line moved into a free place
};

// Lines the game panel shows for a complex hidden-object item.
constexpr int kHogLineCount = 8;

class CBaseEpisod {
public:
    // The states of the episode.
    enum EState {
        STATE_IDLE = 0,
        STATE_SCENE = 1,
        STATE_ENTER = 2,
        STATE_LEAVE = 3,
        STATE_ROLIK = 4,
        STATE_MINIGAME = 5,
        STATE_MENU = 6,
        STATE_DIARY_OPEN = 7,
        STATE_DIARY = 8,
        STATE_DIARY_CLOSE = 9,
        STATE_ROLIK_DARKEN = 10,
        STATE_GUIDE = 11,
    };

    CBaseEpisod();
    virtual ~CBaseEpisod();
    CBaseEpisod(const CBaseEpisod&) = delete;
    CBaseEpisod& operator=(const CBaseEpisod&) = delete;

    // ---- scenes and lists
    // The episode's scene of that name (letter case ignored), or null.
    virtual CBaseLevel* FindBack(const wchar_t* name);
    // Empty back: the episode's event; else the back's (region's) event. 0 for a back not in the episode.
    virtual int RunBackAction(const wchar_t* back, const wchar_t* region, const wchar_t* list, int phase,
                              const SActionInfo* probe, int mask);
    // Runs the episode's list of that name after the scenes had theirs; 0 when the event was consumed.
    virtual int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    // One action (delayed in phase 0 when its time is above 0); 1.
    virtual int RunAction(const SActionInfo& action, int phase);
    virtual int RunIfBlocks(SActionListEntry& block, SNamedActionList& list, int* result, int phase,
                            const SActionInfo* probe, int mask);
    virtual bool CheckCondition(const SConditionInfo& condition, SNamedActionList& list);
    // RunIfBlocks while the list counts its uses.
    virtual int RunIfBlocksRef(SActionListEntry& block, SNamedActionList& list, int* result, int phase,
                               const SActionInfo* probe, int mask);
    // Only "RefQual"/"RefNoQual" can hold.
    virtual bool CheckRefCondition(const SConditionInfo& condition, SNamedActionList& list);
    // The code-side handler of an event; 1.
    virtual int OnActionEvent(const wchar_t* name, int phase);
    virtual int ReservedQuery(int value);

    // ---- fades of the panel's darkening quad
    // The dark quad clears.
    virtual void FadeOut(float speed);
    // The screen darkens.
    virtual void FadeIn(float speed);
    // True while the fade runs.
    virtual bool UpdateFade(float dt);
    virtual void RenderFade();
    // Enters the requested state; 1 when it changed the state.
    virtual int SwitchContent();
    virtual bool AreAllBacksFinished();
    virtual bool IsComplete();
    // The scene darkens and unloads, then the frame of that name runs; false when there is none.
    virtual bool StartMiniGame(const wchar_t* name);
    virtual void UpdateDeferredActions(float dt);
    // Runs the deferred actions at once, shortest wait first; waits of 10000 s or more are dropped.
    virtual void FlushDeferredActions();
    virtual bool IsPlaying();

    // ---- life cycle
    virtual bool Init();
    // Continues a saved game: the scenes take the saved state.
    virtual bool Restore();
    virtual bool Start();
    // 0 running, 1 over, 2 open the in-game menu, 3 open the strategy guide.
    virtual int Update(float dt, kvrgame::CMouseCursor* cursor);
    virtual void Render();
    virtual int GetState();

    // ---- what the game panel and the scenes ask
    // The current back's event; 0 only when the back consumed it, 1 without a back.
    virtual int FireBackEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    // Empty back: the episode's list alone (FireEventE); else the back's (region's) list.
    virtual int RunBackActionE(const wchar_t* back, const wchar_t* region, const wchar_t* list, int phase,
                               const SActionInfo* probe, int mask);
    // The episode's list without asking the scenes; runs only when a query of it answers nonzero.
    virtual int FireEventE(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    virtual bool HasEvent(const wchar_t* name);

    // ---- objects of a named back (nothing for an empty name or a back not in the episode)
    virtual void SetBackObjectUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                     int value);
    virtual void SetBackObjectRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                       int value);
    virtual void SetBackObjectTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                        int value);
    virtual void SetBackObjectVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                      int value, const wchar_t* alphaSpec, int reload);
    virtual void SetBackTriangleVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                        int value);
    virtual void SetBackObjectsVisibleByMask(const wchar_t* back, const wchar_t* region,
                                             const wchar_t* prefix, int value, const wchar_t* alphaSpec,
                                             int reload, int first, int last);
    virtual void SetBackTrianglesVisibleByMask(const wchar_t* back, const wchar_t* region,
                                               const wchar_t* prefix, int value, int first, int last);

    // ---- tasks (list key: an object prefix such as "find", "push", "hog")
    virtual void SetSimpleTaskVisible(const wchar_t* list, const wchar_t* item, int value,
                                      const wchar_t* region, int flag);
    virtual void SetComplexTaskVisible(const wchar_t* list, const wchar_t* item, int value,
                                       const wchar_t* region, int flag);
    virtual void SetSimpleTaskText(const wchar_t* list, const wchar_t* item, const wchar_t* text);
    virtual void SetComplexTaskText(const wchar_t* list, const wchar_t* item, const wchar_t* text);
    virtual void SetPieceText(const wchar_t* list, const wchar_t* item, int piece, const wchar_t* text);
    virtual void AddSimpleTask(const std::wstring& list, const std::wstring& item, const std::wstring& text,
                               const std::wstring& region, int alwaysPick);
    virtual void AddComplexObject(const std::wstring& list, const std::wstring& item,
                                  const std::wstring& text, const std::wstring& region, int alwaysPick);
    virtual void DeleteSimpleTask(const wchar_t* list, const wchar_t* item);
    virtual void DeleteComplexTask(const wchar_t* list, const wchar_t* item);
    // Told about an opened complex object listed for the camera (its first piece's entry); does nothing.
    virtual void ReservedHook(int index);

    // ---- condition helpers
    virtual bool CheckBackTriangleVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name);
    virtual bool CheckBackObjectVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name);
    virtual bool IsSimpleTaskShown(const wchar_t* list, const wchar_t* item);
    virtual bool IsComplexTaskShown(const wchar_t* list, const wchar_t* item);
    virtual bool IsSimpleTaskOpen(const wchar_t* list, const wchar_t* item);
    virtual bool IsComplexTaskOpen(const wchar_t* list, const wchar_t* item);
    virtual bool IsSimpleTaskDone(const wchar_t* list, const wchar_t* item);
    virtual bool IsComplexTaskDone(const wchar_t* list, const wchar_t* item);
    // The entry is shown and has exactly count active pieces.
    virtual bool CheckRestPieces(const wchar_t* list, const wchar_t* item, int count);
    virtual bool CheckBackObjectUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name);

    // ---- progress counters of a named back's scene or region
    virtual void MarkBackBegun(const wchar_t* back, const wchar_t* region);
    virtual void MarkBackEnded(const wchar_t* back, const wchar_t* region);

    // ---- asked by the scenes' clicks
    // The task item (list, item) is done.
    virtual void CompleteSimpleTask(const wchar_t* list, const wchar_t* item);
    // Marks a piece of a complex item found; false when it is refused.
    virtual bool FindPiece(const wchar_t* list, const wchar_t* item, int piece,
                           kvrgame::CBaseGeometryObject* object);
    // Always false.
    virtual bool ReservedCheck(const wchar_t* list, const wchar_t* item, int piece);

    // ---- items handed over by the scenes
    // Gives an item to the player, from the source named ("predmet_menu": through the item-found window).
    virtual void AddPredmet(const wchar_t* item, const wchar_t* source);
    // The inventory's count for an item about to be handed over.
    virtual void SetInventoryCount(const wchar_t* item);
    // The tasks changed: the next update refreshes the active region.
    virtual void MarkTasksChanged();

    // ---- the game panel's buttons
    virtual bool ClickHint();
    // 1 a hint was shown in this scene, -1 the way to another scene, 0 nothing.
    virtual int UseHint();
    // Plays a cut-scene of the list; darkenFirst darkens the scene before it.
    virtual void PlayRolik(const wchar_t* name, int darkenFirst);
    virtual bool RequestMenu();
    virtual bool RequestGuide();
    virtual bool CanOpenMenu();
    virtual bool ReturnFromOverlay();
    virtual void UpdatePaused(float dt);
    // True when the scene drew the held item itself.
    virtual bool DrawsCursorItem(const std::wstring& name, const kvrmath::Vec3<float>& position);
    virtual void ClearPanelItem(const std::wstring& name);
    virtual void Release();
    // The episode's own developer commands; nonzero when handled.
    virtual int DebugCommand(const std::vector<std::wstring>& words);
    virtual void SaveState();
    virtual bool FindPanelList(const wchar_t* tag, std::wstring& key);
    virtual bool HasPanelList(const wchar_t* tag);
    virtual bool IsReplacementItem(const std::wstring& item);
    virtual void FadeOutSounds();
    virtual void Pause();
    virtual void Resume();

    // ---- the episode's sound channels (each does nothing without its manager)
    virtual void UpdateAmbientManager(float dt);
    virtual void UpdateMusicManager(float dt);
    virtual void UpdateSoundManager();
    virtual void PlaySound(const wchar_t* name, float volume, float fadeIn, int flag);
    virtual void PlayAmbient(const wchar_t* name, float volume, float fadeIn, int loop, float a, float b);
    virtual void PlayManagedMusic(const wchar_t* name, float volume, float fadeIn, int loop, float a,
                                  float b);
    virtual void StopAllAmbient();
    virtual void StopAllManagedMusic();
    virtual void StopAmbient(const wchar_t* name, float fade);
    virtual void StopManagedMusic(const wchar_t* name, float fade);
    virtual void PauseSounds();
    virtual void ResumeSounds();
    virtual void StopSoundEffects();
    virtual void AmbientOp4();
    virtual void AmbientOp5();
    virtual void SilenceAmbient();
    virtual void SilenceMusic();
    virtual void FadeAmbient();
    virtual void FadeMusic();

    virtual void Stop();
    // Drops the queued pieces of a list too long for the panel.
    virtual void TrimComplexHogList(std::vector<SHogLine> lines, const std::wstring& item);
    virtual int BuildComplexHogList(std::vector<SHogLine>& lines, const std::wstring& item);
    virtual bool IsEnding();
    virtual bool HasObject(const std::wstring& name);
    virtual CBaseBack* GetBackToSwitch();
    // The scene shown now (null when none).
    virtual CBaseBack* GetCurrentBack();
    virtual void OpenDiary();
    // A copy of the episode's scene list.
    virtual void GetBacks(std::vector<CBaseBack*>& list);

    // ---- random music
    virtual void AddMusic(const wchar_t* name);
    // Null name: a random track of the list. respectStop: nothing while the music is stopped.
    virtual void PlayMusic(const wchar_t* name, int respectStop);
    virtual void StopMusic(float fade);
    // True while the next track should wait.
    virtual bool WaitMusic(float dt);
    virtual void NextMusic();
    virtual bool IsItemWindowMode();
    virtual void SetMusicPause(float seconds);

    int state = 0;
    int requestedState = 0;
    int returnState = 0;
    CBaseLevel* currentBack = nullptr;
    CBaseLevel* nextBack = nullptr;
    CBaseRolik* currentRolik = nullptr;
    CBaseMiniGame* currentMiniGame = nullptr;
    int hiddenObjectFlag = 0;
    std::vector<CBaseLevel*> backs;
    kvrgame::CStaticObject3D* fadeQuad = nullptr;
    float fadeAlpha = 0.0f;
    int fadeDirection = 0;
    float fadeSpeed = 0.0f;
    std::wstring resumeBackName;
    int changedFlag = 1;
    kvrgame::CGManagerAmbientSound* musicManager = nullptr;
    kvrgame::CGManagerAmbientSound* ambientManager = nullptr;
    kvrgame::CGManagerSound* soundManager = nullptr;
    std::vector<SActionInfo> deferredActions;
    std::vector<std::wstring> musicList;
    int musicIndex = -1;
    int musicStopped = 0;
    float musicPause = 4.0f;
    std::wstring pendingEvent;

protected:
    // The three sound managers deleted and made anew on the game core.
    void ReplaceManagers();
    void DeleteManagers();
    // Collects the episode's levels in counter order, each initialised (Init2 when restoring).
    bool CollectBacks(bool restoring);
    // The managers' per-frame step.
    void UpdateManagers(float dt);
    // Stops the current random track with a fade.
    void StopCurrentTrack(float fade);
    // The scene to return to after a cut-scene or mini-game; requested 2, or 0 when it is not here.
    void ReturnToBack();
    // Entering a scene (requested 2): false when it failed to start.
    bool EnterBack();
    // Entering a cut-scene (requested 4 or 10).
    void EnterRolik();
    // A cut-scene or mini-game ran out: back to its scene.
    void FinishRolik();
    void FinishMiniGame();
    // The end of a mini-game by the developer's "win".
    void WinMiniGame();
    // "Open" "Level".
    void OpenLevel(const SActionInfo& action);
    // Shared by FireEvent and FireEventE; askBacks: the scenes get the event first.
    int RunEpisodeList(const wchar_t* name, int phase, const SActionInfo* probe, int mask, bool askBacks);
    // The backs in order until one consumes the event; -1 when they all passed it on.
    int AskBacks(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    // The region a back receives of a task operation: "camera" only reaches the current back.
    const wchar_t* RegionFor(CBaseLevel* back, const wchar_t* region);

    // Lists run inside lists; bounded so that lists running each other end. Set once the bound was hit,
    // until the outermost event returns.
    int listDepth = 0;
    bool listOverflow = false;
};
