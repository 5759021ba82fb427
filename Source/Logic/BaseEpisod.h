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

class CBaseEpisod {
public:
    CBaseEpisod();
    virtual ~CBaseEpisod();
    CBaseEpisod(const CBaseEpisod&) = delete;
    CBaseEpisod& operator=(const CBaseEpisod&) = delete;

    virtual bool Init();
    // Continues a saved game: the scenes take the saved state.
    virtual bool Restore();
    virtual bool Start();
    virtual void Stop();
    // 0 running, 1 over, 2 open the in-game menu, 3 open the strategy guide.
    virtual int Update(float dt, kvrgame::CMouseCursor* cursor);
    virtual void UpdatePaused(float dt);
    virtual void Pause();
    virtual void Resume();
    virtual void Render();
    virtual void FadeOutSounds();
    virtual void SaveState();
    // The episode's own developer commands; nonzero when handled.
    virtual int DebugCommand(const std::vector<std::wstring>& words);
    virtual int GetState();
    // The tasks changed: the next update refreshes the active region.
    virtual void MarkTasksChanged();
    // Told about an opened complex object listed for the camera (its first piece's entry); does nothing.
    virtual void ReservedHook(int index);
    // The scene shown now (null when none); a copy of the episode's scene list.
    virtual CBaseBack* GetCurrentBack();
    virtual void GetBacks(std::vector<CBaseBack*>& list);

    // What the game panel and the scenes' clicks ask of the running episode. FireEvent runs the episode's
    // list of that name (else the scenes'); 0 when the event was consumed.
    virtual int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    virtual int FireBackEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    virtual bool ClickHint();
    // 1 a hint was shown in this scene, -1 the way to another scene, 0 nothing.
    virtual int UseHint();
    virtual bool RequestMenu();
    virtual bool RequestGuide();
    virtual bool CanOpenMenu();
    virtual void OpenDiary();
    // True when the scene drew the held item itself.
    virtual bool DrawsCursorItem(const std::wstring& name, const kvrmath::Vec3<float>& position);
    virtual void ClearPanelItem(const std::wstring& name);
    virtual bool IsReplacementItem(const std::wstring& item);
    virtual int BuildComplexHogList(std::vector<SHogLine>& lines, const std::wstring& item);
    virtual bool HasObject(const std::wstring& name);
    virtual void AddSimpleTask(const std::wstring& list, const std::wstring& item, const std::wstring& text,
                               const std::wstring& region, int alwaysPick);

    // ---- items handed over by the scenes
    // Gives an item to the player, from the source named ("p_menu": flown in from the item window).
    virtual void AddPredmet(const wchar_t* item, const wchar_t* source);
    // The inventory's count for an item about to be handed over.
    virtual void SetInventoryCount(const wchar_t* item);

    // ---- asked by the scenes' clicks
    // The task item (list, item) is done.
    virtual void CompleteSimpleTask(const wchar_t* list, const wchar_t* item);
    // Marks a piece of a complex item found; false when it is refused.
    virtual bool FindPiece(const wchar_t* list, const wchar_t* item, int piece, kvrgame::CBaseGeometryObject* object);
    // Always false.
    virtual bool ReservedCheck(const wchar_t* list, const wchar_t* item, int piece);

    // ---- asked by the levels
    // The episode has been asked to leave the scene (its requested next state is 3).
    virtual bool IsEnding();
    // The simple task (list, item) is done: state 3, and every scene applies its click use.
    virtual void DeleteSimpleTask(const wchar_t* list, const wchar_t* item);

    int state = 0;
    int requestedState = 0;
    int returnState = 0;
    CBaseBack* currentBack = nullptr;
    CBaseBack* nextBack = nullptr;
    CBaseRolik* currentRolik = nullptr;
    CBaseMiniGame* currentMiniGame = nullptr;
    int hiddenObjectFlag = 0;
    std::vector<CBaseBack*> backs;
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
};
