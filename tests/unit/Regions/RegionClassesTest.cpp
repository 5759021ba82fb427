// The per-region classes: the factory's table, the contract every class keeps, the glint timers, the mask
// sweeps, the tutorial bubbles and the name plate's label scale.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <typeinfo>

#include "KVRCore/Random.h"
#include "Logic/Factories.h"
#include "Regions/GlintTimer.h"
#include "Regions/MaskSweep.h"
#include "Regions/Region_0_2_1.h"
#include "Regions/Region_11_2.h"
#include "Regions/Region_12_1.h"
#include "Regions/Region_13_1.h"
#include "Regions/Region_13_2.h"
#include "Regions/Region_17_2.h"
#include "Regions/Region_18_2.h"
#include "Regions/Region_18_3.h"
#include "Regions/Region_19_1.h"
#include "Regions/Region_1_1.h"
#include "Regions/Region_1_2.h"
#include "Regions/Region_1_3.h"
#include "Regions/Region_21_4.h"
#include "Regions/Region_21_5.h"
#include "Regions/Region_22_1.h"
#include "Regions/Region_2_2_1.h"
#include "Regions/Region_2_2_2.h"
#include "Regions/Region_2_2_4.h"
#include "Regions/Region_33_1.h"
#include "Regions/Region_34_2.h"
#include "Regions/Region_35_2.h"
#include "Regions/Region_36_4.h"
#include "Regions/Region_37_1.h"
#include "Regions/Region_38_1.h"
#include "Regions/Region_38_2.h"
#include "Regions/Region_39_1.h"
#include "Regions/Region_3_1.h"
#include "Regions/Region_48_6.h"
#include "Regions/Region_4_1.h"
#include "Regions/Region_4_2.h"
#include "Regions/Region_5_1.h"
#include "Regions/Region_7_1.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "unit/Levels/PanelDouble.h"
#include "unit/Regions/RegionEnv.h"

