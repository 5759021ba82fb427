/*
 * Runs the effect and ambient managers on the fixture's sound system and fake clock. A manager
 * starts sounds by name through the shared system, remembers the ones it started, and applies
 * pause, resume and stop to those alone. The tests read sound states from the system and the
 * remembered list from the manager; sounds that have ended leave that list at the next Update, not
 * by time alone.
 */
#include <gtest/gtest.h>

#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "SoundFixture.h"

using namespace soundtest;
using kvrgame::CGManagerAmbientSound;
using kvrgame::CGManagerSound;

namespace {

using ManagerTest = GameSoundTest;

TEST_F(ManagerTest, EffectsPlayWithVolumeAndForgetFinishedSounds) {
    CGManagerSound m(&sys);
    sys.SetChannelVolume(2, 0.5f);
    m.Play(L"Click", 0.5f, 0.0f, 1); // op 1
    m.Play(L"Nope", 1.0f, 0.0f, 1);  // unknown: not kept
    ASSERT_EQ(1u, m.GetSounds().size());
    // Manager volume 0.5 x channel volume 0.5, with the table volume at its default of 1.
    EXPECT_FLOAT_EQ(0.25f, sys.GetOutputVolume(L"Click")); // volume x channel
    now += 0.6;
    m.Update(); // op 0
    EXPECT_TRUE(m.GetSounds().empty());
    EXPECT_EQ(2, State(L"Click"));
}

TEST_F(ManagerTest, EffectsPauseResumeAndStopOnlyTheirOwn) {
    // Both managers work on the same system, so a pause that went through the system as a whole
    // would hold Door as well.
    CGManagerSound m(&sys), other(&sys);
    m.Play(L"Click", 1.0f, 0.0f, 1);
    other.Play(L"Door", 1.0f, 0.0f, 1);
    m.PauseAll(); // op 3
    EXPECT_TRUE(m.IsPaused());
    now += 5.0;
    EXPECT_EQ(1, State(L"Click"));
    EXPECT_EQ(2, State(L"Door"));  // not this manager's: ran out
    m.Play(L"Amb", 1.0f, 0.0f, 1); // started while paused: paused too
    EXPECT_EQ(1, State(L"Amb"));
    m.ResumeAll(); // op 4
    EXPECT_EQ(0, State(L"Click"));
    EXPECT_EQ(0, State(L"Amb"));

    // A stop with a fade keeps the sounds in the list until an Update after the fade. A stop at
    // once, further down, empties the list without an Update.
    m.StopAll(0.5f); // op 5 with a fade
    now += 0.25;
    EXPECT_EQ(1, State(L"Amb"));
    now += 0.3;
    m.Update();
    EXPECT_EQ(2, State(L"Amb"));
    EXPECT_TRUE(m.GetSounds().empty());

    m.Play(L"Amb", 1.0f, 0.0f, 1);
    m.StopAll(0.0f); // at once
    EXPECT_EQ(2, State(L"Amb"));
    EXPECT_TRUE(m.GetSounds().empty());
}

TEST_F(ManagerTest, EffectsStartLiftsAPause) {
    CGManagerSound m(&sys);
    m.Play(L"Amb", 1.0f, 0.0f, 1);
    m.PauseAll();
    m.Start(); // op 6
    EXPECT_FALSE(m.IsPaused());
    EXPECT_EQ(0, State(L"Amb"));
    m.Stop(L"Amb", 0.0f); // op 2
    EXPECT_EQ(2, State(L"Amb"));
}

TEST_F(ManagerTest, AmbientLoopsAndKeepsItsParameters) {
    CGManagerAmbientSound m(&sys);
    m.Play(L"Click", 0.5f, 0.0f, 1, 0.2f, 0.7f); // loop flag: loops though the table does not
    // With the flag at 0 the table decides, and Door has no Loop there. It ends after 0.5 s, while
    // Click is forced to loop and still sounds after 3 s.
    m.Play(L"Door", 1.0f, 0.0f, 0, 0.0f, 0.0f);  // table: once
    const auto* a = m.FindSound(L"Click");
    ASSERT_NE(nullptr, a);
    EXPECT_FLOAT_EQ(0.2f, a->param1);
    EXPECT_FLOAT_EQ(0.7f, a->param2);
    now += 3.0;
    m.Update(3.0f); // op 0
    EXPECT_EQ(0, State(L"Click"));
    EXPECT_EQ(2, State(L"Door"));
    EXPECT_EQ(nullptr, m.FindSound(L"Door"));
    EXPECT_FLOAT_EQ(0.5f, sys.GetOutputVolume(L"Click"));

    // Playing it again leaves it sounding (an ambient re-entered keeps going) and takes the new volume.
    now += 0.2;
    // The existing entry is reused, so the list stays at one sound.
    m.Play(L"Click", 1.0f, 0.0f, 1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, sys.GetOutputVolume(L"Click"));
    EXPECT_EQ(1u, m.GetSounds().size());
}

TEST_F(ManagerTest, AmbientStopSilenceAndPause) {
    CGManagerAmbientSound m(&sys);
    m.Play(L"Amb", 1.0f, 0.5f, 0, 0.0f, 0.0f); // table loop, with a fade-in
    // Exactly the length of the fade-in: a fade counts as finished at its end point, not only
    // after it.
    now += 0.5;
    EXPECT_EQ(0, State(L"Amb"));

    m.Stop(L"Amb", 1.0f); // op 3
    now += 0.5;
    EXPECT_EQ(1, State(L"Amb"));
    now += 0.6;
    m.Update(1.1f);
    EXPECT_EQ(2, State(L"Amb"));
    EXPECT_TRUE(m.GetSounds().empty());

    m.Play(L"Amb", 1.0f, 0.0f, 0, 0.0f, 0.0f);
    m.PauseAll(); // op 4
    EXPECT_EQ(1, State(L"Amb"));
    m.ResumeAll(); // op 5
    EXPECT_EQ(0, State(L"Amb"));

    m.Silence(1); // op 6: fade
    // Times are taken from kSilenceFade so the test holds for other fade lengths: half of it is
    // still fading, one and a half is over. Silence does not mute later plays, as the next Play
    // shows.
    now += CGManagerAmbientSound::kSilenceFade * 0.5;
    EXPECT_EQ(1, State(L"Amb"));
    now += CGManagerAmbientSound::kSilenceFade;
    EXPECT_EQ(2, State(L"Amb"));

    m.Play(L"Amb", 1.0f, 0.0f, 0, 0.0f, 0.0f);
    m.Silence(0); // op 6: at once
    EXPECT_EQ(2, State(L"Amb"));

    m.Play(L"Amb", 1.0f, 0.0f, 0, 0.0f, 0.0f);
    m.PauseAll();
    m.Start(); // op 7
    EXPECT_EQ(0, State(L"Amb"));
    m.StopAll(); // op 2
    EXPECT_EQ(2, State(L"Amb"));
    EXPECT_TRUE(m.GetSounds().empty());
}

// With a null system plays are not remembered, so the lists stay empty and the other calls have
// nothing to work on.
TEST(ManagerNoSystem, DoNothingWithoutASoundSystem) {
    CGManagerSound s(nullptr);
    CGManagerAmbientSound a(nullptr);
    s.Play(L"Click", 1.0f, 0.0f, 1);
    a.Play(L"Amb", 1.0f, 0.0f, 1, 0.0f, 0.0f);
    s.Update();
    a.Update(0.1f);
    s.StopAll(0.0f);
    a.Silence(1);
    EXPECT_TRUE(s.GetSounds().empty());
    EXPECT_TRUE(a.GetSounds().empty());
}

} // namespace
