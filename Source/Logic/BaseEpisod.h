#pragma once
// The controller of one episode: shows the episode's scenes one at a time, with cut-scenes, mini-games and
// the diary on top, and tells the logic when it is over or wants a menu.
#include <string>
#include <vector>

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

    // ---- asked by the scenes' clicks
    // Runs the episode's list of that name (else the scenes'); 0 when the event was consumed.
    virtual int FireEvent(const wchar_t* name, int phase, const SActionInfo* probe, int mask);
    // The task item (list, item) is done.
    virtual void CompleteSimpleTask(const wchar_t* list, const wchar_t* item);
    // Marks a piece of a complex item found; false when it is refused.
    virtual bool FindPiece(const wchar_t* list, const wchar_t* item, int piece, kvrgame::CBaseGeometryObject* object);
    // Always false.
    virtual bool ReservedCheck(const wchar_t* list, const wchar_t* item, int piece);
    // The item goes into the inventory, flying in from the source (may be null).
    virtual void AddPredmet(const wchar_t* item, const wchar_t* source);
    // The item's count of pieces in the current profile's inventory.
    virtual void SetInventoryCount(const wchar_t* item);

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