namespace regiontest {
namespace {

// ---- the factory

struct SFactoryCase {
    // Compared by the factory without regard to case, so the spelling here is one of many that
    // must work.
    const wchar_t* file;
    // The exact dynamic type the factory must build. It is held as a pointer because
    // std::type_info cannot be copied; the objects typeid refers to live until the program ends.
    const std::type_info* type;
};

// Every class of the table by its file; the classes built elsewhere add their rows here.
const SFactoryCase kClassRows[] = {
    {L"Back_2_reg_1.xml", &typeid(CRegion_0_2_1)},   {L"Back_1_reg_1.xml", &typeid(CRegion_1_1)},
    {L"Back_1_reg_2.xml", &typeid(CRegion_1_2)},     {L"Back_1_reg_3.xml", &typeid(CRegion_1_3)},
    {L"Back_2_2_reg_1.xml", &typeid(CRegion_2_2_1)}, {L"Back_2_2_reg_2.xml", &typeid(CRegion_2_2_2)},
    {L"Back_2_2_reg_4.xml", &typeid(CRegion_2_2_4)}, {L"Back_3_reg_1.xml", &typeid(CRegion_3_1)},
    {L"Back_4_reg_1.xml", &typeid(CRegion_4_1)},     {L"Back_4_reg_2.xml", &typeid(CRegion_4_2)},
    {L"Back_5_reg_1.xml", &typeid(CRegion_5_1)},     {L"Back_7_reg_1.xml", &typeid(CRegion_7_1)},
    {L"Back_11_reg_2.xml", &typeid(CRegion_11_2)},   {L"Back_12_reg_2.xml", &typeid(CRegion_12_1)},
    {L"Back_13_reg_1.xml", &typeid(CRegion_13_1)},   {L"Back_13_reg_2.xml", &typeid(CRegion_13_2)},
    {L"Back_17_reg_2.xml", &typeid(CRegion_17_2)},   {L"Back_18_reg_2.xml", &typeid(CRegion_18_2)},
    {L"Back_18_reg_3.xml", &typeid(CRegion_18_3)},   {L"Back_19_reg_1.xml", &typeid(CRegion_19_1)},
    {L"Back_21_reg_4.xml", &typeid(CRegion_21_4)},   {L"Back_21_reg_5.xml", &typeid(CRegion_21_5)},
    {L"Back_22_reg_1.xml", &typeid(CRegion_22_1)},   {L"Back_33_reg_1.xml", &typeid(CRegion_33_1)},
    {L"Back_34_reg_2.xml", &typeid(CRegion_34_2)},   {L"Back_35_reg_2.xml", &typeid(CRegion_35_2)},
    {L"Back_36_reg_4.xml", &typeid(CRegion_36_4)},   {L"Back_37_reg_1.xml", &typeid(CRegion_37_1)},
    {L"Back_38_reg_1.xml", &typeid(CRegion_38_1)},   {L"Back_38_reg_2.xml", &typeid(CRegion_38_2)},
    {L"Back_39_reg_1.xml", &typeid(CRegion_39_1)},   {L"Back_48_reg_6.xml", &typeid(CRegion_48_6)},
};

// Takes ownership of the raw pointer the factory returns, so each region made in a loop is deleted
// at the end of its pass.
std::unique_ptr<CBaseRegion> Create(const wchar_t* file) {
    return std::unique_ptr<CBaseRegion>(CreateRegionByXml(file));
}

// Compares typeid of the object itself, which for a polymorphic class gives the dynamic type. A
// class derived from the expected one would therefore fail, where a dynamic_cast check would let
// it through.
TEST_F(RegionTest, FactoryCreatesEachClassForItsFileIgnoringCase) {
    for (const SFactoryCase& row : kClassRows) {
        std::unique_ptr<CBaseRegion> made = Create(row.file);
        // Stops before the typeid line below, which dereferences the pointer.
        ASSERT_NE(made, nullptr) << row.file;
        EXPECT_EQ(typeid(*made), *row.type) << row.file;
        // The whole name changes case, extension included: "Back_2_reg_1.xml" is asked for as
        // "BACK_2_REG_1.XML".
        std::wstring upper = row.file;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
        std::unique_ptr<CBaseRegion> shouted = Create(upper.c_str());
        EXPECT_EQ(typeid(*shouted), *row.type) << upper;
    }
}

// The match must cover the whole name. A missing extension, a trailing blank, a folder in front or
// a longer number ("Back_4_reg_10.xml" against "Back_4_reg_1.xml") each give the base class, and
// so do an empty name and a null pointer. The result is a usable region in every row, not null.
TEST_F(RegionTest, FactoryGivesAPlainRegionToNearMisses) {
    // The two classes whose number differs from their file answer only to that file.
    const wchar_t* const nearMisses[] = {L"Back_0_2_reg_1.xml",
                                         L"Back_0_2_1.xml",
                                         L"Back_12_reg_1.xml",
                                         L"Back_2_reg_2.xml",
                                         L"Back_38_reg_3.xml",
                                         L"Back_3_reg_1",
                                         L"Back_3_reg_1.xml ",
                                         L"Data\\Regions\\Back_3_reg_1.xml",
                                         L"Back_4_reg_10.xml",
                                         L"",
                                         nullptr};
    for (const wchar_t* file : nearMisses) {
        std::unique_ptr<CBaseRegion> made = Create(file);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(typeid(*made), typeid(CBaseRegion)) << (file ? file : L"(null)");
    }
}

// ---- the contract, over every class

// Every object any class marks, and a few it must leave alone.
const wchar_t* const kObjectNames[] = {
    L"S_Alfa",
    L"A_Yadro",
    L"Alpha_pilka",
    L"A_pila",
    L"Alpha_doski",
    L"A_doska1",
    L"A_doska2",
    L"A_doska3",
    L"A_doska4",
    L"A_doska5",
    L"O_Kusachki_01",
    L"O_Kusachki_02",
    L"Alpha_stvorkaRight",
    L"A_stvorkaRight",
    L"Alpha_steklorez",
    L"A_steklorez_01",
    L"A_steklorez_02",
    L"A_steklorez_03",
    L"A_steklorez_04",
    L"Alfa",
    L"A_Kartina",
    L"A_Kubok",
    L"A_Shpric",
    L"A_TenShprica",
    L"O_Kluch_01",
    L"O_Kluch_02",
    L"F_B01Shpric",
    L"Alpha_slezi",
    L"A_sleza_01",
    L"A_sleza_02",
    L"Alpha_big",
    L"S_vodaJelobki",
    L"Alpha_kamen",
    L"A_kamen",
    L"A_kusokStekla_01",
    L"A_kusokStekla_15",
    L"A_oskolokSmall_01",
    L"A_oskolokSmall_18",
    L"A_oskolkiBIG_06",
    L"A_par",
    L"A_par_T",
    L"A_zontik",
    L"alfa",
    L"Alpha_uzor",
    L"Alpha_bolwaya",
    L"S_uzor",
    L"A_luchiOverlay",
    L"A_serebro_01",
    L"A_serebro_06",
    L"A_overlayRuna",
    L"A_Uzor_01",
    L"A_Uzor_02",
    L"S_Plakat",
    L"S_Reg1",
    L"A_Dym_effect_01",
    L"A_Dym_effect_02",
    L"F_B5-1ChastStat2",
    L"F_B10Strelka",
    L"F_B18Gilyotina",
    L"F_B39Roza",
    L"F_B3Yadro",
    L"F_B34Serdechko",
    L"F_B28Arfa",
    L"S_KrishkaZakr",
    L"S_Other",
};

struct SMarkCase {
    const wchar_t* file;
    // The exact set for the shared objects: a name left unmarked and a name marked too many both
    // fail. An empty set means that the class marks none of them.
    std::set<std::wstring> marked;
};

// Has a row for every class in kClassRows. A name used here must also stand in kObjectNames, or no
// entry exists to carry its flag and the comparison fails. Case counts: "Alfa" belongs to
// Back_36_reg_4 and "alfa" to Back_17_reg_2, so marking the wrong one of the two fails the row.
const SMarkCase kMarkRows[] = {
    {L"Back_2_reg_1.xml",
     {L"Alpha_kamen", L"A_kamen", L"A_kusokStekla_01", L"A_kusokStekla_15", L"A_oskolokSmall_01",
      L"A_oskolokSmall_18", L"A_oskolkiBIG_06"}},
    {L"Back_1_reg_1.xml", {L"A_Shpric", L"A_TenShprica", L"O_Kluch_01", L"O_Kluch_02", L"S_Alfa"}},
    {L"Back_1_reg_2.xml", {L"S_Plakat", L"S_Alfa"}},
    {L"Back_1_reg_3.xml", {L"S_Alfa", L"F_B01Shpric"}},
    {L"Back_2_2_reg_1.xml", {L"S_Reg1"}},
    {L"Back_2_2_reg_2.xml", {}},
    {L"Back_2_2_reg_4.xml", {L"A_Uzor_01", L"A_Uzor_02"}},
    {L"Back_3_reg_1.xml", {L"S_Alfa", L"A_Yadro"}},
    {L"Back_4_reg_1.xml", {L"A_pila", L"Alpha_pilka"}},
    {L"Back_4_reg_2.xml", {L"Alpha_doski", L"A_doska1", L"A_doska2", L"A_doska3", L"A_doska4", L"A_doska5"}},
    {L"Back_5_reg_1.xml", {}},
    {L"Back_7_reg_1.xml", {L"O_Kusachki_01", L"O_Kusachki_02", L"S_Alfa"}},
    {L"Back_11_reg_2.xml", {}},
    {L"Back_12_reg_2.xml", {}},
    {L"Back_13_reg_1.xml", {L"A_par"}},
    {L"Back_13_reg_2.xml", {L"Alpha_stvorkaRight", L"A_stvorkaRight"}},
    {L"Back_17_reg_2.xml", {L"A_zontik", L"alfa"}},
    {L"Back_18_reg_2.xml", {L"Alpha_uzor", L"S_uzor", L"A_luchiOverlay"}},
    {L"Back_18_reg_3.xml", {L"Alpha_bolwaya", L"S_uzor", L"A_luchiOverlay"}},
    {L"Back_19_reg_1.xml", {L"A_serebro_01", L"A_serebro_06"}},
    {L"Back_21_reg_4.xml", {}},
    {L"Back_21_reg_5.xml", {L"A_overlayRuna"}},
    // "A_steklorez_03" stays with the scene's ordinary drawing.
    {L"Back_22_reg_1.xml", {L"Alpha_steklorez", L"A_steklorez_01", L"A_steklorez_02", L"A_steklorez_04"}},
    {L"Back_33_reg_1.xml", {}},
    {L"Back_34_reg_2.xml", {}},
    {L"Back_35_reg_2.xml", {}},
    {L"Back_36_reg_4.xml", {L"Alfa", L"A_Kartina"}},
    {L"Back_37_reg_1.xml", {L"S_Alfa", L"A_Kubok"}},
    {L"Back_38_reg_1.xml", {}},
    {L"Back_38_reg_2.xml", {}},
    {L"Back_39_reg_1.xml", {L"A_sleza_01", L"A_sleza_02", L"Alpha_slezi", L"Alpha_big", L"S_vodaJelobki"}},
    {L"Back_48_reg_6.xml", {L"A_Dym_effect_01", L"A_Dym_effect_02"}},
};

// Runs any region class over one common scene. SetUp writes a scene named RC with an object for
// each name in kObjectNames, Make loads it into the class a file name selects, and the tests then
// drive that region through OnActionEvent and UpdateRegion. Marked reads back its drawing flags,
// while Counter and Fired tell how often it fired an event. Make must come before Counter, which
// uses the current region's name.
class RegionClassTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        // The factory makes its regions on the program's core.
        g_gameCore = env.core.get();
        std::vector<std::wstring> names(std::begin(kObjectNames), std::end(kObjectNames));
        // The name RC ties three places together: the models here, the logic file below and the
        // path Make loads.
        Models(L"RC", names, {});
        std::string objects;
        for (const std::wstring& n : names)
            objects += "<Object NameModel=\"" + kvrcore::WideToUtf8(n) + "\"/>";
        Logic(L"RC", objects);
    }
    // The region goes first, while the core it was made on is still in place; the global pointer
    // and the base fixture follow.
    void TearDown() override {
        made.reset();
        g_gameCore = nullptr;
        RegionTest::TearDown();
    }
    // The class of the file on the shared objects, initialised under the test's level.
    CBaseRegion& Make(const wchar_t* file) {
        // Destroys the region of the previous call, so a reference returned by an earlier Make is
        // dangling from here on.
        made = Create(file);
        // EXPECT instead of ASSERT, because ASSERT returns from the function without a value and
        // so works only in functions returning void.
        EXPECT_TRUE(made->LoadBack(L"Data\\Level\\RC.xml"));
        // The region goes by its class's file and not by RC.xml. Counter files its lists under
        // this name, so the rows of a table do not share their counts.
        made->SetName(file);
        EXPECT_EQ(made->Init(&episode, &level), 1);
        return *made;
    }
    // Collects into a sorted set, so the order of the entries in the scene does not matter to the
    // comparison.
    static std::set<std::wstring> Marked(const CBaseRegion& r) {
        std::set<std::wstring> out;
        for (const SBackRenderObject& e : r.entries)
            if (e.customRender) out.insert(e.nameModel);
        return out;
    }
    // A list for the event whose use counter counts the times the event fired.
    SNamedActionList& Counter(const wchar_t* event) {
        // Indexing creates the level, region and event records that do not exist yet. The level
        // key has to be the name of the test's level, L1.xml.
        SNamedActionList& list = g_logicSave.actionTable.backs[L"L1.xml"].regions[made->GetName()][event];
        list.Name = event;
        // Uses are counted down from 1000, far more than a test consumes, so the list does not run
        // out. Two firings leave 998, and Fired returns 2. Calling Counter again for the same
        // event starts the count over.
        list.Ref = 1000;
        return list;
    }
    // The 1000 here must stay equal to the starting value in Counter.
    static int Fired(const SNamedActionList& list) { return 1000 - list.Ref; }
    std::unique_ptr<CBaseRegion> made;
};

