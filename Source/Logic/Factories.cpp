/*
 * Turns names from the game data into new story objects. Levels and regions share one path: a
 * table pairs a file name with a creating function, CreateByName walks it from the top, and a file
 * without a row gets the plain base class. A new scene or region class therefore needs its include
 * and a row here, or its file silently runs with base behaviour. Episodes and mini-games have one
 * class each, and cut-scenes choose between two by name. Apart from the episode, the objects
 * receive the global game core as it stands at the moment of the call.
 */
#include "Logic/Factories.h"

#include <new>

#include "Cutscenes/BaseRolik.h"
#include "Cutscenes/RolikFinal.h"
#include "Game.h"
#include "KVRCore/Text.h"
#include "Levels/BaseLevel.h"
#include "Levels/Hog_01.h"
#include "Levels/Hog_0_2.h"
#include "Levels/Level_1.h"
#include "Levels/Level_12_1.h"
#include "Levels/Level_15.h"
#include "Levels/Level_2.h"
#include "Levels/Level_22.h"
#include "Levels/Level_27.h"
#include "Levels/Level_34.h"
#include "Levels/Level_4.h"
#include "Levels/Level_44.h"
#include "Levels/Level_6_1.h"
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
#include "Levels/Level_11_MG04.h"
#include "Levels/Level_9_MG02.h"
#include "Levels/Level_11_MG03.h"
#include "Levels/Level_13_MG05.h"
#include "Levels/Level_16_MG06.h"
#include "Levels/Level_20_MG08.h"
#include "Levels/Level_26_MG11.h"
#include "Levels/Level_2_2_MG12.h"
#include "Levels/Level_43_MG16.h"
#include "Levels/Level_45_MG17.h"
#include "Levels/Level_47_MG18.h"
#include "Levels/Level_11_MG13.h"
#include "Levels/Level_2_MG01.h"
#include "Levels/Level_33_MG09.h"
#include "Levels/Level_34_MG10.h"
#include "Levels/Level_8_MG14.h"
#include "Levels/Level_46_MG15.h"
#include "Logic/BaseEpisod.h"
#include "MiniGame/BaseMiniGame.h"
#include "Regions/BaseRegion.h"
#include "Regions/Region_0_2_1.h"
#include "Regions/Region_1_1.h"
#include "Regions/Region_1_2.h"
#include "Regions/Region_1_3.h"
#include "Regions/Region_2_2_1.h"
#include "Regions/Region_2_2_2.h"
#include "Regions/Region_2_2_4.h"
#include "Regions/Region_3_1.h"
#include "Regions/Region_4_1.h"
#include "Regions/Region_4_2.h"
#include "Regions/Region_5_1.h"
#include "Regions/Region_7_1.h"
#include "Regions/Region_11_2.h"
#include "Regions/Region_12_1.h"
#include "Regions/Region_13_1.h"
#include "Regions/Region_13_2.h"
#include "Regions/Region_17_2.h"
#include "Regions/Region_18_2.h"
#include "Regions/Region_18_3.h"
#include "Regions/Region_19_1.h"
#include "Regions/Region_21_4.h"
#include "Regions/Region_21_5.h"
#include "Regions/Region_22_1.h"
#include "Regions/Region_33_1.h"
#include "Regions/Region_34_2.h"
#include "Regions/Region_35_2.h"
#include "Regions/Region_36_4.h"
#include "Regions/Region_37_1.h"
#include "Regions/Region_38_1.h"
#include "Regions/Region_38_2.h"
#include "Regions/Region_39_1.h"
#include "Regions/Region_48_6.h"
#include "Regions/Region_10_2.h"
#include "Regions/Region_26_1.h"
#include "Regions/Region_2_2_3.h"
#include "Regions/Region_42_1.h"
#include "Regions/Region_45_6.h"
#include "Regions/Region_46_6.h"

