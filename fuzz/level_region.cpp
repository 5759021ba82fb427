// Fuzz target: a level and one of its regions built from arbitrary logic files and an arbitrary episode
// "Back" element. The input is split at 0x01 bytes: the level's Info section, the region's Info section and
// the inside of the episode's Back element for the level. Then Init, Start, Run x Region, a few frames, the
// window's forced close and the hint question. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRFileSystem/FileSystem.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "Regions/BaseRegion.h"
#include "SceneFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = scenefuzz::Core();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    size_t at = 0;
    for (std::string& part : parts) {
        size_t end = text.find('\x01', at);
        if (end == std::string::npos) end = text.size();
        part = text.substr(at, end - at);
        at = end < text.size() ? end + 1 : end;
    }
    auto& fs = kvrfile::CFileSystem::Instance();
    scenefuzz::AddLogic(L"Data\\Level\\Lvl.xml", parts[0]);
    scenefuzz::AddLogic(L"Data\\Regions\\Reg.xml", parts[1]);
    fs.AddMemoryFile(L"Data\\Logic\\fz_logic.xml",
                     std::string("<Logic><Episodes><Episode XML=\"Fz.xml\"/></Episodes></Logic>"));
    fs.AddMemoryFile(L"Data\\Episodes\\Fz.xml",
                     "<Episod Name=\"Fz\"><Back Name=\"Lvl.xml\">" + parts[2] + "</Back></Episod>");
    g_profile = CPlayerProfile();
    {
        CLogic logic;
        logic.ReloadLogic(L"Data\\Logic\\fz_logic.xml");
        g_logicSave.Clear();
        if (!logic.episodes.empty()) g_logicSave = logic.episodes.begin()->second.state;
    }
    {
        CBaseEpisod episode;
        CBaseLevel level(core);
        CBaseRegion region(core);
        region.SetName(L"Reg.xml");
        g_regionList.push_back(&region);
        if (level.LoadBack(L"Data\\Level\\Lvl.xml") && region.LoadBack(L"Data\\Regions\\Reg.xml")) {
            level.SetName(L"Lvl.xml");
            level.Init(&episode, nullptr);
            level.Load(1);
            level.Start(1);
            SActionInfo open;
            open.verb = 4;
            open.kind = 15;
            open.par1 = L"Reg.xml";
            level.RunAction(open, 0);
            for (const auto& [name, r] : level.regions) {
                open.par1 = name;
                level.RunAction(open, 0);
            }
            for (float dt : {0.0f, 0.016f, 0.5f, 7.0f}) {
                level.Update(dt, nullptr);
                level.Render();
            }
            level.StopAllSounds();
            level.Update(0.016f, nullptr);
            level.UseHint(1);
            level.HasHintTarget();
            level.UnLoad(3);
        }
        g_regionList.clear();
    }
    g_logicSave.Clear();
    return 0;
}
