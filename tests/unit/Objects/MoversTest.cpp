// The cursor move queue and the point-path mover.
#include <cmath>

#include "ObjectsEnv.h"
#include "KVRGame/MouseCursor.h"
#include "Objects/MoveQueue.h"
#include "Objects/MultiPointsInterpolator.h"

using namespace fxtest;

TEST(MoveQueue, EasedMovesAtSpeedOneAndTwo) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    kvrgame::CMouseCursor cursor(env.core.get());
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        // Both passes share the cursor, so it goes back to the origin before each. The flag 1
        // matches the one used to read the position below.
        cursor.SetPosition3D({0, 0, 0}, 1);
        CMoveQueue q;
        q.SetSpeed(speed);
        // Kind 0 is a move to the point (100, 0, 50).
        q.Push(CMoveQueue::SMove(0, 100, 0, 50));
        float t = 0;
        float lastX = 0;
        // The count drops to 0 when the move ends. The limit of 2 s keeps a move that never ends
        // from hanging the test.
        while (q.GetCount() > 0 && t < 2) {
            q.Update(0.01f, &cursor);
            t += 0.01f;
            const Vec3f p = cursor.GetPosition3D(1);
            EXPECT_GE(p.x, lastX - 1e-3f) << "never back";
            lastX = p.x;
            // The sample may lie up to 0.005 s from half time. At speed 1 even a straight line
            // would then be 2 units off, and an eased curve is steeper in the middle, hence the
            // tolerance of 6.
            if (std::fabs(t - 0.125f / speed) < 0.005f) { EXPECT_NEAR(p.x, 50.0f, 6.0f) << "half way at half time"; }
        }
        // A move takes 0.25 s at speed 1 and 0.125 s at speed 2. The latter needs 13 steps of 0.01
        // s, so t overshoots to 0.13, within the allowed step.
        EXPECT_NEAR(t, 0.25f / speed, 0.011f);
        const Vec3f p = cursor.GetPosition3D(1);
        EXPECT_NEAR(p.x, 100.0f, 0.01f);
        EXPECT_NEAR(p.z, 50.0f, 0.01f);
    }
}

TEST(MoveQueue, SignalsEmptyQueuesAndNoCursor) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    kvrgame::CMouseCursor cursor(env.core.get());
    CMoveQueue q, other;
    // Kind 1 is the signal, which moves nothing and only raises the shared flag.
    q.Push(CMoveQueue::SMove(1, 0, 0, 0));
    q.Push(CMoveQueue::SMove(7, 0, 0, 0)); // an unknown kind waits for ever
    q.Update(0.01f, nullptr);
    EXPECT_EQ(q.GetCount(), 2u) << "nothing happens without a cursor";
    EXPECT_FALSE(CMoveQueue::IsFinished());
    q.Update(0.01f, &cursor);
    EXPECT_TRUE(CMoveQueue::IsFinished()) << "the signal sets the flag";
    EXPECT_TRUE(other.IsFinished()) << "one flag for every queue";
    q.Update(0.01f, &cursor);
    EXPECT_FALSE(CMoveQueue::IsFinished()) << "for one update only";
    // The signal is gone and the unknown kind still stands at the head, so entries behind such a
    // kind would never be reached.
    EXPECT_EQ(q.GetCount(), 1u);
    CMoveQueue::SetFinished(true);
    CMoveQueue empty;
    // Set once more after empty is built, so that the cleared flag must come from Update and not
    // from the constructor.
    CMoveQueue::SetFinished(true);
    empty.Update(0.01f, &cursor);
    EXPECT_FALSE(CMoveQueue::IsFinished()) << "an empty queue only clears the flag";
    EXPECT_FLOAT_EQ(CMoveQueue::CosEase(0.5f), 0.5f);
    // The curve has to reach exactly 1, or a move would stop short of its target.
    EXPECT_FLOAT_EQ(CMoveQueue::CosEase(1.0f), 1.0f);
    // Odd frame times never hang or break the queue.
    CMoveQueue odd;
    odd.Push(CMoveQueue::SMove(0, 10, 0, 10));
    // A NaN added to a timer would make every later comparison false, so the move would never end.
    // The huge step that follows has to finish it.
    odd.Update(std::nanf(""), &cursor);
    odd.Update(1e30f, &cursor);
    EXPECT_EQ(odd.GetCount(), 0u);
    odd.Clear();
}

