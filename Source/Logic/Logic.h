#pragma once
// The story logic: owns the story position, the steps, the episode descriptions, the item tables and the
// running episode, cut-scene or mini-game, and decides step by step what runs next. It loads the story data
// at start-up and offers the developer console.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "Logic/Factories.h"
#include "Logic/StoryRecords.h"
#include "Profiles/LogicKeyTable.h"
#include "ShellInterfaces.h"

class TiXmlElement;
namespace kvrgame {
class CGUIEditBox;
class CStaticObject3D;
} // namespace kvrgame
class CBaseEpisod;
class CBaseMiniGame;
class CBaseRolik;
class CBaseRegion;

// Modes of the logic.
enum ELogicMode : int32_t {
    LOGIC_MODE_NONE = 0x0FFFFFFF,
    LOGIC_MODE_ROLIK = 1,
    LOGIC_MODE_EPISODE = 3,
    LOGIC_MODE_MINIGAME = 4,
    LOGIC_MODE_START_FADE = 5,
    LOGIC_MODE_EXIT_FADE = 7,
    LOGIC_MODE_PAUSED = 8,
    LOGIC_MODE_MENU_FADE = 9,
};

// Step kind of the console's stepping commands that takes any step.
constexpr int32_t STEP_ANY = 0x0F000000;

using SStringMap = std::map<std::wstring, std::wstring, kvrcore::Utf16Less>;

class CLogic : public CShellLogic {
public:
    CLogic();
    ~CLogic() override;
    CLogic(const CLogic&) = delete;
    CLogic& operator=(const CLogic&) = delete;

    // Deletes every story object and empties the tables.
    void Release();

    // ---- story data (1 on success, 0 on failure)
    int LoadSteps(const wchar_t* path) override;
    int LoadLevels() override;
    int LoadRegions() override;
    int LoadMiniGames() override;
    int LoadRoliki() override;
    int LoadPredmets(const wchar_t* path) override;
    int LoadHogPredmets(const wchar_t* path) override;
    int LoadDialogs() override;
    int LoadLogic(const wchar_t* path) override;

    // ---- episode files and action lists
    // Reads the Episodes list of a logic file's root into episodes.
    void LoadEpisodes(const TiXmlElement* element);
    // One episode file under "Data\Episodes\" and the files it includes; false when it cannot be read.
    static bool LoadEpisodeFile(const std::wstring& file, SEpisodeInfo& description, bool top);
    // The Actions child of an element into a map of named lists.
    static void LoadSadanieActions(const TiXmlElement* element, SActionListMap& map, const std::wstring& file,
                                   bool clearFirst);
    // The name tables (names ignore case); 0xFF000000 for a name no table holds.
    static int ParseActionVerb(const char* tag);
    static int ParseActionType(const char* name);
    static int ParseConditionName(const char* tag);
    static int ParseObjectType(const char* name);

    // ---- step machine
    int ReInit() override;
    int StartGame() override;
    int Update(float dt, kvrgame::CMouseCursor* cursor) override;
    int Render() override;
    void UpdatePausedEpisode(float dt) override;
    void ResumeFromMenu() override;
    void ExitToMenu() override;
    void SaveProgress(int flag) override;
    void NextStep();
    void RunCurrentStep();
    // Stops what the mode runs (the one place that stops and deletes); nothing runs afterwards.
    void StopCurrentStep();
    void ResetProgress();
    int StartEpisode();
    int InitEpisode(const std::wstring& name);
    int ResumeEpisode(const std::wstring& name);
    int StartMiniGame(const std::wstring& name);
    void FinishEpisodeStep(int index);
    void UndoEpisodeStep(int index);
    // The region of that name in the story's list (letter case ignored), or null.
    static CBaseRegion* FindRegion(const wchar_t* name);
    // The frame of that name in the story's list (letter case ignored), or null.
    static CBaseMiniGame* FindMiniGame(const wchar_t* name);
    std::wstring GetPredmetText(const wchar_t* name);

    void StartFadeIn();
    void StartFadeOut();
    // True while fading.
    bool UpdateFade(float dt);
    void RenderFade();

    // ---- developer console
    void LoadEditBox(const TiXmlElement* element);
    // 1 when a hot key ran a command.
    int UpdateDebugConsole(float dt, kvrgame::CMouseCursor* cursor);
    bool ReadHotKeyCommand(std::wstring& command);
    // 0 for an empty line, else 1.
    int ExecuteCommand(const std::wstring& line, bool fromConsole);
    void MoveStep(int kind, int direction);
    void GoToStepByName(int kind, const std::wstring& name);
    void GoToEpisodeStep(const std::wstring& name);
    void GoToRolikStep(const std::wstring& name);
    void Reload();
    bool ReloadLogic(const wchar_t* path);

    std::vector<SStepInfo> steps;
    int32_t stepIndex = -1;
    std::map<std::wstring, SEpisodeInfo, kvrcore::Utf16Less> episodes;
    std::wstring currentEpisodeName;
    CBaseEpisod* episode = nullptr;
    int32_t mode = LOGIC_MODE_NONE;
    int32_t previousMode = LOGIC_MODE_NONE;
    kvrgame::CGUIEditBox* editBox = nullptr;
    CBaseMiniGame* miniGame = nullptr;
    CBaseRolik* rolik = nullptr;
    kvrgame::CStaticObject3D* fadeQuad = nullptr;
    float fadeAlpha = 0.0f;
    int32_t fadeDirection = 0;
    std::map<std::wstring, std::vector<std::wstring>, kvrcore::Utf16Less> replaceItems;
    std::map<std::wstring, SPredmetInfo, kvrcore::Utf16Less> pushItems;
    std::map<std::wstring, SPredmetInfo, kvrcore::Utf16Less> freeItems;
    std::map<std::wstring, SComplexPredmetInfo, kvrcore::Utf16Less> findItems;
    SStringMap hogItemTexts;

    // The factories the logic creates its objects with (tests put doubles here).
    SLogicFactories factories;

private:
    static bool LoadEpisodeFileChain(const std::wstring& file, SEpisodeInfo& description, bool top,
                                     std::vector<std::wstring>& chain);
    void RunStepOnce();
    bool IsCandidate(int index, int kind) const;
    void GoToFoundStep(int found);
    int FindStepByValue(int type, bool initOnly, const std::wstring& name) const;
    void DeleteEpisode();
    // The common start of InitEpisode and ResumeEpisode: the description, or null without one or an episode.
    const SEpisodeInfo* BeginEpisode(const std::wstring& name);

    // Steps that complete at once chain through NextStep in a loop, not by recursion.
    bool runningSteps = false;
    bool stepPending = false;
};

// The program's logic; null when the controller runs another (a test double) or none.
CLogic* GetLogic();
