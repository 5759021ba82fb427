// The casket board: the start by the used item, chips taken, inserted, pulled out and dropped with their
// sounds and glints, the lighting steps 0.19 s apart after the seventh chip, "winMG12" six seconds after the
// win, and the open casket on a new entry.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "KVRCore/Text.h"
#include "Levels/Level_2_2_MG12.h"
#include "Objects/MaxAnim.h"
#include "unit/Puzzles/PuzzleBoardFixture.h"

namespace {

using puzzletest::SPad;
using puzzletest::Vec3f;
using Casket = CLevel_2_2_MG12;
using Sounds = std::set<std::wstring>;

// Seven points on a circle of radius 120 around (-11, 148), starting at (109, 148). Neighbours are
// about 104 apart, far more than a pad of half size 12 needs, so each click meets one segment.
Vec3f Segment(int k) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / 7.0f;
    return {-11.0f + 120.0f * std::cos(a), 0.0f, 148.0f + 120.0f * std::sin(a)};
}
// The chips wait in a column from z = 300 down to -60, clear of the ring and of the return spot at
// z = -300.
Vec3f Table(int k) { return {-400.0f, 0.0f, 300.0f - 60.0f * static_cast<float>(k)}; }

// A glint: a one-second keyframe animation of its own model.
std::string GlintObject(const std::wstring& name) {
    // Model and object share one name, so the board finds the animation under the name of the
    // picture it moves. The file path must be the one SetUp adds.
    const std::string n = kvrcore::WideToUtf8(name);
    return "<Object Type=\"Max_Anim\" NameObj=\"" + n + "\"><Properties NameModel=\"" + n +
           "\"><Anim FileAnim=\"Data\\Anim\\mg12glint.xml\" NameAnim=\"Glint\"/></Properties></Object>";
}