TEST(MultiPointsInterpolator, ThreePointsForwardBackAndLoop) {
    MultiPointsInterpolator m;
    // Before SetPoints there is no segment, shown by -1, and Update must do nothing.
    EXPECT_EQ(m.GetSegment(), -1);
    m.Update(1.0f);
    m.SetPoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 20}});
    EXPECT_EQ(m.GetPosition(), (Vec3f{0, 0, 0}));
    m.Update(0.5f);
    EXPECT_EQ(m.GetPosition(), (Vec3f{0, 0, 0})) << "state 0 waits";
    m.PlayForward();
    struct SStep {
        float dt;
        Vec3f at;
        int state;
    };
    // At speed 1 each segment takes 1 s whatever its length, so half a second covers 5 units on
    // the first and 10 on the second. State 2 means moving forward, and state 1 means standing at
    // the last point, where further time changes nothing.
    const std::vector<SStep> forward = {{0.5f, {5, 0, 0}, 2}, {0.5f, {10, 0, 0}, 2}, {0.5f, {10, 0, 10}, 2},
                                        {0.25f, {10, 0, 15}, 2}, {0.25f, {10, 0, 20}, 1}, {1.0f, {10, 0, 20}, 1}};
    for (const SStep& s : forward) {
        m.Update(s.dt);
        EXPECT_EQ(m.GetState(), s.state);
        EXPECT_NEAR(m.GetPosition().x, s.at.x, 1e-4f);
        EXPECT_NEAR(m.GetPosition().z, s.at.z, 1e-4f);
    }
    // Play from the end comes back along the path (no jump), then turns again at the start.
    m.Play();
    EXPECT_EQ(m.GetState(), MultiPointsInterpolator::STATE_BACKWARD);
    m.Update(0.5f);
    EXPECT_NEAR(m.GetPosition().z, 10.0f, 1e-4f);
    EXPECT_NEAR(m.GetPosition().x, 10.0f, 1e-4f);
    // Two steps, so that the way back passes the middle point: z falls from 10 to 0, then x from
    // 10 to 5.
    m.Update(0.5f);
    m.Update(0.5f);
    EXPECT_NEAR(m.GetPosition().x, 5.0f, 1e-4f);
    m.Play();
    EXPECT_EQ(m.GetState(), MultiPointsInterpolator::STATE_BACKWARD) << "Play while moving backward keeps it";
    m.Update(0.5f);
    EXPECT_EQ(m.GetState(), MultiPointsInterpolator::STATE_FORWARD) << "looping: turned at the start";
    EXPECT_EQ(m.GetPosition(), (Vec3f{0, 0, 0}));
    m.SetSpeed(2.0f);
    // At speed 2, 0.25 s counts as 0.5 s, half of the first segment.
    m.Update(0.25f);
    EXPECT_NEAR(m.GetPosition().x, 5.0f, 1e-4f);
    m.Reset();
    EXPECT_EQ(m.GetState(), 0);
    EXPECT_EQ(m.GetPosition(), (Vec3f{0, 0, 0}));
    // These frame times come after Reset, in the waiting state, and have to pass without harm.
    for (float dt : {std::nanf(""), 1e30f, -5.0f}) m.Update(dt);

    MultiPointsInterpolator single;
    single.SetPoints({{3, 4, 5}});
    single.Play();
    // Play on a single point has no segment to run along. After 3.5 s the position must still be
    // the point itself.
    for (int i = 0; i < 5; ++i) single.Update(0.7f);
    EXPECT_EQ(single.GetPosition(), (Vec3f{3, 4, 5}));
}

TEST(MultiPointsInterpolator, LoadsThePointsOfAPointModel) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    kvrcore::SModelData path;
    path.name = L"Path";
    // The vertices are stored relative to this placement, so the first point, 0 along x, ends up
    // at (0, 0, 100).
    path.transform = Mat4f::Translation(0, 0, 100);
    kvrcore::SModelPart pts;
    pts.points = true;
    for (float x : {0.0f, 10.0f, 30.0f}) pts.vertices.push_back({x, 0, 0, 0xFFFFFFFF, 0, 0});
    path.parts.push_back(pts);
    ASSERT_TRUE(AddModels(L"path.KVRP", {path}));
    MultiPointsInterpolator m;
    ASSERT_EQ(m.Load(L"path.KVRP", L"Path", env.core.get()), 1);
    EXPECT_EQ(m.GetPointCount(), 3);
    EXPECT_EQ(m.GetPosition(), (Vec3f{0, 0, 100})) << "the stored placement applies";
    // Created after the successful Load, so it holds only what the failing one writes.
    kvrcore::CDebugCapture log;
    // The file exists but has no such model. Load returns 0 and must not clear the points before
    // it knows that the new ones can be read.
    EXPECT_EQ(m.Load(L"path.KVRP", L"Nope", env.core.get()), 0);
    EXPECT_TRUE(log.Has(L"Loading Nope from path.KVRP"));
    EXPECT_EQ(m.GetPointCount(), 3) << "the old points stay";
}
