// Camera moves: the mode 2 queue, timings, clamps, the overlay and the camera objects.
#include "KVRGame/StaticObject3D.h"
#include "unit/Levels/BackModeUtil.h"

using namespace backtest;
using namespace backtest::code;

namespace {

class BackCamera : public CModeTest {
protected:
    // Goes through RunAction and so through the mode queue, unlike the tests that call
    // StartCameraMove directly. Zeros for zoom and scale ask for the defaults, and endList names
    // the list to run on arrival.
    void Move(const wchar_t* kind, const wchar_t* target = L"", float zoom = 0, float scale = 0, float speed = 0,
              int flag = 0, const wchar_t* endList = L"") {
        SActionInfo a = Action(kRun, kCameraMove, kind, target);
        a.par3 = endList;
        a.par_f1 = zoom;
        a.par_f2 = scale;
        a.par_f3 = speed;
        a.par_i1 = flag;
        back.RunAction(a, 0);
    }
    // Updates in steps of dt until the camera reaches the state; the time it took.
    float RunUntil(int state, float dt = 0.05f) {
        float t = 0.0f;
        // The limit of ten seconds ends the loop when the state is not reached; the time returned
        // then fails the caller's check.
        while (back.cameraState != state && t < 10.0f) {
            back.UpdateCamera(dt, 0);
            t += dt;
        }
        return t;
    }
};

} // namespace

TEST_F(BackCamera, ScriptedMoveZoomsInHalfASecondAndBackInOne) {
    back.List(L"arrived");
    Move(L"start", L"S_Key", 0, 0, 1, 0, L"arrived");
    EXPECT_EQ(back.GetActiveMode(), 2);
    EXPECT_EQ(back.cameraState, 1);
    EXPECT_FLOAT_EQ(back.zoomParam, 2.0f);
    EXPECT_FLOAT_EQ(back.overlayScaleParam, 2.0f);
    // The tolerance is just over half a step of 0.05, so the move must take exactly ten steps; one
    // more or less would fail.
    EXPECT_NEAR(RunUntil(2), 0.5f, 0.026f);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"event arrived 0"}));
    // The mode ends on arrival although the camera stays zoomed in (state 2), so the script can go
    // on in the close view until it asks for "end".
    EXPECT_TRUE(back.IsIdle());
    EXPECT_FLOAT_EQ(back.cameraTransform.m[0], 2.0f);
    EXPECT_FLOAT_EQ(back.cameraTransform.m[10], 2.0f);
    Move(L"end");
    EXPECT_EQ(back.cameraState, 3);
    EXPECT_NEAR(RunUntil(0), 1.0f, 0.026f);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_FLOAT_EQ(back.cameraTransform.m[0], 1.0f);
    // Back at rest the scale is 1 and no shift is left over from the move.
    EXPECT_FLOAT_EQ(back.cameraTransform.m[12], 0.0f);
}

TEST_F(BackCamera, OddZoomsAndSpeedsStillArrive) {
    struct SCase {
        float zoom;
        float speed;
        float zoomParam;
        float inTime;
    };
    // A negative zoom counts as none (2); a speed of 0 or below as 1; zoom 1 doubles the step.
    for (const SCase c : {SCase{0, 1, 2, 0.5f}, SCase{-3, 1, 2, 0.5f}, SCase{2, -1, 2, 0.5f}, SCase{1, 1, 1, 0.25f},
                          SCase{4, 2, 4, 0.25f}}) {
        const Vec3f target(0, 0, 0);
        ASSERT_TRUE(back.StartCameraMove(&target, c.zoom, 0, c.speed, 0)) << c.zoom;
        EXPECT_FLOAT_EQ(back.zoomParam, c.zoomParam);
        float t = 0.0f;
        while (back.cameraState == 1 && t < 10.0f) {
            back.UpdateCamera(0.05f, 1);
            t += 0.05f;
        }
        // Half a second is the base time: speed 2 halves it to 0.25, and so does the doubled step
        // of zoom 1.
        EXPECT_NEAR(t, c.inTime, 0.026f) << c.zoom << " " << c.speed;
        // Each row has to start from rest, since a start during a move is refused.
        back.ResetCamera();
    }
}