// Checks each class in the order of a real opening: a test pass in phase 1, an unknown event, then
// the opening in phase 0. The answer is 1 each time, so only the flags tell whether the event was
// carried out.
TEST_F(RegionClassTest, EveryClassMarksItsObjectsAtEachOpeningAndIgnoresTestPassesAndUnknownEvents) {
    for (const SMarkCase& row : kMarkRows) {
        SCOPED_TRACE(row.file);
        CBaseRegion& r = Make(row.file);
        EXPECT_EQ(r.OnActionEvent(L"a_back_start", 1), 1);
        // Also shows that loading and Init leave the flags clear; marking belongs to the opening
        // event.
        EXPECT_TRUE(Marked(r).empty());
        EXPECT_EQ(r.OnActionEvent(L"a_no_such_event", 0), 1);
        EXPECT_TRUE(Marked(r).empty());
        // Event names are matched without regard to case, as file names are in the factory.
        EXPECT_EQ(r.OnActionEvent(L"A_BACK_START", 0), 1);
        EXPECT_EQ(Marked(r), row.marked);
        // The next opening clears every flag first; the class marks its objects again.
        r.ResetObjects();
        // Without this check the second opening would prove nothing, since flags left over from
        // the first would pass as well.
        EXPECT_TRUE(Marked(r).empty());
        EXPECT_EQ(r.OnActionEvent(L"a_back_start", 0), 1);
        EXPECT_EQ(Marked(r), row.marked);
        // Drawn every marked entry, with a null cursor frame before: nothing missing may break it.
        r.UpdateRegion(0.1f, nullptr);
        for (SBackRenderObject& e : r.entries)
            if (e.customRender) r.RenderObjectCustom(e);
    }
}

