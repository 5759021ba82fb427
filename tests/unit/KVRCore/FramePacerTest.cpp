// Frame pacing on a scripted clock: without vertical sync each frame is stretched to one display refresh,
// with it (or switched off) the loop never sleeps.
#include <gtest/gtest.h>

#include <vector>

#include "KVRCore/FramePacer.h"

namespace {

struct SPacerRig {
    double now = 0.0;
    std::vector<double> sleeps;
    kvrcore::CFramePacer pacer{[this] { return now; }, [this](double s) {
                                   sleeps.push_back(s);
                                   now += s;
                               }};
};

TEST(FramePacer, SleepsOutTheRestOfEachRefreshWithoutVSync) {
    SPacerRig rig;
    rig.pacer.Setup(false, 50); // 20 ms a frame
    EXPECT_DOUBLE_EQ(rig.pacer.EndFrame(), 0.0); // the first frame has nothing to wait for
    const struct {
        double work;  // seconds the frame took
        double sleep; // what the pacer must sleep
    } frames[] = {{0.005, 0.015}, {0.020, 0.0}, {0.031, 0.0}, {0.0, 0.020}};
    for (const auto& f : frames) {
        rig.now += f.work;
        EXPECT_NEAR(rig.pacer.EndFrame(), f.sleep, 1e-12) << f.work;
    }
    EXPECT_EQ(rig.sleeps.size(), 2u);
}

TEST(FramePacer, NeverSleepsWithVSyncOrWhenSwitchedOff) {
    SPacerRig rig;
    rig.pacer.Setup(true, 60);
    for (int i = 0; i < 3; ++i) rig.pacer.EndFrame();
    rig.pacer.Setup(false, 0); // unknown rate: 60 Hz
    EXPECT_NEAR(rig.pacer.GetPeriod(), 1.0 / 60.0, 1e-12);
    rig.pacer.SetEnabled(false);
    for (int i = 0; i < 3; ++i) rig.pacer.EndFrame();
    EXPECT_TRUE(rig.sleeps.empty());
    EXPECT_FALSE(rig.pacer.IsSleeping());
}

} // namespace