TEST_F(BackCamera, TargetsAreClampedAndTheOverlayTakesWhatIsCutOff) {
    kvrgame::CStaticObject3D overlay(env.core.get());
    back.cameraOverlay = &overlay;
    const Vec3f far(800, 30, -400);
    ASSERT_TRUE(back.StartCameraMove(&far, 2, 0, 1, 1));
    // The wanted point (800, 30, -400) is cut to 512 in x and -284 in z, and its height is
    // dropped.
    EXPECT_FLOAT_EQ(back.positionTarget.x, 512.0f);
    EXPECT_FLOAT_EQ(back.positionTarget.y, 0.0f);
    EXPECT_FLOAT_EQ(back.positionTarget.z, -284.0f);
    EXPECT_FALSE(back.StartCameraMove(&far, 2, 0, 1, 1)) << "one move at a time";
    // One step of 0.5 seconds covers the whole move at zoom 2 and speed 1, so the end values can
    // be checked right away.
    back.UpdateCamera(0.5f, 1);
    ASSERT_EQ(back.cameraState, 2);
    // Zoom 2 halves the x target from 512 to 256. Half of -284 would be -142, but z stops at -135.
    EXPECT_FLOAT_EQ(back.cameraPosition.x, 256.0f);
    EXPECT_FLOAT_EQ(back.overlayOffset.x, 512.0f);
    EXPECT_FLOAT_EQ(back.cameraPosition.z, -135.0f);
    EXPECT_FLOAT_EQ(back.overlayOffset.z, -298.0f);
    EXPECT_FLOAT_EQ(back.overlayOffset.y, 245.0f);
    EXPECT_FLOAT_EQ(overlay.GetPosition3D().x, 512.0f);
    // The shift is the negated camera position times the zoom: -256 * 2 = -512, and 135 * 2 = 270
    // for z.
    EXPECT_FLOAT_EQ(back.cameraTransform.m[12], -512.0f);
    EXPECT_FLOAT_EQ(back.cameraTransform.m[14], 270.0f);
    EXPECT_FLOAT_EQ(overlay.GetScale().x, 2.0f);
    // The overlay is a local and dies before the fixture's scene, so the scene must not keep the
    // pointer.
    back.cameraOverlay = nullptr;
}

TEST_F(BackCamera, ARegionPictureLiesFiftyFurtherBack) {
    CListBack level(env.core.get());
    back.parent = &level;
    const Vec3f target(0, 0, 0);
    back.StartCameraMove(&target, 2, 0, 1, 0);
    back.UpdateCamera(0.5f, 1);
    // The target is the origin, so the move itself adds no shift and the 50 comes from having a
    // parent.
    EXPECT_FLOAT_EQ(back.cameraTransform.m[14], 50.0f);
    back.parent = nullptr;
}

TEST_F(BackCamera, MovesToUnknownObjectsStartNothingAndEndTheirMode) {
    back.List(L"arrived");
    EXPECT_FALSE(back.StartCameraMoveToObject(L"Nothing", 2, 0, 1, 0));
    // The script queues mode 2 before the target is known to exist. The failed start has to take
    // the mode and its entry out again, or the scene would stay busy waiting for a camera that
    // does not move.
    Move(L"start", L"Nothing", 2, 0, 1, 0, L"arrived");
    EXPECT_EQ(back.cameraState, 0);
    EXPECT_TRUE(back.IsIdle());
    EXPECT_TRUE(back.cameraMoves.empty());
    // A return without a move in, and an unknown kind, queue nothing that could wait.
    Move(L"end");
    Move(L"sideways");
    EXPECT_TRUE(back.IsIdle());
    // The trigger name finds the object too.
    EXPECT_TRUE(back.StartCameraMoveToObject(L"T_4", 2, 0, 1, 0));
}

