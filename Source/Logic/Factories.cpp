#include "Logic/Factories.h"

#include <new>

#include "Cutscenes/BaseRolik.h"
#include "Cutscenes/RolikFinal.h"
#include "Game.h"
#include "KVRCore/Text.h"
#include "Levels/BaseLevel.h"
#include "Levels/Level_20_MG08.h"
#include "Levels/Level_26_MG11.h"
#include "Levels/Level_2_2_MG12.h"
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

    // puzzles
    {L"Back_20_MG8.xml", Make<CBaseLevel, CLevel_20_MG08>},
    {L"Back_26_MG11.xml", Make<CBaseLevel, CLevel_26_MG11>},
    {L"Back_2-2_MG12.xml", Make<CBaseLevel, CLevel_2_2_MG12>},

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