// Builds a ring of seven segments, a table with seven chips and the glints, then enters the scene
// with the board inactive. Start brings the item, after which a chip moves by clicks: from the
// table into the hand, into a segment, and out again. The fields held, falling and seg[].chip use
// -1 for nothing. The lighting and the win need Run, because the casket has to be drawn while time
// passes.
class CasketBoard : public puzzletest::TBoardTest<Casket> {
protected:
    void SetUp() override {
        TBoardTest::SetUp();
        std::string samples;
        // 31 samples at 30 frames a second leave 30 gaps, exactly one second; each sample is an
        // unturned, unmoved pose.
        for (int i = 0; i < 31; ++i) samples += "<S v=\"1 0 0 0 1 0 0 0 1 0 0 0\"/>";
        files.Add(L"Data\\Anim\\mg12glint.xml",
                  "<MaxAnimation><SceneInfo frameRate=\"30\" ticksPerFrame=\"160\"/><Node name=\"Glint\" "
                  "parentNode=\"Scene Root\"><Samples count=\"31\">" + samples + "</Samples></Node></MaxAnimation>");
        std::vector<SPad> pads{{L"S_Kusok_01", L"", -11.0f, 148.0f, 20.0f},
                               {L"S_Kusok_02", L"", -11.0f, 148.0f, 10.0f},
                               {L"S_Back_2-2MG12", L"", 300.0f, -300.0f},
                               {L"O_BlikStatuetki_00", L"", 320.0f, -300.0f},
                               {L"S_BackToPlace", L"T_BackToPlace", -400.0f, -300.0f},
                               {L"A_Effect_01", L"", 340.0f, -300.0f},
                               {L"A_Effect_02", L"", 360.0f, -300.0f}};
        std::string anim = "<Objects>" + GlintObject(L"A_Effect_01") + GlintObject(L"A_Effect_02");
        for (int i = 1; i <= 12; ++i) pads.push_back({kvrcore::FormatW(L"O_BlikMedalyona_%.2d", i), L"", 200.0f, -200.0f});
        for (int k = 0; k < 7; ++k) {
            const int n = k + 1;
            const Vec3f s = Segment(k), t = Table(k);
            pads.push_back({kvrcore::FormatW(L"S_Segment%i_01", n), kvrcore::FormatW(L"T_Tablo%d", n), s.x, s.z, 12.0f});
            pads.push_back({kvrcore::FormatW(L"S_SegmentCentr%i_01", n), L"", s.x * 0.5f, s.z * 0.5f});
            for (const wchar_t* open : {L"S_SegmentCentr%i_02", L"S_Segment%i_02", L"S_FTablo%i_02"})
                pads.push_back({kvrcore::FormatWUnchecked(open, n), L"", s.x, s.z, 4.0f});
            // A segment has one picture per chip that can lie in it, "_01" for its own and "_n"
            // plus the chip's number for a foreign one. For segment 3, chip 3 gives "S_FTablo3_01"
            // and chip 1 gives "S_FTablo3_n1".
            for (int j = 0; j < 7; ++j)
                pads.push_back({j == k ? kvrcore::FormatW(L"S_FTablo%i_01", n) : kvrcore::FormatW(L"S_FTablo%i_n%d", n, j + 1),
                                L"", s.x, s.z, 4.0f});
            pads.push_back({kvrcore::FormatW(L"S_F%i", n), kvrcore::FormatW(L"TS_F%d", n), t.x, t.z});
            for (const wchar_t* glint : {L"A_Krutilka_%.2d", L"A_Cvetok_%.2d", L"A_Luchi_%.2d"}) {
                const std::wstring name = kvrcore::FormatWUnchecked(glint, n);
                pads.push_back({name, L"", 250.0f, 0.0f, 2.0f});
                anim += GlintObject(name);
            }
        }
        Build(L"Back_2-2_MG12", pads, anim + "</Objects>");
        Fire(L"a_back_start");
    }
    void Start() {
        Fire(L"del_push_B2-2Mochalka");
        // Throws away the sounds of the start, so later checks see those of the chips alone.
        Heard();
    }
    void ClickTable(int k) { Click(Table(k).x, Table(k).z); }
    void ClickSegment(int k) { Click(Segment(k).x, Segment(k).z); }
    // The pointer is tested first, as a segment may have no glint object.
    bool Glinting(int k) const { return puzzle.seg[k].glint[0] && puzzle.seg[k].glint[0]->IsPlaying(); }
    // Frames with the casket drawn, as the scene does.
    void Run(float seconds) {
        // The small margin keeps rounding in the summed time from adding one frame too many. The
        // pointer is parked away from chips and segments.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) {
            Frame(500.0f, -370.0f);
            Draw(L"S_Kusok_02");
        }
    }
    int Saved(const wchar_t* name) {
        // Starts at -1, which differs from both values the tests expect, 0 and 1.
        int32_t v = -1;
        puzzle.GetSavedInt(name, v);
        return v;
    }
};

TEST_F(CasketBoard, BeforeTheItemChipsOnlyShowTheText) {
    EXPECT_EQ(puzzle.active, 0);
    ClickTable(2);
    ClickSegment(2);
    // Two clicks but one text: of the table and the segment, just one answers before the start.
    EXPECT_EQ(puzzle.Count(L"MG12ShowText"), 1);
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(Heard(), Sounds{});
    Start();
    EXPECT_EQ(puzzle.active, 1);
    // The start is saved under this segment's name; that is what keeps the board active on a later
    // entry.
    EXPECT_EQ(Saved(L"S_Segment6_01"), 1);
    ClickTable(2);
    EXPECT_EQ(puzzle.held, 2);
    EXPECT_EQ(puzzle.Count(L"MG12ShowText"), 1);
}