// ---- glints at random intervals

struct SGlintCase {
    const wchar_t* file;
    // While this object is disabled, the glint does not fire.
    const wchar_t* findObject;
    const wchar_t* event;
    // An interval is from + span * u, with u a random share between 0 and 1. The first pair serves
    // the interval drawn at opening, the second pair each one drawn after a firing. The row 1, 2,
    // 3, 3 gives 1 to 3 seconds at first and 3 to 6 seconds later.
    float firstFrom, firstSpan, nextFrom, nextSpan;
    // Reaches the timer inside the concrete class, which CBaseRegion does not expose.
    CGlintTimer& (*timer)(CBaseRegion&);
};

// The cast is unchecked. It holds because a row pairs the class with its own file and Make builds
// the region from that file.
template <class R> CGlintTimer& GlintOf(CBaseRegion& r) {
    return static_cast<R&>(r).glint;
}

// Spans differ between rows: the harp's later glints come 2 to 3 seconds apart, while the other
// rows that start at 0 to 1 second wait 2 to 4.
const SGlintCase kGlintRows[] = {
    {L"Back_4_reg_1.xml", L"F_B5-1ChastStat2", L"a_blick_mech_r", 1, 2, 3, 3, GlintOf<CRegion_4_1>},
    {L"Back_11_reg_2.xml", L"F_B10Strelka", L"a_blick_strelka", 3, 3, 3, 3, GlintOf<CRegion_11_2>},
    {L"Back_21_reg_4.xml", L"F_B18Gilyotina", L"a_blick1B21R4", 0, 1, 2, 2, GlintOf<CRegion_21_4>},
    {L"Back_21_reg_5.xml", L"F_B39Roza", L"a_blick1B21R5", 0, 1, 2, 2, GlintOf<CRegion_21_5>},
    {L"Back_33_reg_1.xml", L"F_B3Yadro", L"a_blick1B33R1", 0, 1, 2, 2, GlintOf<CRegion_33_1>},
    {L"Back_34_reg_2.xml", L"F_B34Serdechko", L"a_blick1B34R2", 0, 1, 2, 2, GlintOf<CRegion_34_2>},
    {L"Back_35_reg_2.xml", L"F_B28Arfa", L"a_blick_arpha", 0, 1, 2, 1, GlintOf<CRegion_35_2>},
};

