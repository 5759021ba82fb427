/*
 * Defines the shared story lists and pointers, which stay empty or null until the loaders fill
 * them.
 */
#include "Logic/LogicGlobals.h"

std::vector<CBaseLevel*> g_levelList;
std::vector<CBaseRegion*> g_regionList;
std::vector<CBaseMiniGame*> g_miniGameList;
std::map<std::wstring, CBaseRolik*, kvrcore::Utf16Less> g_rolikMap;
kvrgame::CGUIForm* g_regionForm = nullptr;
kvrgame::CDialogManager* g_dialogManager = nullptr;
CBaseRolik* g_activeRolik = nullptr;