TEST_F(CasketBoard, ChipsGoInComeOutAndCount) {
    Start();
    struct SStep {
        const char* what;
        bool table;  // a click on chip k on the table, else on segment k
        int k;
        Sounds sounds;
        int held, count;
    };
    // Each row continues from the one before. Chip 0 goes into segment 1, where it makes a sound
    // but does not count, and blocks chip 1, which stays in the hand until segment 3 takes it.
    // Chip 0 then goes into its own segment, which alone raises the count and glints; pulling it
    // out lowers the count again. An empty segment still makes the pulling sound.
    const SStep steps[] = {
        {"take chip 0", true, 0, {}, 0, 0},
        {"into a foreign segment: no glint, no count", false, 1, {L"Vstavlyaem_fishku"}, -1, 0},
        {"a chip lying in a segment is not taken from the table", true, 0, {}, -1, 0},
        {"take chip 1", true, 1, {}, 1, 0},
        {"a full segment refuses it", false, 1, {}, 1, 0},
        {"chip 1 elsewhere", false, 3, {L"Vstavlyaem_fishku"}, -1, 0},
        {"pull chip 0 out", false, 1, {L"Vytyagivaem_fishku"}, 0, 0},
        {"its own segment counts", false, 0, {L"Vstavlyaem_fishku", L"Mercaet_svechenie"}, -1, 1},
        {"pulled out again", false, 0, {L"Vytyagivaem_fishku"}, 0, 0},
        {"back in", false, 0, {L"Vstavlyaem_fishku", L"Mercaet_svechenie"}, -1, 1},
        {"an empty segment gives nothing", false, 5, {L"Vytyagivaem_fishku"}, -1, 1},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.table)
            ClickTable(s.k);
        else
            ClickSegment(s.k);
        EXPECT_EQ(Heard(), s.sounds);
        EXPECT_EQ(puzzle.held, s.held);
        EXPECT_EQ(puzzle.rightCount, s.count);
    }
    EXPECT_EQ(puzzle.seg[0].chip, 0);
    EXPECT_EQ(puzzle.seg[1].chip, -1);
    EXPECT_EQ(puzzle.seg[3].chip, 1);
    EXPECT_TRUE(Glinting(0));
    EXPECT_FALSE(Glinting(3));
    // Pulling the chip out has to stop its glint at once, not after the animation's second is
    // over.
    ClickSegment(0);
    EXPECT_FALSE(Glinting(0));
    Draw(L"S_Kusok_02");
}

TEST_F(CasketBoard, DroppedChipFallsBackToTheTable) {
    Start();
    // Both ways of letting go are tried: the right button anywhere, and a left click on the return
    // spot.
    for (bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn);
        ClickTable(4);
        ClickSegment(4);
        ClickSegment(4);
        EXPECT_EQ(puzzle.rightCount, 0);
        // A chip in the hand still remembers the segment it came from; the drop is what clears
        // this, as checked below.
        EXPECT_EQ(puzzle.seg[4].segmentOfChip, 4);
        Heard();
        if (byReturn)
            Click(-400.0f, -300.0f);
        else
            RightClick(0.0f, -300.0f);
        EXPECT_EQ(puzzle.falling, 4);
        EXPECT_EQ(puzzle.seg[4].segmentOfChip, -1);
        // No press counts while it falls.
        ClickTable(5);
        EXPECT_EQ(puzzle.held, -1);
        Draw(L"S_Kusok_02");
        // Time enough for the fall to end, after which the board accepts presses again.
        Run(0.5f);
        EXPECT_EQ(Heard(), Sounds{L"Fishka_padaet"});
        EXPECT_EQ(puzzle.falling, -1);
        ClickTable(4);
        EXPECT_EQ(puzzle.held, 4);
        // Puts the chip back on the table, so the second round starts from the same position as
        // the first.
        RightClick(0.0f, -300.0f);
        Run(0.6f);
        Heard();
    }
}

