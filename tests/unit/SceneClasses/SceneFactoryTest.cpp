// The level factory's scene classes: every scene file gets its class whatever the letter case, and the
// names that only look like one get a plain level.
#include <memory>
#include <typeinfo>

#include "Levels/Hog_01.h"
#include "Levels/Hog_0_2.h"
#include "Levels/Level_1.h"
#include "Levels/Level_12_1.h"
#include "Levels/Level_14.h"
#include "Levels/Level_15.h"
#include "Levels/Level_16.h"
#include "Levels/Level_16_2.h"
#include "Levels/Level_19.h"
#include "Levels/Level_2.h"
#include "Levels/Level_22.h"
#include "Levels/Level_27.h"
#include "Levels/Level_2_2.h"
#include "Levels/Level_3.h"
#include "Levels/Level_30.h"
#include "Levels/Level_31.h"
#include "Levels/Level_32.h"
#include "Levels/Level_34.h"
#include "Levels/Level_39.h"
#include "Levels/Level_3_1.h"
#include "Levels/Level_4.h"
#include "Levels/Level_40.h"
#include "Levels/Level_44.h"
#include "Levels/Level_5.h"
#include "Levels/Level_50.h"
#include "Levels/Level_6.h"
#include "Levels/Level_6_1.h"
#include "Levels/Level_7.h"
#include "Logic/Factories.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

using SceneFactory = CSceneClassTest;

// Holding a reference is enough, as type_info objects live until the program ends and cannot be
// copied.
struct SClassRow {
    const wchar_t* file;
    const std::type_info& type;
};

// Add a row here with each new scene class, or its file name goes untested. Class names do not
// always follow the file: "Back_16-2.xml" belongs to CLevel_16_2 and "Hog_0_1.xml" to CHog_01.
const SClassRow kClassRows[] = {
    {L"Hog_0_1.xml", typeid(CHog_01)},       {L"Hog_0_2.xml", typeid(CHog_0_2)},
    {L"Back_1.xml", typeid(CLevel_1)},       {L"Back_2.xml", typeid(CLevel_2)},
    {L"Back_4.xml", typeid(CLevel_4)},       {L"Back_6_1.xml", typeid(CLevel_6_1)},
    {L"Back_12_1.xml", typeid(CLevel_12_1)}, {L"Back_15.xml", typeid(CLevel_15)},
    {L"Back_22.xml", typeid(CLevel_22)},     {L"Back_27.xml", typeid(CLevel_27)},
    {L"Back_34.xml", typeid(CLevel_34)},     {L"Back_44.xml", typeid(CLevel_44)},
    {L"Back_2_2.xml", typeid(CLevel_2_2)}, {L"Back_3.xml", typeid(CLevel_3)},
    {L"Back_3_1.xml", typeid(CLevel_3_1)}, {L"Back_5.xml", typeid(CLevel_5)},
    {L"Back_6.xml", typeid(CLevel_6)}, {L"Back_7.xml", typeid(CLevel_7)},
    {L"Back_14.xml", typeid(CLevel_14)}, {L"Back_16.xml", typeid(CLevel_16)},
    {L"Back_16-2.xml", typeid(CLevel_16_2)}, {L"Back_19.xml", typeid(CLevel_19)},
    {L"Back_30.xml", typeid(CLevel_30)}, {L"Back_31.xml", typeid(CLevel_31)},
    {L"Back_32.xml", typeid(CLevel_32)}, {L"Back_39.xml", typeid(CLevel_39)},
    {L"Back_40.xml", typeid(CLevel_40)}, {L"Back_50.xml", typeid(CLevel_50)},
};

// Takes ownership of the raw pointer the factory returns, so each level is deleted at the end of
// its loop pass. A null name is handed on as it is.
std::unique_ptr<CBaseLevel> Make(const wchar_t* file) {
    return std::unique_ptr<CBaseLevel>(CreateLevelByXml(file));
}

// The parameter has to stay a reference to a polymorphic class: typeid then gives the class of the
// object itself and not CBaseLevel.
const std::type_info& TypeOf(const CBaseLevel& level) {
    return typeid(level);
}

TEST_F(SceneFactory, EachSceneFileGetsItsClassInAnyLetterCase) {
    for (const SClassRow& row : kClassRows) {
        // Only letters change, digits and signs stay: "Back_16-2.xml" is also tried as
        // "BACK_16-2.XML" and "back_16-2.xml".
        std::wstring upper = row.file, lower = row.file;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
        for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
        for (const std::wstring& name : {std::wstring(row.file), upper, lower}) {
            auto level = Make(name.c_str());
            ASSERT_NE(level, nullptr) << name;
            // An exact match of types; a class derived from the expected one would fail here,
            // though a dynamic_cast would accept it.
            EXPECT_EQ(TypeOf(*level), row.type) << name;
        }
    }
}

// The whole name has to match. "Back_10.xml" and "Back_1.xm" catch comparisons of a part, the
// names with a space catch trimming, and the one with folders shows that a path is not reduced to
// its file name.
TEST_F(SceneFactory, NearMissesGetAPlainLevel) {
    const wchar_t* const misses[] = {
        L"Back_16_2.xml", // the class's file has a hyphen
        L"Hog_01.xml",    // the class name, not its file
        L"Back_1",        L"Back_1.xml ", L" Back_1.xml", L"Back_10.xml", L"Back_1.xm",  L"Data\\Level\\Back_1.xml",
        L"Back_0_2.xml",  L"Back_27.xml.bak", L"Back_6-1.xml", L"", nullptr,
    };
    for (const wchar_t* file : misses) {
        auto level = Make(file);
        // An unknown or null name still has to give an object. The assertion ends the test at
        // once, because the next check dereferences the level.
        ASSERT_NE(level, nullptr) << (file ? file : L"null");
        // Since the scene classes derive from CBaseLevel, a cast to it would succeed for them too;
        // only comparing the exact type shows that the level is a plain one.
        EXPECT_EQ(TypeOf(*level), typeid(CBaseLevel)) << (file ? file : L"null");
    }
}

} // namespace
