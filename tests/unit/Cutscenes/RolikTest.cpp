// Ordinary cut-scenes on clips made in code: the description, the subtitles, the closing darkening, the skip
// button, the seen list and the drawn frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CutsceneEnv.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/VideoObject3D.h"
#include "KVRVideoPlayer/VideoClip.h"

namespace {

using cutscenetest::CCutsceneTest;
using cutscenetest::kBarColour;

// Description() spells this same path out in its XML, so the two have to change together or the
// descriptions point at a clip that SetUp() never added.
const wchar_t* const kClip = L"Data\\Roliki\\Video\\cut.mkv";

// A description of the test clip with the given elements after the Video element.
std::string Description(const std::string& video, const std::string& rest = "") {
    // The video argument is pasted in as raw attributes of the Video element, so an empty string
    // gives a Video without a size. The rest argument is pasted in as sibling elements after it,
    // still inside the root.
    return "<Rolik><Video Name=\"cut\" File=\"Data\\Roliki\\Video\\cut.mkv\" " + video + "/>" + rest + "</Rolik>";
}

// Each test starts with the clip in place but without an overlay. A test that needs the darkening,
// the skip button or the panels calls InstallOverlay() itself.
class Rolik : public CCutsceneTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() only returns from that function. The wrapper makes
        // this one return as well, so the clip is not added to a half-built environment.
        ASSERT_NO_FATAL_FAILURE(CCutsceneTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(AddClip(kClip, 10));
    }
    // A cut-scene of the description text, prepared.
    std::unique_ptr<CBaseRolik> Prepared(const std::string& text, int expect = 1) {
        // The description goes under the same path on every call, so a test can loop over several
        // texts. The cut-scene is given only the bare file name and finds it under Data\Roliki.
        Add(L"Data\\Roliki\\cut.xml", text);
        auto rolik = std::make_unique<CBaseRolik>(env.core.get(), L"cut", L"cut.xml");
        // This is a non-fatal check because ASSERT_ macros cannot be used in a function that
        // returns a value. The caller therefore gets the object even when Prepare() fails, which
        // the tests of bad descriptions rely on.
        EXPECT_EQ(rolik->Prepare(3), expect);
        return rolik;
    }
    int State(const wchar_t* name) { return sound.GetSoundState(name); }
};

TEST_F(Rolik, ReadsItsDescription) {
    // The mixed case of rolik, VIDEO and file is deliberate input: element and attribute names
    // have to be matched without regard to case. The raw string keeps the backslashes of the path
    // single.
    auto rolik = Prepared(R"(<rolik>
        <VIDEO Name="cut" file="Data\Roliki\Video\cut.mkv" Width="1280" Height="720"/>
        <Sound Name="Voice"/><Music Name="Music"/>
        <TimeEnd Value="8"/><HideOnLevel Value="1"/><BlackEnd Value="0"/><Loop Value="1"/>
        <Text Key="first" Time1="1" Time2="3"/>
        <Text Key="second" Time2="4"/>
        <Text Time1="5"/>
        <Text Key="nothing" Time1="6" Time2="7"/>
    </rolik>)");
    EXPECT_TRUE(rolik->IsLoaded());
    EXPECT_EQ(rolik->GetSound(), L"Voice");
    EXPECT_EQ(rolik->GetMusic(), L"Music");
    EXPECT_EQ(rolik->GetEndTime(), 8.0f);
    EXPECT_EQ(rolik->GetHideOnLevel(), 1);
    EXPECT_EQ(rolik->GetBlackEnd(), 0);
    EXPECT_EQ(rolik->GetLoop(), 1);
    ASSERT_NE(rolik->GetVideo(), nullptr);
    EXPECT_EQ(rolik->GetVideo()->GetName(), L"cut");
    // The width is always 1024 here and the height follows the described proportions: 1024 * 720 /
    // 1280 = 576.
    EXPECT_EQ(rolik->GetVideo()->GetWidth(), 1024);
    EXPECT_EQ(rolik->GetVideo()->GetHeight(), 576);
    EXPECT_EQ(rolik->GetVideo()->GetRender2D(), 0);
    // A missing time keeps the one read before; a missing key gives no text.
    struct SText {
        const wchar_t* text;
        float from, to;
    };
    // The second text has no Time1 and keeps the 1 of the first. The third has no Time2 and keeps
    // 4, so it starts at 5 and ends at 4. Entries without a text stay in the list, so the indices
    // follow the order of the elements.
    const SText want[] = {{L"First line", 1, 3}, {L"Second line", 1, 4}, {L"", 5, 4}, {L"", 6, 7}};
    // This check is fatal because the loop below indexes the list by the expected size.
    ASSERT_EQ(rolik->GetSubtitles().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(rolik->GetSubtitles()[i].text, want[i].text) << i;
        EXPECT_EQ(rolik->GetSubtitles()[i].from, want[i].from) << i;
        EXPECT_EQ(rolik->GetSubtitles()[i].to, want[i].to) << i;
    }
    // Prepared again: the same once more, not twice the subtitles.
    EXPECT_EQ(rolik->Prepare(3), 1);
    EXPECT_EQ(rolik->GetSubtitles().size(), std::size(want));
}