TEST_F(CasketBoard, SeventhChipLightsTheSegmentsAndWinsSixSecondsLater) {
    Start();
    // Segment 0 is filled last, which makes the lighting begin at index 0.
    for (int k : {1, 2, 3, 4, 5, 6, 0}) {
        ClickTable(k);
        ClickSegment(k);
    }
    EXPECT_EQ(puzzle.Count(L"runMG12Effects"), 1);
    EXPECT_EQ(puzzle.solved, 1);
    EXPECT_EQ(puzzle.startIndex, 0);
    // The solved state is saved at the seventh chip, not at "winMG12", so leaving during the six
    // seconds does not lose it.
    EXPECT_EQ(Saved(L"S_Back_2-2MG12"), 1);
    EXPECT_EQ(Heard(), (Sounds{L"Vstavlyaem_fishku", L"Mercaet_svechenie", L"Otkryvaetsya_shkatulka"}));
    // Two frames ran since the press; the steps come every 6 / 31.5 s.
    struct SStep {
        float until;
        int lit;
    };
    float at = 0.02f;
    // A step takes about 0.1905 s, so the pairs bracket its multiples: the first falls between
    // 0.18 and 0.2, the second (0.381) between 0.37 and 0.39, the sixth (1.143) between 1.13 and
    // 1.15. After that the count stays at 6.
    for (SStep s : {SStep{0.18f, 0}, SStep{0.2f, 1}, SStep{0.37f, 1}, SStep{0.39f, 2}, SStep{1.13f, 5},
                    SStep{1.15f, 6}, SStep{3.0f, 6}}) {
        SCOPED_TRACE(s.until);
        Run(s.until - at);
        at = s.until;
        EXPECT_EQ(puzzle.lastLit, s.lit);
        if (s.lit > 0 && s.lit < 6) {
            // The cycle is offset by the starting index and wraps at seven, so each step leads to
            // another segment.
            EXPECT_TRUE(Glinting(Casket::kLightOrder[(puzzle.startIndex + s.lit) % 7]));
        }
    }
    // Stops just short of six seconds and then passes them, so the win is pinned to a tenth of a
    // second.
    Run(5.95f - at);
    EXPECT_EQ(puzzle.Count(L"winMG12"), 0);
    EXPECT_LT(puzzle.sweep, 0.0f);
    Run(0.1f);
    EXPECT_EQ(puzzle.Count(L"winMG12"), 1);
    EXPECT_GE(puzzle.sweep, 0.0f);
    // Nothing moves the board any more, and the win does not come again.
    ClickSegment(3);
    ClickTable(3);
    Run(2.0f);
    EXPECT_EQ(puzzle.held, -1);
    EXPECT_EQ(puzzle.seg[3].chip, 3);
    EXPECT_EQ(puzzle.Count(L"winMG12"), 1);
}

TEST_F(CasketBoard, LastSegmentFilledSetsTheFirstLightingStep) {
    Start();
    for (int last = 0; last < 7; ++last) {
        SCOPED_TRACE(last);
        Fire(L"a_back_start");
        puzzle.active = 1;
        for (int k = 0; k < 7; ++k) {
            // Begins one after the wanted segment and goes once round, so that segment comes last.
            // For last = 3 the order is 4, 5, 6, 0, 1, 2, 3.
            const int c = (last + 1 + k) % 7;
            ClickTable(c);
            ClickSegment(c);
        }
        EXPECT_EQ(puzzle.startIndex, Casket::kStartIndex[last]);
        // Step 0 of the cycle is the segment filled last.
        EXPECT_EQ(Casket::kLightOrder[puzzle.startIndex], last);
        // Clears the saved win; otherwise the entry at the top of the next round would open the
        // casket already solved and the chips could not be moved.
        puzzle.SaveObjectInt(L"S_Back_2-2MG12", 0);
    }
}

TEST_F(CasketBoard, NewEntryKeepsTheStartAndTheOpenCasket) {
    Start();
    // Entering again before the win: the board stays active, but is not taken for solved.
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.active, 1);
    EXPECT_EQ(puzzle.solved, 0);
    for (int k = 0; k < 7; ++k) {
        ClickTable(k);
        ClickSegment(k);
    }
    Run(6.1f);
    EXPECT_EQ(puzzle.Count(L"winMG12"), 1);
    Fire(L"a_back_start");
    EXPECT_EQ(puzzle.solved, 1);
    // Counts add up over the whole test: one from the seventh chip and one from this entry, which
    // plays the effects again.
    EXPECT_EQ(puzzle.Count(L"runMG12Effects"), 2);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(puzzle.seg[k].chip, k);
    Run(6.1f);
    // The replayed effects also end in the event after another six seconds, so whatever listens to
    // it gets it on each entry with an open casket.
    EXPECT_EQ(puzzle.Count(L"winMG12"), 2);
    // The first visit starts from nothing.
    Fire(L"a_back_beg");
    EXPECT_EQ(Saved(L"S_Back_2-2MG12"), 0);
    EXPECT_EQ(Saved(L"S_Segment6_01"), 0);
    EXPECT_EQ(puzzle.solved, 0);
    EXPECT_EQ(puzzle.active, 0);
}

} // namespace