// For Back_4_reg_1 the three draws give 1 + 2 * 0.00125 = 1.0025 s, then 3 + 3 * 0.5636 = 4.69 s,
// then 3 + 3 * 0.1933 = 3.58 s. The test follows the timer through these intervals with one hold,
// two firings and a reopening.
TEST_F(RegionClassTest, GlintsWaitForTheirObjectAndFireAtMostOncePerFrameAtSeededIntervals) {
    // Seed 1 draws 41, 18467, 6334, 26500.
    const float u[] = {41.0f / 32767.0f, 18467.0f / 32767.0f, 6334.0f / 32767.0f};
    for (const SGlintCase& row : kGlintRows) {
        SCOPED_TRACE(row.file);
        CBaseRegion& r = Make(row.file);
        SNamedActionList& fired = Counter(row.event);
        CGlintTimer& glint = row.timer(r);
        // An enabled lid holds back the harp's glint, so that row could not fire without this.
        r.SetObjectEnabled(L"S_KrishkaZakr", 0);
        // Seeded after Make and right before the opening, so that the first interval takes the
        // first draw. A draw made in between would shift every interval expected below.
        kvrcore::GameRandom().SeedRand(1);
        r.OnActionEvent(L"a_back_start", 0);
        EXPECT_FLOAT_EQ(glint.GetTimer(), 0.0f);
        EXPECT_FLOAT_EQ(glint.GetInterval(), row.firstFrom + row.firstSpan * u[0]);

        // The object is found: the timer runs on, nothing fires.
        r.SetObjectEnabled(row.findObject, 0);
        // Ten seconds is past every first interval in the table, so it is the disabled object and
        // not the time that holds the glint back.
        r.UpdateRegion(10.0f, nullptr);
        EXPECT_FLOAT_EQ(glint.GetTimer(), 10.0f);
        EXPECT_EQ(Fired(fired), 0);
        // Enabled again: the first frame fires, once, with the next interval drawn.
        r.SetObjectEnabled(row.findObject, 1);
        // A frame of zero length is enough, because the timer already stands at 10. The firing
        // sets it back to 0 and drops the overrun.
        r.UpdateRegion(0.0f, nullptr);
        EXPECT_EQ(Fired(fired), 1);
        EXPECT_FLOAT_EQ(glint.GetTimer(), 0.0f);
        EXPECT_FLOAT_EQ(glint.GetInterval(), row.nextFrom + row.nextSpan * u[1]);
        // A 10-s frame passes the interval more than twice and still fires once.
        r.UpdateRegion(10.0f, nullptr);
        EXPECT_EQ(Fired(fired), 2);
        // The third draw, not the fourth, shows that the long frame drew a single new interval.
        EXPECT_FLOAT_EQ(glint.GetInterval(), row.nextFrom + row.nextSpan * u[2]);
        // Reopening restarts the timer with a new first interval.
        r.UpdateRegion(0.5f, nullptr);
        r.OnActionEvent(L"a_back_start", 0);
        EXPECT_FLOAT_EQ(glint.GetTimer(), 0.0f);
    }
}