// Video Width / Height → the clip's height and the panels' offset at the start.
TEST_F(Rolik, AspectGivesClipHeightAndBarOffset) {
    CRolikInterfaceMenu* overlay = InstallOverlay();
    ASSERT_NE(overlay, nullptr);
    struct SCase {
        const char* size;
        int height;
        float offset;
        bool warned;
    };
    // The height is 1024 * Height / Width and the offset is half of what it has over 512: 576
    // gives 32, 448 gives -32. A missing, zero or negative size falls back to 512 and 0 silently,
    // since it is still a readable number. 1e39 and -1e999 do not fit a float, so they fall back
    // with a warning.
    const SCase cases[] = {{"", 512, 0.0f, false},
                           {"Width=\"1280\" Height=\"720\"", 576, 32.0f, false},
                           {"Width=\"1024\" Height=\"448\"", 448, -32.0f, false},
                           {"Width=\"0\" Height=\"720\"", 512, 0.0f, false},
                           {"Width=\"1280\" Height=\"-1\"", 512, 0.0f, false},
                           {"Width=\"1280\"", 512, 0.0f, false},
                           {"Width=\"1e39\" Height=\"720\"", 512, 0.0f, true},
                           {"Width=\"1280\" Height=\"-1e999\"", 512, 0.0f, true}};
    for (const SCase& c : cases) {
        // A fresh capture for each case keeps a warning of one case from counting for the next.
        kvrcore::CDebugCapture log;
        auto rolik = Prepared(Description(c.size));
        ASSERT_NE(rolik->GetVideo(), nullptr) << c.size;
        EXPECT_EQ(rolik->GetVideo()->GetHeight(), c.height) << c.size;
        // The offset reaches the overlay in Start(); preparing alone is not what this test relies
        // on.
        rolik->Start();
        EXPECT_FLOAT_EQ(overlay->GetBarOffset(), c.offset) << c.size;
        bool warned = false;
        for (const auto& r : log.Records()) warned |= r.mark == kvrcore::EDebugMark::Warning;
        EXPECT_EQ(warned, c.warned) << c.size;
    }
}

