#pragma once
// The story objects that the logic's loaders create and own and the whole program reads.
#include <map>
#include <string>
#include <vector>

#include "KVRCore/Text.h"

namespace kvrgame {
class CGUIForm;
class CDialogManager;
} // namespace kvrgame
class CBaseLevel;
class CBaseRegion;
class CBaseMiniGame;
class CBaseRolik;

// Every scene of "Levels.xml", in file order.
extern std::vector<CBaseLevel*> g_levelList;
extern std::vector<CBaseRegion*> g_regionList;
extern std::vector<CBaseMiniGame*> g_miniGameList;
// Cut-scenes by exact name.
extern std::map<std::wstring, CBaseRolik*, kvrcore::Utf16Less> g_rolikMap;
// The frame shared by every close-up region.
extern kvrgame::CGUIForm* g_regionForm;
// The game panel's character dialogs.
extern kvrgame::CDialogManager* g_dialogManager;
// The cut-scene shown over the scenes, or null.
extern CBaseRolik* g_activeRolik;