// No seed is needed: the first interval is at most 1 second for any draw, so 5 seconds is past it
// and the lid alone holds the glint.
TEST_F(RegionClassTest, TheHarpGlintWaitsWhileTheLidIsClosed) {
    CBaseRegion& r = Make(L"Back_35_reg_2.xml");
    SNamedActionList& fired = Counter(L"a_blick_arpha");
    r.OnActionEvent(L"a_back_start", 0);
    r.SetObjectEnabled(L"S_KrishkaZakr", 1);
    r.UpdateRegion(5.0f, nullptr);
    EXPECT_EQ(Fired(fired), 0);
    r.SetObjectEnabled(L"S_KrishkaZakr", 0);
    // Fires in a frame of zero length, which shows that the timer went on running under the closed
    // lid.
    r.UpdateRegion(0.0f, nullptr);
    EXPECT_EQ(Fired(fired), 1);
}

// ---- mask sweeps

struct SSweepCase {
    const wchar_t* file;
    const wchar_t* start;
    // Fired once by the region when the sweep has run its time.
    const wchar_t* end;
    // The rate is the share of the sweep done per second, so 0.25 takes 4 seconds and 1/6 takes 6.
    // The mask height goes in a straight line from y0 to y1.
    float rate, y0, y1;
    CMaskSweep& (*sweep)(CBaseRegion&);
};

template <class R> CMaskSweep& SweepOf(CBaseRegion& r) {
    return static_cast<R&>(r).sweep;
}

const SSweepCase kSweepRows[] = {
    {L"Back_18_reg_2.xml", L"a_rastekanie_effectR2", L"a_start_luchiR2", 0.25f, 291.3f, 178.0f,
     SweepOf<CRegion_18_2>},
    {L"Back_18_reg_3.xml", L"a_rastekanie_effectR3", L"a_start_luchiR3", 1.0f / 6.0f, 282.0f, 151.0f,
     SweepOf<CRegion_18_3>},
    {L"Back_39_reg_1.xml", L"a_voda_jelobki", L"a_open_tablichka", 0.25f, 377.0f, 202.0f,
     SweepOf<CRegion_39_1>},
};

// Times are divided by the rate so that every row reaches the same share of its sweep. In
// Back_18_reg_2, 0.9 / 0.25 = 3.6 s gives a height of 0.1 * 291.3 + 0.9 * 178 = 189.33. The next
// 0.8 s takes the share to 1.1: the end event fires and the height stays at 189.33 instead of
// moving on to 178.
TEST_F(RegionClassTest, ASweepEndsOnceInTheFrameItsTimeReachesOneAndKeepsItsLastHeight) {
    for (const SSweepCase& row : kSweepRows) {
        SCOPED_TRACE(row.file);
        CBaseRegion& r = Make(row.file);
        SNamedActionList& ended = Counter(row.end);
        CMaskSweep& sweep = row.sweep(r);
        r.OnActionEvent(L"a_back_start", 0);
        EXPECT_FLOAT_EQ(sweep.GetHeight(), 0.0f);
        r.OnActionEvent(row.start, 0);
        EXPECT_TRUE(sweep.IsSweeping());
        // The starting height is in place as soon as the start event returns, before any frame has
        // run.
        EXPECT_FLOAT_EQ(sweep.GetHeight(), row.y0);
        r.UpdateRegion(0.9f / row.rate, nullptr);
        const float last = 0.1f * row.y0 + 0.9f * row.y1;
        EXPECT_NEAR(sweep.GetHeight(), last, 1e-3f);
        EXPECT_EQ(Fired(ended), 0);
        // Goes to 1.1 and not just to 1, so that rounding cannot leave the sweep short of its end.
        r.UpdateRegion(0.2f / row.rate, nullptr);
        EXPECT_EQ(Fired(ended), 1);
        EXPECT_FALSE(sweep.IsSweeping());
        EXPECT_NEAR(sweep.GetHeight(), last, 1e-3f);
        // Longer than the slowest sweep of 6 seconds, so one that was still running would fire a
        // second time here.
        r.UpdateRegion(10.0f, nullptr);
        EXPECT_EQ(Fired(ended), 1);

        // Closed in the middle of a sweep: the next opening clears it without its end event.
        r.OnActionEvent(row.start, 0);
        r.UpdateRegion(0.5f / row.rate, nullptr);
        r.OnActionEvent(L"a_back_start", 0);
        EXPECT_FALSE(sweep.IsSweeping());
        // Enough to finish the half that was left, at most 3 seconds; the count stays at 1 because
        // the opening dropped the sweep.
        r.UpdateRegion(10.0f, nullptr);
        EXPECT_EQ(Fired(ended), 1);
    }
}

