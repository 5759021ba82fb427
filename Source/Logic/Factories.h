#pragma once
// The five factories of the story objects, and the table through which the logic calls them (tests put
// doubles in it). The caller owns what they create; each answers null only when allocation fails.
#include <functional>

class CBaseLevel;
class CBaseRegion;
class CBaseEpisod;
class CBaseMiniGame;
class CBaseRolik;

// The level class for a scene file of "Data\Level\Levels.xml" (file names compared ignoring case).
CBaseLevel* CreateLevelByXml(const wchar_t* file);
// The region class for a file of "Data\Regions\Regions.xml".
CBaseRegion* CreateRegionByXml(const wchar_t* file);
CBaseEpisod* CreateEpisod();
// A mini-game frame named name.
CBaseMiniGame* CreateMiniGame(const wchar_t* name);
// The closing cut-scene for "rolik_03_03" (exact), an ordinary one otherwise.
CBaseRolik* CreateRolik(const wchar_t* name, const wchar_t* file);

struct SLogicFactories {
    std::function<CBaseLevel*(const wchar_t*)> createLevel = CreateLevelByXml;
    std::function<CBaseRegion*(const wchar_t*)> createRegion = CreateRegionByXml;
    std::function<CBaseEpisod*()> createEpisod = CreateEpisod;
    std::function<CBaseMiniGame*(const wchar_t*)> createMiniGame = CreateMiniGame;
    std::function<CBaseRolik*(const wchar_t*, const wchar_t*)> createRolik = CreateRolik;
};