TEST_F(BackCamera, ScriptedMovesDrawNoOverlay) {
    kvrgame::CStaticObject3D overlay(env.core.get());
    back.cameraOverlay = &overlay;
    // The last argument asks for the overlay, as in the direct calls, but a scripted move leaves
    // overlayFlag at 0.
    Move(L"start", L"S_Door", 2, 0, 1, 1);
    EXPECT_EQ(back.cameraState, 1);
    EXPECT_EQ(back.overlayFlag, 0);
    back.cameraOverlay = nullptr;
}

TEST_F(BackCamera, TheReturnEmptiesTheAlphaListSoASecondMoveHidesNothing) {
    back.SetListAlpha(L"object", L"", L"S_Door");
    SBackRenderObject& door = back.entries[2];
    EXPECT_EQ(door.object->GetAlpha(), 0.0f);
    // Set back by hand, so that a later write by the second move would show as a change from 1.
    door.object->SetAlpha(1.0f);
    Move(L"start", L"S_Key");
    RunUntil(2);
    Move(L"end");
    RunUntil(0);
    EXPECT_TRUE(back.alphaList.empty());
    Move(L"start", L"S_Key");
    RunUntil(2);
    EXPECT_EQ(door.object->GetAlpha(), 1.0f);
}

TEST_F(BackCamera, EndTwoResetsAtOnce) {
    back.List(L"P");
    Move(L"start", L"S_Key");
    // After 0.1 of 0.5 seconds the camera is still on its way in, so "end2" has to break off a
    // running move.
    back.UpdateCamera(0.1f, 0);
    Move(L"end2");
    EXPECT_EQ(back.cameraState, 0);
    EXPECT_TRUE(back.cameraMoves.empty());
    EXPECT_TRUE(back.IsIdle());
    EXPECT_FLOAT_EQ(back.cameraTransform.m[0], 1.0f);
    EXPECT_FLOAT_EQ(back.zoomParam, 1.0f);
    // With another mode in front the reset leaves that mode alone.
    back.pauseQueue.push_back({L"P", 1.0f});
    back.QueueMode(3, 0);
    Move(L"end2");
    EXPECT_EQ(back.GetActiveMode(), 3);
}

TEST_F(BackCamera, ForcedFinishOfCameraPauseAndItemWindow) {
    for (const wchar_t* n : {L"moved", L"paused"}) back.List(n);
    back.lists[L"moved"].actions.push_back(Action(0, 1, L"moved-action"));
    back.lists[L"paused"].actions.push_back(Action(0, 1, L"paused-action"));
    Move(L"start", L"S_Key", 0, 0, 0, 0, L"moved");
    // Switched on only after Move, which has to be executed for the camera mode to be queued. From
    // here on the end lists just log their actions.
    back.recordActions = true;
    back.pauseQueue.push_back({L"paused", 5.0f});
    back.QueueMode(3, 0);
    back.itemWindowQueue.push_back(L"Key");
    back.QueueMode(6, 0);
    // Three modes are waiting, but only one counts as busy.
    EXPECT_EQ(back.busyCount, 1);
    // One call empties the whole queue, not just the mode in front. The camera's end list runs in
    // phase 2, so delays in it would not be queued again.
    back.FinishMode(1);
    // The camera's end list runs at once; the pause's list does not run.
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"act moved-action 2", L"event moved 2"}));
    EXPECT_TRUE(back.IsIdle());
    EXPECT_EQ(back.inputBlockCount, 0);
    EXPECT_TRUE(back.pauseQueue.empty());
    EXPECT_TRUE(back.itemWindowQueue.empty());
    EXPECT_TRUE(back.cameraMoves.empty());
}