// ---- tutorial bubbles

TEST_F(RegionClassTest, ThePosterBubbleOnTheDoorLetsOnlyThePostersEventsThrough) {
    // With hints off a bubble would not hold events back, as the hint button test below shows.
    g_profile.tutorialHintsOn = 1;
    CBaseRegion& r = Make(L"Back_1_reg_2.xml");
    SNamedActionList& krestik = Counter(L"a_beg_HintKrestik");
    EXPECT_EQ(r.OnActionEvent(L"a_HintPlakatPanel", 0), 1);
    EXPECT_EQ(r.hintObjectName, L"HintPlakatPanel");
    // The panel bubble has no gate.
    EXPECT_EQ(r.OnActionEvent(L"mc_S_Other", 0), 1);
    EXPECT_EQ(r.OnActionEvent(L"a_HintPlakatPodDver", 0), 1);
    EXPECT_EQ(r.hintObjectName, L"HintPlakatPodDver");
    // Mode 13 is in force while this bubble is up and must be gone once it ends.
    EXPECT_EQ(r.GetActiveMode(), 13);

    // An answer of 0 refuses the event and 1 lets it through. Events that name the poster pass,
    // and so does "mm_simple", which does not name it.
    struct {
        const wchar_t* event;
        int answer;
    } const gate[] = {{L"mc_S_Other", 0},       {L"mm_S_Other", 0},        {L"a_something", 0},
                      {L"mm_TFP_B01Plakat", 1}, {L"mc_push_B01Plakat", 1}, {L"mm_simple", 1}};
    for (const auto& c : gate) EXPECT_EQ(r.OnActionEvent(c.event, 0), c.answer) << c.event;
    // The gate works in phase 0; a phase 1 pass is still answered with 1 while the bubble is up.
    EXPECT_EQ(r.OnActionEvent(L"a_other", 1), 1);
    // Neither the refused events nor the ones let through above have ended the bubble.
    EXPECT_EQ(Fired(krestik), 0);

    // Pushing the poster ends the bubble and leads on to the close button.
    EXPECT_EQ(r.OnActionEvent(L"del_push_B01Plakat", 0), 1);
    // The event does two things: it passes the gate, and it closes the bubble, which fires the
    // next hint's event.
    EXPECT_EQ(Fired(krestik), 1);
    EXPECT_NE(r.GetActiveMode(), 13);
    EXPECT_EQ(r.OnActionEvent(L"mc_S_Other", 0), 1);

    // Back to the panel from the door bubble ends it too.
    r.OnActionEvent(L"a_HintPlakatPodDver", 0);
    // Ending the door bubble this way fires the same event as pushing the poster, hence a count of
    // 2, but the panel bubble takes its place.
    r.OnActionEvent(L"a_rehint_panel", 0);
    EXPECT_EQ(Fired(krestik), 2);
    EXPECT_EQ(r.hintObjectName, L"HintPlakatPanel");
}

TEST_F(RegionClassTest, TheHintButtonBubbleRefusesEverythingUntilItsEndAndRechargesTheButton) {
    // The recharge period compared below is read through the global panel, so one has to exist
    // before the region handles its event.
    g_gamePanel = std::make_unique<backtest::CPanelDouble>();
    // The recharge must happen with hints on and off; the gate and mode 13 come only with hints
    // on.
    for (int hintsOn : {1, 0}) {
        SCOPED_TRACE(hintsOn);
        g_profile.tutorialHintsOn = hintsOn;
        g_profile.hintTimer = 3.0f;
        CBaseRegion& r = Make(L"Back_2_reg_1.xml");
        EXPECT_EQ(r.OnActionEvent(L"a_HintHintPush", 0), 1);
        // The button is ready at once.
        EXPECT_GE(g_profile.hintTimer, GetGamePanel()->GetRechargePeriod(0));
        EXPECT_EQ(r.GetActiveMode() == 13, hintsOn == 1);
        // The event is refused while the bubble is up; with hints off there is no bubble and it
        // passes.
        EXPECT_EQ(r.OnActionEvent(L"mc_S_Other", 0), hintsOn ? 0 : 1);
        // The opening event gets through even while the bubble refuses other events.
        EXPECT_EQ(r.OnActionEvent(L"a_back_start", 0), 1);
        // Answers 1 with hints off too, when there is no bubble to end.
        EXPECT_EQ(r.OnActionEvent(L"a_end_HintHintPush", 0), 1);
        EXPECT_EQ(r.OnActionEvent(L"mc_S_Other", 0), 1);
    }
}