TEST_F(Rolik, BadDescriptionsAndClips) {
    // Clip errors go to the video log, which is separate from the log that takes the warnings
    // about the description.
    kvrcore::CDebugCapture videoLog(kvrvideo::VideoLog());
    // Not readable, or no Rolik root: 0 and not loaded.
    for (const char* text : {"", "<Rolik>", "<Other><Video/></Other>"}) {
        auto rolik = Prepared(text, 0);
        EXPECT_FALSE(rolik->IsLoaded()) << text;
        // A cut-scene that did not load reports itself finished without having been started, so
        // code waiting for its end is not held up.
        EXPECT_TRUE(rolik->IsFinished()) << text;
    }
    CBaseRolik missing(env.core.get(), L"m", L"nowhere.xml");
    EXPECT_EQ(missing.Prepare(3), 0);

    // A clip too large, too small, missing or broken: read, but no video, the reason in the video log, finished.
    InstallOverlay();
    // This file exists but holds no clip, while gone.mkv is never added. The two cases must give
    // different reasons.
    Add(L"Data\\Roliki\\Video\\broken.mkv", std::string("not a clip at all"));
    struct SCase {
        std::string text;
        const wchar_t* reason;
    };
    // With the width scaled to 1024, the first size asks for about 1e33 rows, the second for far
    // less than one, and the third for 1024 * 64.5 = 66048. All three are finite numbers, so the
    // size itself is refused and not the reading of it.
    const SCase cases[] = {
        {Description("Width=\"1\" Height=\"1e30\""), L"is not supported"},
        {Description("Width=\"1e30\" Height=\"1\""), L"is not supported"},
        {Description("Width=\"1\" Height=\"64.5\""), L"is not supported"},
        {"<Rolik><Video Name=\"cut\"/></Rolik>", L"no clip file"},
        {"<Rolik><Video File=\"Data\\Roliki\\Video\\gone.mkv\"/></Rolik>", L"file not found"},
        {"<Rolik><Video File=\"Data\\Roliki\\Video\\broken.mkv\"/></Rolik>", L"Open video"}};
    for (const SCase& c : cases) {
        videoLog.Clear();
        auto rolik = Prepared(c.text);
        // IsLoaded() speaks for the description only. A clip that cannot be opened leaves it true,
        // and the missing video has to be asked for separately.
        EXPECT_TRUE(rolik->IsLoaded()) << c.text;
        EXPECT_EQ(rolik->GetVideo(), nullptr) << c.text;
        bool logged = false;
        for (const auto& r : videoLog.Records())
            logged |= r.mark == kvrcore::EDebugMark::Error && r.text.find(c.reason) != std::wstring::npos;
        EXPECT_TRUE(logged) << c.text;
        rolik->Start();
        Step(*rolik, 0.1f);
        // The overlay is installed in this test, so the cut-scene is finished because it has no
        // clip and not because it has no overlay.
        EXPECT_TRUE(rolik->IsFinished()) << c.text;
        EXPECT_EQ(State(L"Voice"), kvrgame::SOUND_STOPPED);
    }
    // A time that is not a number counts as absent.
    kvrcore::CDebugCapture log;
    // Both values are beyond the range of a float. The end time keeps its default of 1000, and
    // Time1, with no earlier text to take a value from, stays 0, while the readable Time2 is still
    // used.
    auto rolik = Prepared(Description("", "<TimeEnd Value=\"1e40\"/><Text Key=\"first\" Time1=\"-1e40\" Time2=\"2\"/>"));
    EXPECT_EQ(rolik->GetEndTime(), 1000.0f);
    EXPECT_EQ(rolik->GetSubtitles().at(0).from, 0.0f);
    EXPECT_EQ(rolik->GetSubtitles().at(0).to, 2.0f);
    EXPECT_TRUE(log.Has(L"Rolik cut.xml: Value of TimeEnd is not a number.", kvrcore::EDebugMark::Warning));
}

TEST_F(Rolik, FailedReloadLeavesItNotLoaded) {
    // The first load has to succeed so that there is a video for the failed reload to drop.
    auto rolik = Prepared(Description(""));
    ASSERT_NE(rolik->GetVideo(), nullptr);
    kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Roliki\\cut.xml");
    EXPECT_EQ(rolik->Prepare(3), 0);
    EXPECT_FALSE(rolik->IsLoaded()) << "the next play prepares (and logs) again";
    EXPECT_EQ(rolik->GetVideo(), nullptr);
}

// A subtitle from 2 to 5 s fades in and out over half a second; a later overlapping one wins.
TEST_F(Rolik, SubtitlesFadeInAndOut) {
    CRolikInterfaceMenu* overlay = InstallOverlay();
    ASSERT_NE(overlay, nullptr);
    auto rolik = Prepared(Description("", "<Text Key=\"first\" Time1=\"2\" Time2=\"5\"/>"
                                          "<Text Key=\"second\" Time1=\"3\" Time2=\"4\"/>"));
    rolik->Start();
    struct SCase {
        float time;
        const wchar_t* text;
        float alpha;
    };
    // Alpha is the smaller of the time since the start and the time to the end, divided by 0.5 and
    // capped at 1: at 4.75 the first text has 0.25 s left, giving 0.5. Both end points show no
    // text. An alpha of -1 marks a case where it is not checked. The times must rise, since one
    // cut-scene runs through all cases.
    const SCase cases[] = {{0.0f, L"", -1},          {2.0f, L"", -1},          {2.25f, L"First line", 0.5f},
                           {2.5f, L"First line", 1}, {3.25f, L"Second line", 0.5f}, {3.75f, L"Second line", 0.5f},
                           {4.25f, L"First line", 1}, {4.75f, L"First line", 0.5f}, {5.0f, L"", -1}};
    for (const SCase& c : cases) {
        RunTo(*rolik, c.time, 0.25f);
        // The exact comparison works because steps of 0.25 add up without rounding in binary.
        ASSERT_EQ(rolik->GetTime(), c.time);
        EXPECT_EQ(overlay->GetSubtitle()->GetText(), c.text) << c.time;
        if (c.alpha >= 0) {
            EXPECT_FLOAT_EQ(overlay->GetSubtitle()->GetAlpha(), c.alpha) << c.time;
        }
    }
    EXPECT_EQ(rolik->GetCurrentSubtitle(), -1);
}

