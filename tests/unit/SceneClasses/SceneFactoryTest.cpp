// The level factory's scene classes: every scene file gets its class whatever the letter case, and the
// names that only look like one get a plain level.
#include <memory>
#include <typeinfo>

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
#include "Logic/Factories.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

using SceneFactory = CSceneClassTest;

struct SClassRow {
    const wchar_t* file;
    const std::type_info& type;
};

const SClassRow kClassRows[] = {
    {L"Hog_0_1.xml", typeid(CHog_01)},       {L"Hog_0_2.xml", typeid(CHog_0_2)},
    {L"Back_1.xml", typeid(CLevel_1)},       {L"Back_2.xml", typeid(CLevel_2)},
    {L"Back_4.xml", typeid(CLevel_4)},       {L"Back_6_1.xml", typeid(CLevel_6_1)},
    {L"Back_12_1.xml", typeid(CLevel_12_1)}, {L"Back_15.xml", typeid(CLevel_15)},
    {L"Back_22.xml", typeid(CLevel_22)},     {L"Back_27.xml", typeid(CLevel_27)},
    {L"Back_34.xml", typeid(CLevel_34)},     {L"Back_44.xml", typeid(CLevel_44)},
};

// Scene files whose classes are built elsewhere: each must at least not be a plain level.
const std::vector<const wchar_t*> kOtherClassFiles = {};

std::unique_ptr<CBaseLevel> Make(const wchar_t* file) {
    return std::unique_ptr<CBaseLevel>(CreateLevelByXml(file));
}

const std::type_info& TypeOf(const CBaseLevel& level) {
    return typeid(level);
}

TEST_F(SceneFactory, EachSceneFileGetsItsClassInAnyLetterCase) {
    for (const SClassRow& row : kClassRows) {
        std::wstring upper = row.file, lower = row.file;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
        for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
        for (const std::wstring& name : {std::wstring(row.file), upper, lower}) {
            auto level = Make(name.c_str());
            ASSERT_NE(level, nullptr) << name;
            EXPECT_EQ(TypeOf(*level), row.type) << name;
        }
    }
    for (const wchar_t* file : kOtherClassFiles) {
        auto level = Make(file);
        ASSERT_NE(level, nullptr) << file;
        EXPECT_NE(TypeOf(*level), typeid(CBaseLevel)) << file;
    }
}

TEST_F(SceneFactory, NearMissesGetAPlainLevel) {
    const wchar_t* const misses[] = {
        L"Back_16_2.xml", // the class's file has a hyphen
        L"Hog_01.xml",    // the class name, not its file
        L"Back_1",        L"Back_1.xml ", L" Back_1.xml", L"Back_10.xml", L"Back_1.xm",  L"Data\\Level\\Back_1.xml",
        L"Back_0_2.xml",  L"Back_27.xml.bak", L"Back_6-1.xml", L"", nullptr,
    };
    for (const wchar_t* file : misses) {
        auto level = Make(file);
        ASSERT_NE(level, nullptr) << (file ? file : L"null");
        EXPECT_EQ(TypeOf(*level), typeid(CBaseLevel)) << (file ? file : L"null");
    }
}

} // namespace