// ---- name plate

TEST(NamePlateScale, FitsTheNameInto185UnitsAndKeepsNearlyFittingNamesWhole) {
    // The scale is 185 / width, so 370 gives 0.5, but it applies only to names clearly too wide:
    // 195 is scaled, while 190 and 194 stay at 1 although they exceed 185. A short name is not
    // enlarged (0.5 would give 370), and a width of 0 must not lead to a division.
    struct {
        float width, scale;
    } const rows[] = {
        {370.0f, 0.5f}, {195.0f, 185.0f / 195.0f}, {190.0f, 1.0f}, {100.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 1.0f},
        {194.0f, 1.0f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(CRegion_2_2_1::LabelScale(row.width), row.scale) << row.width;
}

TEST_F(RegionClassTest, MissingFormsAndEffectsLeaveTheRegionsWorking) {
    // Has to exist before the first Make, because the load errors checked at the end are reported
    // while the regions are being set up.
    kvrcore::CDebugCapture errors;
    auto& plate = static_cast<CRegion_2_2_1&>(Make(L"Back_2_2_reg_1.xml"));
    // The scene has no such form, so the pointer stays null. The opening and ReInitForm below must
    // both cope with that.
    EXPECT_EQ(plate.namePlate, nullptr);
    plate.OnActionEvent(L"a_back_start", 0);
    plate.ReInitForm();
    // This Make deletes the name plate region, so plate must not be used after it.
    auto& smoke = static_cast<CRegion_48_6&>(Make(L"Back_48_reg_6.xml"));
    EXPECT_EQ(smoke.smokes[0], nullptr);
    EXPECT_EQ(smoke.smokes[1], nullptr);
    smoke.OnActionEvent(L"a_back_start", 0);
    smoke.UpdateRegion(0.1f, nullptr);
    EXPECT_TRUE(errors.Has(L"Load form Data\\Interface\\Region_2_2_1.xml"));
    EXPECT_TRUE(errors.Has(L"Loading P_Dym_effect_01 from Back_48_reg_6.KVRP"));
}

// One bad emitter is enough to drop the whole effect, even beside a good one. The region then has
// null smokes and must still open, update and draw.
TEST_F(RegionClassTest, ASmokeWhoseFolderHasABrokenEmitterIsDroppedAndTheRegionStillOpens) {
    const std::string good =
        "<Emitter EmitterType=\"Basic\" ParticlesCount=\"4\"><ParticleType Value=\"Model\"/></Emitter>";
    const std::string broken = "<Emitter EmitterType=\"Spline\" ParticlesCount=\"4\"/>";
    struct {
        std::string emitters;
        bool loaded;
    } const rows[] = {{good, true}, {good + broken, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.emitters);
        // Both rows write to the same path, so each must add its file before Make loads the
        // region.
        files.Add(L"Data\\Particles\\Back_48_reg_6_dym_01\\SettingsParticleEffect.xml",
                  "<ParticleEffect><EffectSettings><Emitters>" + row.emitters +
                      "</Emitters></EffectSettings></ParticleEffect>");
        auto& smoke = static_cast<CRegion_48_6&>(Make(L"Back_48_reg_6.xml"));
        EXPECT_EQ(smoke.smokes[0] != nullptr, row.loaded);
        // The single folder written above feeds both smokes, so they load or fail together.
        EXPECT_EQ(smoke.smokes[1] != nullptr, row.loaded);
        smoke.OnActionEvent(L"a_back_start", 0);
        // Set by hand to a value other than 1, so that the alpha checked below can be seen to come
        // from the window.
        smoke.windowAlpha = 0.5f;
        smoke.UpdateRegion(0.1f, nullptr);
        for (SBackRenderObject& e : smoke.entries)
            if (e.customRender) smoke.RenderObjectCustom(e);
        if (row.loaded) {
            // Two separate effects although they share a folder; each carries its own alpha.
            EXPECT_NE(smoke.smokes[0], smoke.smokes[1]);
            EXPECT_FLOAT_EQ(smoke.smokes[0]->GetAlpha(), 0.5f);
            EXPECT_FLOAT_EQ(smoke.smokes[1]->GetAlpha(), 0.5f);
        }
    }
}

} // namespace
} // namespace regiontest
