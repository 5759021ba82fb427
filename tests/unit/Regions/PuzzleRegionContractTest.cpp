// What every puzzle region class keeps: the factory picks it by file name in any case, phase 1 of an event
// answers 1 and changes nothing, an unknown event answers 1 and changes nothing, and every opening marks
// its custom-drawn objects anew.
#include <functional>

#include "Game.h"
#include "Logic/Factories.h"
#include "Regions/Region_10_2.h"
#include "Regions/Region_26_1.h"
#include "Regions/Region_2_2_3.h"
#include "Regions/Region_42_1.h"
#include "Regions/Region_45_6.h"
#include "Regions/Region_46_6.h"
#include "unit/Regions/PuzzleRegionEnv.h"

namespace puzzletest {
namespace {

struct SClassRow {
    const wchar_t* file; // as the story names it, in another case
    const wchar_t* base;
    std::function<bool(CBaseRegion*)> isClass;
    // An event that changes the class's state in phase 0, and that state as text.
    const wchar_t* event;
    std::function<std::wstring(CBaseRegion*)> state;
    // An object the class marks for its own drawing on every opening (none for some).
    const wchar_t* marked;
};

template <class T> T* As(CBaseRegion* r) {
    return dynamic_cast<T*>(r);
}

const SClassRow kRows[] = {
    {L"BACK_2_2_REG_3.xml", L"Back_2_2_reg_3", [](CBaseRegion* r) { return As<CRegion_2_2_3>(r) != nullptr; },
     L"a_start_mirror_break", [](CBaseRegion* r) { return std::to_wstring(As<CRegion_2_2_3>(r)->breaking); }, nullptr},
    {L"back_10_reg_2.XML", L"Back_10_reg_2", [](CBaseRegion* r) { return As<CRegion_10_2>(r) != nullptr; },
     L"a_start_rotate", [](CBaseRegion* r) { return std::to_wstring(As<CRegion_10_2>(r)->turningAllowed); },
     L"A_min_strelka"},
    {L"Back_26_Reg_1.xml", L"Back_26_reg_1", [](CBaseRegion* r) { return As<CRegion_26_1>(r) != nullptr; },
     L"startB26Parts", [](CBaseRegion* r) { return std::to_wstring(As<CRegion_26_1>(r)->falling); }, L"S_Alfa"},
    {L"BACK_42_reg_1.xml", L"Back_42_reg_1", [](CBaseRegion* r) { return As<CRegion_42_1>(r) != nullptr; },
     L"del_mouse_B42K2", [](CBaseRegion* r) { return std::to_wstring(As<CRegion_42_1>(r)->pressCount); },
     L"S_B42K1_Sel"},
    {L"back_45_REG_6.xml", L"Back_45_reg_6", [](CBaseRegion* r) { return As<CRegion_45_6>(r) != nullptr; },
     L"a_b45r6_charged_battery_set", [](CBaseRegion*) { return std::to_wstring(g_digitLockChargedBattery); },
     L"S_Cufra4_01"},
    {L"Back_46_REG_6.xml", L"Back_46_reg_6", [](CBaseRegion* r) { return As<CRegion_46_6>(r) != nullptr; },
     L"a_back_start", [](CBaseRegion* r) { return std::to_wstring(As<CRegion_46_6>(r)->fingers[0].position); },
     nullptr},
};

class PuzzleRegionContractTest : public CPuzzleRegionTest<CBaseRegion> {
protected:
    void SetUp() override {
        CPuzzleRegionTest::SetUp();
        g_gameCore = env.core.get();
        g_digitLockChargedBattery = 0;
    }
    void TearDown() override {
        g_gameCore = nullptr;
        g_digitLockChargedBattery = 0;
        CPuzzleRegionTest::TearDown();
    }
};

TEST_F(PuzzleRegionContractTest, EachClassKeepsTheRegionContract) {
    for (const SClassRow& row : kRows) {
        SCOPED_TRACE(kvrcore::WideToUtf8(row.file));
        std::vector<SShape> models = {{L"S_Alfa", 0, 0}, {L"A_min_strelka", 30, 0}, {L"S_B42K1_Sel", 60, 0},
                                      {L"S_Cufra4_01", 90, 0}, {L"S_palec1_03", 120, 0}};
        WriteScene(row.base, models, {});
        std::unique_ptr<CBaseRegion> made(CreateRegionByXml(row.file));
        ASSERT_TRUE(made);
        EXPECT_TRUE(row.isClass(made.get()));
        LoadInto(*made, row.base);
        // Finger 1 is shown at 3: a real "a_back_start" would move the class to it.
        made->SetObjectEnabled(L"S_palec1_03", 1);

        const std::wstring before = row.state(made.get());
        EXPECT_EQ(made->OnActionEvent(row.event, 1), 1);
        EXPECT_EQ(made->OnActionEvent(L"a_no_such_event", 0), 1);
        EXPECT_EQ(row.state(made.get()), before);
        EXPECT_EQ(made->OnActionEvent(row.event, 0), 1);
        EXPECT_NE(row.state(made.get()), before);

        if (row.marked) {
            for (int opening = 0; opening < 2; ++opening) {
                ASSERT_EQ(made->Start(1), 1);
                const int i = made->GetObjectIndex(row.marked);
                ASSERT_GE(i, 0);
                EXPECT_EQ(made->entries[static_cast<size_t>(i)].customRender, 1) << "opening " << opening;
            }
        }
    }
    // Any other file is a plain region.
    for (const wchar_t* other : {L"Back_45_reg_7.xml", L"Back_10_reg_2.xml.bak", L""}) {
        std::unique_ptr<CBaseRegion> made(CreateRegionByXml(other));
        ASSERT_TRUE(made);
        const CBaseRegion& plain = *made;
        EXPECT_EQ(typeid(plain), typeid(CBaseRegion));
    }
}

} // namespace
} // namespace puzzletest