namespace {

// T is the base class that the callers see, CBaseLevel or CBaseRegion. One table holds rows of one
// base only, so a region class cannot slip into the level table.
template <class T> struct SFactoryRow {
    // Compared ignoring case, but otherwise character by character: "Back_16-2.xml" and
    // "Back_16_2.xml" are different names. Null marks the end row and must not appear earlier,
    // because the rows after it would never be reached.
    const wchar_t* file;
    // A plain function pointer, so building the tables creates no scene or region. The object
    // comes into being when the row is chosen.
    T* (*create)(kvrgame::CGameCore* core);
};

// Gives each class C a function of the same type, so that different constructors fit one table. C
// must derive from T, or the return does not compile. The object leaves as a T pointer, so
// deleting it through that pointer needs a virtual destructor in T.
template <class T, class C> T* Make(kvrgame::CGameCore* core) {
    // The nothrow form answers null when memory runs out, and the callers test for null. An
    // exception thrown by the constructor itself would still pass through.
    return new (std::nothrow) C(core);
}

// Scene classes by file name, in table order; the null row ends the table.
const SFactoryRow<CBaseLevel> kLevelRows[] = {
    // scene classes
    {L"Hog_0_1.xml", Make<CBaseLevel, CHog_01>},
    {L"Hog_0_2.xml", Make<CBaseLevel, CHog_0_2>},
    {L"Back_1.xml", Make<CBaseLevel, CLevel_1>},
    {L"Back_2.xml", Make<CBaseLevel, CLevel_2>},
    {L"Back_4.xml", Make<CBaseLevel, CLevel_4>},
    {L"Back_6_1.xml", Make<CBaseLevel, CLevel_6_1>},
    {L"Back_12_1.xml", Make<CBaseLevel, CLevel_12_1>},
    {L"Back_15.xml", Make<CBaseLevel, CLevel_15>},
    {L"Back_22.xml", Make<CBaseLevel, CLevel_22>},
    {L"Back_27.xml", Make<CBaseLevel, CLevel_27>},
    {L"Back_34.xml", Make<CBaseLevel, CLevel_34>},
    {L"Back_44.xml", Make<CBaseLevel, CLevel_44>},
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
    {L"Back_9_MG02.xml", Make<CBaseLevel, CLevel_9_MG02>},
    {L"Back_11_MG04.xml", Make<CBaseLevel, CLevel_11_MG04>},
    {L"Back_11_MG03.xml", Make<CBaseLevel, CLevel_11_MG03>},
    {L"Back_13_MG05.xml", Make<CBaseLevel, CLevel_13_MG05>},
    {L"Back_16_MG06.xml", Make<CBaseLevel, CLevel_16_MG06>},
    {L"Back_20_MG8.xml", Make<CBaseLevel, CLevel_20_MG08>},
    {L"Back_26_MG11.xml", Make<CBaseLevel, CLevel_26_MG11>},
    {L"Back_2-2_MG12.xml", Make<CBaseLevel, CLevel_2_2_MG12>},
    {L"Back_43_MG16.xml", Make<CBaseLevel, CLevel_43_MG16>},
    {L"Back_45_MG17.xml", Make<CBaseLevel, CLevel_45_MG17>},
    {L"Back_47_MG18.xml", Make<CBaseLevel, CLevel_47_MG18>},
    {L"Back_11_MG13.xml", Make<CBaseLevel, CLevel_11_MG13>},
    {L"Back_2_MG01.xml", Make<CBaseLevel, CLevel_2_MG01>},
    {L"Back_33_MG09.xml", Make<CBaseLevel, CLevel_33_MG09>},
    {L"Back_34_MG10.xml", Make<CBaseLevel, CLevel_34_MG10>},
    {L"Back_8_MG14.xml", Make<CBaseLevel, CLevel_8_MG14>},
    {L"Back_46_MG15.xml", Make<CBaseLevel, CLevel_46_MG15>},

    {nullptr, nullptr},
};

// Region classes by file name; the null row ends the table.
const SFactoryRow<CBaseRegion> kRegionRows[] = {
    // region classes
    {L"Back_2_reg_1.xml", Make<CBaseRegion, CRegion_0_2_1>},
    {L"Back_1_reg_1.xml", Make<CBaseRegion, CRegion_1_1>},
    {L"Back_1_reg_2.xml", Make<CBaseRegion, CRegion_1_2>},
    {L"Back_1_reg_3.xml", Make<CBaseRegion, CRegion_1_3>},
    {L"Back_2_2_reg_1.xml", Make<CBaseRegion, CRegion_2_2_1>},
    {L"Back_2_2_reg_2.xml", Make<CBaseRegion, CRegion_2_2_2>},
    {L"Back_2_2_reg_4.xml", Make<CBaseRegion, CRegion_2_2_4>},
    {L"Back_3_reg_1.xml", Make<CBaseRegion, CRegion_3_1>},
    {L"Back_4_reg_1.xml", Make<CBaseRegion, CRegion_4_1>},
    {L"Back_4_reg_2.xml", Make<CBaseRegion, CRegion_4_2>},
    {L"Back_5_reg_1.xml", Make<CBaseRegion, CRegion_5_1>},
    {L"Back_7_reg_1.xml", Make<CBaseRegion, CRegion_7_1>},
    {L"Back_11_reg_2.xml", Make<CBaseRegion, CRegion_11_2>},
    {L"Back_12_reg_2.xml", Make<CBaseRegion, CRegion_12_1>},
    {L"Back_13_reg_1.xml", Make<CBaseRegion, CRegion_13_1>},
    {L"Back_13_reg_2.xml", Make<CBaseRegion, CRegion_13_2>},
    {L"Back_17_reg_2.xml", Make<CBaseRegion, CRegion_17_2>},
    {L"Back_18_reg_2.xml", Make<CBaseRegion, CRegion_18_2>},
    {L"Back_18_reg_3.xml", Make<CBaseRegion, CRegion_18_3>},
    {L"Back_19_reg_1.xml", Make<CBaseRegion, CRegion_19_1>},
    {L"Back_21_reg_4.xml", Make<CBaseRegion, CRegion_21_4>},
    {L"Back_21_reg_5.xml", Make<CBaseRegion, CRegion_21_5>},
    {L"Back_22_reg_1.xml", Make<CBaseRegion, CRegion_22_1>},
    {L"Back_33_reg_1.xml", Make<CBaseRegion, CRegion_33_1>},
    {L"Back_34_reg_2.xml", Make<CBaseRegion, CRegion_34_2>},
    {L"Back_35_reg_2.xml", Make<CBaseRegion, CRegion_35_2>},
    {L"Back_36_reg_4.xml", Make<CBaseRegion, CRegion_36_4>},
    {L"Back_37_reg_1.xml", Make<CBaseRegion, CRegion_37_1>},
    {L"Back_38_reg_1.xml", Make<CBaseRegion, CRegion_38_1>},
    {L"Back_38_reg_2.xml", Make<CBaseRegion, CRegion_38_2>},
    {L"Back_39_reg_1.xml", Make<CBaseRegion, CRegion_39_1>},
    {L"Back_48_reg_6.xml", Make<CBaseRegion, CRegion_48_6>},
    {L"Back_2_2_reg_3.xml", Make<CBaseRegion, CRegion_2_2_3>},
    {L"Back_10_reg_2.xml", Make<CBaseRegion, CRegion_10_2>},
    {L"Back_26_reg_1.xml", Make<CBaseRegion, CRegion_26_1>},
    {L"Back_42_reg_1.xml", Make<CBaseRegion, CRegion_42_1>},
    {L"Back_45_reg_6.xml", Make<CBaseRegion, CRegion_45_6>},
    {L"Back_46_reg_6.xml", Make<CBaseRegion, CRegion_46_6>},

    {nullptr, nullptr},
};

// Finds the class by a linear search, and the first matching row wins, so a second row with the
// same file name would have no effect. For example "back_20_mg8.XML" reaches the row of
// "Back_20_MG8.xml" and gives a CLevel_20_MG08, although the class spells the number differently.
template <class T> T* CreateByName(const SFactoryRow<T>* rows, const wchar_t* file) {
    // A null file is searched as an empty name. No row has one, so it ends at the base class like
    // any unknown file.
    const wchar_t* name = file ? file : L"";
    // Stops at the row whose file is null. A table without that row would be read past its end.
    for (const SFactoryRow<T>* row = rows; row->file; ++row)
        if (kvrcore::EqualsNoCase(row->file, name)) return row->create(g_gameCore);
    // An unknown file is not an error and is not logged. T is created directly here, so CBaseLevel
    // and CBaseRegion must stay concrete: a pure virtual method in either would break the build.
    return new (std::nothrow) T(g_gameCore);
}

} // namespace

