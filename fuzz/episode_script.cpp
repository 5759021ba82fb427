// Fuzz target: an episode file run by the episode controller over scene doubles. The input is the file
// "Data\Episodes\Fuzz.xml"; its starting state becomes the logic state, the episode is initialised and
// started, every list of the file is fired in the phases 0, 1 and 2, a few console words are given and the
// episode runs a bounded number of frames. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KVRFileSystem/FileSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"

namespace {

// A scene without files: it loads, starts and runs without drawing anything.
class CFuzzLevel : public CBaseLevel {
public:
    explicit CFuzzLevel(const std::wstring& name) : CBaseLevel(nullptr) { SetName(name); }
    int Load(unsigned long) override { return 1; }
    int UnLoad(unsigned long) override { return 1; }
    int Start(int) override { return 1; }
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    long Render() override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrfile::CFileSystem& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Episodes\\Fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    g_profile = CPlayerProfile();
    SEpisodeInfo description;
    if (CLogic::LoadEpisodeFile(L"Fuzz.xml", description, true)) {
        g_logicSave.Clear();
        g_logicSave.Assign(description.state);
        g_logicSave.actionTable = description.state.actionTable;
        // At most four scenes of the file become levels.
        std::vector<std::unique_ptr<CFuzzLevel>> levels;
        for (const auto& entry : g_logicSave.backCounters) {
            if (levels.size() == 4) break;
            levels.push_back(std::make_unique<CFuzzLevel>(entry.first));
            g_levelList.push_back(levels.back().get());
        }
        std::vector<std::wstring> names;
        for (const auto& entry : g_logicSave.actionTable.lists) names.push_back(entry.first);
        {
            CBaseEpisod episode;
            if (episode.Init()) episode.Start();
            for (const std::wstring& name : names)
                for (int phase : {0, 1, 2}) {
                    SActionInfo probe;
                    episode.FireEvent(name.c_str(), phase, phase == 1 ? &probe : nullptr, -1);
                    episode.FireEventE(name.c_str(), phase, nullptr, -1);
                }
            for (const wchar_t* word : {L"back_a", L"hog", L"win"}) episode.DebugCommand({word, L"1", L"1"});
            for (int frame = 0; frame < 40 && episode.Update(0.25f, nullptr) != 1; ++frame) episode.Render();
            episode.SaveState();
            episode.Stop();
        }
        g_levelList.clear();
        g_logicSave.Clear();
    }
    g_profile = CPlayerProfile();
    fs.RemoveMemoryFile(L"Data\\Episodes\\Fuzz.xml");
    return 0;
}
