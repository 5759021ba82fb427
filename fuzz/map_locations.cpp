// Fuzz target of the map's location reader: arbitrary bytes as "Map.xml", then the way search from every
// location it read, with every location opened and a scene with work left at each one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Interface/Map.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Loads the input as the map's location list, builds one level object per location and searches
// for a way with each of them as the current level. CFuzzBack answers for its file name and its
// remaining work from its own fields, so no level file has to be loaded. The global profile lists
// each location as open while the map is used and is reset afterwards, so that one input does not
// affect the next.
class CFuzzBack : public CBaseLevel {
public:
    CFuzzBack(kvrgame::CGameCore* core, const std::wstring& name, bool work) : CBaseLevel(core), work(work) {
        SetName(name + L".xml");
        file = L"Data\\Level\\" + name + L".xml";
    }
    std::wstring GetXmlFileName() override { return file; }
    int HasHintTarget() override { return work ? 1 : 0; }
    std::wstring file;
    bool work;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvrgame::CGameCore* core = new kvrgame::CGameCore();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Fuzz\\Map.xml", std::string(reinterpret_cast<const char*>(data), size));
    {
        CMap map(core);
        if (map.Load(L"Data\\Fuzz\\Map.xml", 9) >= 0) {
            g_profile = CPlayerProfile();
            g_profile.playMode = 1;
            CBaseEpisod episode;
            size_t i = 0;
            for (const SMapLocation& location : map.GetLocations()) {
                g_profile.mapLocations.push_back(location.name);
                // Every third level has work left: with five locations that is only the one at
                // index 2. The list holds raw pointers, which this function deletes itself.
                episode.backs.push_back(new CFuzzBack(core, location.name, i++ % 3 == 2));
            }
            for (CBaseLevel* back : episode.backs) {
                episode.currentBack = back;
                map.FindWayPortal(&episode);
                map.SetCurrentLocationName(back->GetXmlFileName());
            }
            map.OpenFromDiary(&episode);
            map.Animate(0.5f);
            map.Update(0.1f, nullptr);
            map.Render();
            // Clearing the list after the deletes leaves no dead pointers in it when the episode
            // is destroyed.
            for (CBaseLevel* back : episode.backs) delete back;
            episode.backs.clear();
            g_profile = CPlayerProfile();
        }
    }
    fs.RemoveMemoryFile(L"Data\\Fuzz\\Map.xml");
    return 0;
}