// The argument is the bare file name as the rows spell it; with a folder in front no row matches
// and the result is a plain CBaseLevel.
CBaseLevel* CreateLevelByXml(const wchar_t* file) {
    return CreateByName(kLevelRows, file);
}

// Follows the same rules as CreateLevelByXml with the region table, so an unknown file gives a
// plain CBaseRegion.
CBaseRegion* CreateRegionByXml(const wchar_t* file) {
    return CreateByName(kRegionRows, file);
}

// The new episode is not ready to play. CLogic calls Init or Restore on it first, depending on
// whether the episode begins or is resumed, and then Start.
CBaseEpisod* CreateEpisod() {
    return new (std::nothrow) CBaseEpisod();
}

// All mini-games get the same frame class, and only the name tells them apart.
// CLogic::FindMiniGame later compares that name, so two frames with equal names would hide the
// second one.
CBaseMiniGame* CreateMiniGame(const wchar_t* name) {
    auto* frame = new (std::nothrow) CBaseMiniGame(g_gameCore);
    // The name is set after construction, so a failed allocation must be caught before this call.
    // A null name becomes an empty one.
    if (frame) frame->SetName(name ? name : L"");
    return frame;
}

// Both classes take the same arguments, and name and file are passed on as they came, null
// included.
CBaseRolik* CreateRolik(const wchar_t* name, const wchar_t* file) {
    // The null test must come first, because a wstring_view cannot be built from a null pointer.
    // The view makes the comparison look at the characters; comparing the two pointers would
    // compare addresses. Case matters here, unlike in the level and region tables.
    if (name && std::wstring_view(name) == L"rolik_03_03")
        return new (std::nothrow) CRolikFinal(g_gameCore, name, file);
    return new (std::nothrow) CBaseRolik(g_gameCore, name, file);
}
