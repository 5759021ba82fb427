#include "Logic/Factories.h"

#include <new>

#include "Cutscenes/BaseRolik.h"
#include "Cutscenes/RolikFinal.h"
#include "Game.h"
#include "KVRCore/Text.h"
#include "Levels/BaseLevel.h"
#include "Levels/Level_2_2.h"
#include "Levels/Level_3.h"
#include "Levels/Level_3_1.h"
#include "Levels/Level_5.h"
#include "Levels/Level_6.h"
#include "Levels/Level_7.h"
#include "Levels/Level_14.h"
#include "Levels/Level_16.h"
#include "Levels/Level_16_2.h"
#include "Levels/Level_19.h"
#include "Levels/Level_30.h"
#include "Levels/Level_31.h"
#include "Levels/Level_32.h"
#include "Levels/Level_39.h"
#include "Levels/Level_40.h"
#include "Levels/Level_50.h"
#include "Logic/BaseEpisod.h"
#include "MiniGame/BaseMiniGame.h"
#include "Regions/BaseRegion.h"

namespace {

template <class T> struct SFactoryRow {
    const wchar_t* file;
    T* (*create)(kvrgame::CGameCore* core);
};

template <class T, class C> T* Make(kvrgame::CGameCore* core) {
    return new (std::nothrow) C(core);
}

// Scene classes by file name, in table order; the null row ends the table.
const SFactoryRow<CBaseLevel> kLevelRows[] = {
    // scene classes
    {L"Back_2_2.xml", Make<CBaseLevel, CLevel_2_2>},
    {L"Back_3.xml", Make<CBaseLevel, CLevel_3>},
    {L"Back_3_1.xml", Make<CBaseLevel, CLevel_3_1>},
    {L"Back_5.xml", Make<CBaseLevel, CLevel_5>},
    {L"Back_6.xml", Make<CBaseLevel, CLevel_6>},
    {L"Back_7.xml", Make<CBaseLevel, CLevel_7>},
    {L"Back_14.xml", Make<CBaseLevel, CLevel_14>},
    {L"Back_16.xml", Make<CBaseLevel, CLevel_16>},
    {L"Back_16-2.xml", Make<CBaseLevel, CLevel_16_2>},
    {L"Back_19.xml", Make<CBaseLevel, CLevel_19>},
    {L"Back_30.xml", Make<CBaseLevel, CLevel_30>},
    {L"Back_31.xml", Make<CBaseLevel, CLevel_31>},
    {L"Back_32.xml", Make<CBaseLevel, CLevel_32>},
    {L"Back_39.xml", Make<CBaseLevel, CLevel_39>},
    {L"Back_40.xml", Make<CBaseLevel, CLevel_40>},
    {L"Back_50.xml", Make<CBaseLevel, CLevel_50>},

    // puzzles

    {nullptr, nullptr},
};

// Region classes by file name; the null row ends the table.
const SFactoryRow<CBaseRegion> kRegionRows[] = {
    // region classes

    {nullptr, nullptr},
};

template <class T> T* CreateByName(const SFactoryRow<T>* rows, const wchar_t* file) {
    const wchar_t* name = file ? file : L"";
    for (const SFactoryRow<T>* row = rows; row->file; ++row)
        if (kvrcore::EqualsNoCase(row->file, name)) return row->create(g_gameCore);
    return new (std::nothrow) T(g_gameCore);
}

} // namespace

CBaseLevel* CreateLevelByXml(const wchar_t* file) {
    return CreateByName(kLevelRows, file);
}

CBaseRegion* CreateRegionByXml(const wchar_t* file) {
    return CreateByName(kRegionRows, file);
}

CBaseEpisod* CreateEpisod() {
    return new (std::nothrow) CBaseEpisod();
}

CBaseMiniGame* CreateMiniGame(const wchar_t* name) {
    auto* frame = new (std::nothrow) CBaseMiniGame(g_gameCore);
    if (frame) frame->SetName(name ? name : L"");
    return frame;
}

CBaseRolik* CreateRolik(const wchar_t* name, const wchar_t* file) {
    if (name && std::wstring_view(name) == L"rolik_03_03")
        return new (std::nothrow) CRolikFinal(g_gameCore, name, file);
    return new (std::nothrow) CBaseRolik(g_gameCore, name, file);
}