TEST_F(Rolik, FirstUpdateStartsClipAndTracks) {
    InstallOverlay();
    for (int loop : {0, 1}) {
        // The sound manager outlives the pass, and Music is still playing when the first one ends.
        // Without these stops the second pass would not begin from silent tracks.
        sound.Stop(L"Voice", 0.0f);
        sound.Stop(L"Music", 0.0f);
        auto rolik = Prepared(Description("", "<Sound Name=\"Voice\"/><Music Name=\"Music\"/><Loop Value=\"" +
                                                  std::to_string(loop) + "\"/>"));
        rolik->Start();
        // Start() alone leaves the playback state at -1 and the tracks silent; the first update
        // starts them and sets it to 1.
        EXPECT_EQ(rolik->GetPlaybackState(), -1);
        EXPECT_EQ(State(L"Voice"), kvrgame::SOUND_STOPPED);
        Step(*rolik, 0.5f);
        EXPECT_EQ(rolik->GetPlaybackState(), 1);
        EXPECT_EQ(rolik->GetTime(), 0.0f) << "the first update counts 0 s";
        EXPECT_TRUE(rolik->GetVideo()->IsPlaying());
        EXPECT_EQ(rolik->GetVideo()->IsLooping(), loop == 1);
        // The clip itself runs mute, and what is heard comes from the Sound and Music tracks.
        EXPECT_EQ(rolik->GetVideo()->GetVolume(), 0.0f);
        EXPECT_EQ(State(L"Voice"), kvrgame::SOUND_PLAYING);
        EXPECT_EQ(State(L"Music"), kvrgame::SOUND_PLAYING);
        // The 3 s voice loops as its table says only with a looping cut-scene.
        RunTo(*rolik, 4.0f);
        EXPECT_EQ(State(L"Voice"), loop ? kvrgame::SOUND_PLAYING : kvrgame::SOUND_STOPPED) << loop;
        EXPECT_FALSE(rolik->IsFinished()) << "no click: it plays on";
        EXPECT_EQ(State(L"Music"), kvrgame::SOUND_PLAYING);
    }
}

// End time 10: the darkening starts once 10 - 1 - 0.2 s have passed; finished once it is over.
TEST_F(Rolik, EndTimeStartsTheDarkening) {
    CRolikInterfaceMenu* overlay = InstallOverlay();
    auto rolik = Prepared(Description("", "<TimeEnd Value=\"10\"/>"));
    rolik->Start();
    // The threshold is 8.8 s: 8.75 is still before it, and the next step of 0.0625 reaches 8.8125.
    // These steps are exact in binary, so the frame cannot shift by rounding.
    RunTo(*rolik, 8.75f, 0.0625f);
    EXPECT_FALSE(overlay->IsFading());
    Step(*rolik, 0.0625f);
    EXPECT_TRUE(overlay->IsFading()) << rolik->GetTime();
    int frames = 0;
    // The limit of 100 frames turns a darkening that never ends into a failed check instead of a
    // hanging test.
    while (!rolik->IsFinished() && frames < 100) {
        Step(*rolik, 0.0625f);
        ++frames;
    }
    // Sixteen steps make exactly 1 s, which does not yet count as done; the seventeenth makes
    // 1.0625 s.
    EXPECT_EQ(frames, 17) << "just over a second";
}

// Without an end time only the skip button ends it; the skip stops the clip and the tracks with a fade.
TEST_F(Rolik, SkipStopsClipAndTracks) {
    CRolikInterfaceMenu* overlay = InstallOverlay();
    auto rolik = Prepared(Description("", "<Sound Name=\"Voice\"/><Music Name=\"Music\"/>"));
    rolik->Start();
    // The pointer is set by hand so that the check after the click can see the skip clear it.
    g_activeRolik = rolik.get();
    RunTo(*rolik, 20.0f, 0.5f);
    EXPECT_FALSE(overlay->IsFading());
    EXPECT_EQ(State(L"Music"), kvrgame::SOUND_PLAYING);
    Click(939, 740);
    Step(*rolik, 0.1f);
    EXPECT_TRUE(overlay->IsFading());
    EXPECT_EQ(g_activeRolik, nullptr);
    EXPECT_EQ(rolik->GetVideo()->GetState(), kvrgame::CVideoObject3D::STATE_STOPPING);
    EXPECT_EQ(State(L"Music"), kvrgame::SOUND_FADING_OR_PAUSED);
    NoInput();
    int frames = 0;
    while (!rolik->IsFinished() && frames < 100) {
        Step(*rolik, 0.125f);
        ++frames;
    }
    // Eight steps of 0.125 s make exactly 1 s, which is not enough, so the ninth ends it. By then
    // the track and the clip have finished their own fades.
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(State(L"Music"), kvrgame::SOUND_STOPPED);
    EXPECT_EQ(rolik->GetVideo()->GetState(), kvrgame::CVideoObject3D::STATE_IDLE);
}

