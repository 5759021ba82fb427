// Fuzz target: the story lists read at start-up: steps, scenes, regions, mini-game frames, cut-scenes, items
// and hidden-object texts. The input is split at 0x01 bytes into those files (held in memory); the factories
// make objects that load without files of their own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Cutscenes/BaseRolik.h"
#include "KVRFileSystem/FileSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Regions/BaseRegion.h"

namespace {

template <class Base> class CScene : public Base {
public:
    CScene() : Base(nullptr) {}
    bool LoadBack(const wchar_t*) override { return true; }
};

class CFrame : public CBaseMiniGame {
public:
    CFrame() : CBaseMiniGame(nullptr) {}
    int Init(int) override { return 1; }
};

const wchar_t* const kFiles[] = {L"Data\\Logic\\Steps.xml",       L"Data\\Level\\Levels.xml",
                                 L"Data\\Regions\\FormRegion.xml", L"Data\\Regions\\Regions.xml",
                                 L"Data\\MiniGame\\MiniGames.xml", L"Data\\Roliki\\Roliki.xml",
                                 L"Data\\Logic\\predmets.xml",     L"Data\\Logic\\hog_predmets.xml"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kvrfile::CFileSystem& fs = kvrfile::CFileSystem::Instance();
    size_t start = 0;
    for (const wchar_t* file : kFiles) {
        size_t end = text.find('\x01', start);
        if (end == std::string::npos) end = text.size();
        fs.AddMemoryFile(file, text.substr(start, end - start));
        start = end < text.size() ? end + 1 : end;
    }
    {
        CLogic logic;
        logic.factories.createLevel = [](const wchar_t*) -> CBaseLevel* { return new CScene<CBaseLevel>(); };
        logic.factories.createRegion = [](const wchar_t*) -> CBaseRegion* { return new CScene<CBaseRegion>(); };
        logic.factories.createMiniGame = [](const wchar_t* name) -> CBaseMiniGame* {
            auto* frame = new CFrame();
            frame->SetName(name);
            return frame;
        };
        logic.factories.createRolik = [](const wchar_t* name, const wchar_t* file) -> CBaseRolik* {
            return new CBaseRolik(nullptr, name, file);
        };
        logic.LoadSteps(kFiles[0]);
        logic.LoadLevels();
        logic.LoadRegions();
        logic.LoadMiniGames();
        logic.LoadRoliki();
        logic.LoadPredmets(kFiles[6]);
        logic.LoadHogPredmets(kFiles[7]);
        // Twice: a reload deletes what the first load made.
        logic.LoadLevels();
        logic.LoadMiniGames();
        logic.LoadRoliki();
    }
    for (const wchar_t* file : kFiles) fs.RemoveMemoryFile(file);
    return 0;
}