TEST_F(Rolik, WithoutOverlayItIsFinished) {
    auto rolik = Prepared(Description(""));
    // The clip is there, so the missing overlay alone must make it finished: without one there is
    // no skip button and no darkening to end it.
    ASSERT_NE(rolik->GetVideo(), nullptr);
    rolik->Start();
    Step(*rolik, 0.1f);
    EXPECT_TRUE(rolik->IsFinished());
}

TEST_F(Rolik, SeenListTakesTheFileOnce) {
    g_profile.seenCutScenes = {L"other.xml"};
    auto rolik = Prepared(Description(""));
    rolik->Start();
    rolik->Start();
    // Names are compared with regard to case, so Cut.xml is a second entry. This cut-scene is
    // never prepared, which shows that Start() records the file even when nothing was loaded.
    CBaseRolik upper(env.core.get(), L"Cut", L"Cut.xml");
    upper.Start();
    EXPECT_EQ(g_profile.seenCutScenes, (std::vector<std::wstring>{L"other.xml", L"cut.xml", L"Cut.xml"}));
}

TEST_F(Rolik, PauseStopAndResume) {
    auto rolik = Prepared(Description("", "<Sound Name=\"Voice\"/><Music Name=\"Music\"/>"));
    rolik->Start();
    Step(*rolik, 0.1f);
    rolik->GetVideo()->Pause();
    sound.PauseSound(L"Voice");
    sound.PauseSound(L"Music");
    // One call resumes the clip and both tracks, each of which was paused separately above.
    rolik->UnPause();
    EXPECT_FALSE(rolik->GetVideo()->IsPaused());
    EXPECT_EQ(State(L"Voice"), kvrgame::SOUND_PLAYING);
    EXPECT_EQ(State(L"Music"), kvrgame::SOUND_PLAYING);
    // With 0 only the clip stops, and at once; the tracks play on until the call with 1 fades them
    // out.
    rolik->StopRolik(0);
    EXPECT_EQ(rolik->GetVideo()->GetState(), kvrgame::CVideoObject3D::STATE_IDLE);
    EXPECT_EQ(State(L"Voice"), kvrgame::SOUND_PLAYING);
    rolik->StopRolik(1);
    EXPECT_EQ(State(L"Voice"), kvrgame::SOUND_FADING_OR_PAUSED);
    // The state before this is shared by paused and fading tracks. Moving the clock past the fade
    // tells them apart, since only a fading track comes to a stop.
    now += 1.1;
    EXPECT_EQ(State(L"Voice"), kvrgame::SOUND_STOPPED);
}

// The frame as drawn: the panels, the picture between them, the darkening; without the darkening at black
// end 0.
TEST_F(Rolik, DrawnFrame) {
    CRolikInterfaceMenu* overlay = InstallOverlay();
    for (int blackEnd : {1, 0}) {
        auto rolik = Prepared(Description("Width=\"1280\" Height=\"720\"",
                                          "<BlackEnd Value=\"" + std::to_string(blackEnd) + "\"/>"));
        std::vector<uint32_t> px = Draw([&] { rolik->Render(); });
        EXPECT_EQ(At(px, 512, 300), 0xFF808080u) << "nothing before the first update";
        rolik->Start();
        Step(*rolik, 0.05f);
        px = Draw([&] { rolik->Render(); });
        ASSERT_FALSE(px.empty());
        // The 1024 x 576 picture between panels moved 32 apart: blue above its middle, grey 64 below.
        EXPECT_EQ(BarBottom(px), 96);
        EXPECT_EQ(BarTop(px), 672);
        // The picture fills rows 96 to 671 with its middle at 384, so row 200 lies in the blue
        // half and row 600 in the grey one.
        EXPECT_EQ(At(px, 512, 200), 0xFF0000FFu);
        EXPECT_EQ(At(px, 512, 600), 0xFF404040u);
        // Half-way through the closing darkening.
        overlay->StartFade();
        overlay->SetLevel(0.5f);
        px = Draw([&] { rolik->Render(); }, blackEnd ? "cutscene_frame.png" : nullptr);
        const int blue = static_cast<int>(At(px, 512, 200) & 0xFF);
        // Half darkening takes the blue from 255 to about 128. With black end 0 the overlay is
        // fading just the same, but the picture must keep its full blue.
        EXPECT_NEAR(blue, blackEnd ? 128 : 255, 3) << blackEnd;
        EXPECT_EQ(overlay->GetLevel(), 0.5f) << "the level is restored after the draw";
    }
}

} // namespace
