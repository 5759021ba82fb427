/*
 * Checks the movement of a single particle and the pool that hands particles out. A particle's
 * Update turns acceleration or drag into velocity, then velocity into position. The pool takes
 * ownership of added particles, up to its capacity, and lends them out through a stack of free
 * ones.
 */
#include <gtest/gtest.h>

#include "Sparkwork/source/ParticleCollection.h"
#include "Sparkwork/source/ParticleTexture.h"

using namespace Sparkwork;
using V3 = kvrmath::Vec3<float>;

TEST(SparkworkParticle, MotionStepWithDrag) {
    CParticleTexture p;
    p.velocity = {3, 0, 4};
    // Drag is -velocity * speed * coefficient. The speed is 5, so x gets -3 * 5 * 0.1 = -1.5, and
    // 0.1 of that lowers the velocity to 2.85. The direction keeps the velocity from before the
    // drag and is not normalised.
    p.resistanceCoefficient = 0.1f;
    p.spin = 2.0f;
    p.angle = 0.5f;
    p.Update(0.1f, 0);
    EXPECT_FLOAT_EQ(p.resistance.x, -1.5f);
    EXPECT_FLOAT_EQ(p.resistance.z, -2.0f);
    EXPECT_FLOAT_EQ(p.velocity.x, 2.85f);
    EXPECT_FLOAT_EQ(p.velocity.z, 3.8f);
    EXPECT_FLOAT_EQ(p.position.x, 0.285f);
    EXPECT_FLOAT_EQ(p.position.z, 0.38f);
    EXPECT_EQ(p.direction, V3(3, 0, 4));
    EXPECT_FLOAT_EQ(p.angle, 0.7f);
    EXPECT_FLOAT_EQ(p.age, 0.1f);
}

TEST(SparkworkParticle, PlainStepWithoutDragAndDirectionAtRest) {
    CParticleTexture p;
    EXPECT_EQ(p.direction, V3(0, 0, 1)); // never moved
    p.acceleration = {0, -10, 0};
    p.velocity = {1, 0, 0};
    p.Update(0.5f, 0);
    EXPECT_EQ(p.velocity, V3(1, -5, 0));
    EXPECT_EQ(p.position, V3(0.5f, -2.5f, 0)); // moved with the new velocity
    EXPECT_EQ(p.direction, V3(1, 0, 0));

    CParticleTexture q;
    q.direction = {0, 0, -1};
    q.Update(0.1f, 0); // at rest: the previous direction stays
    EXPECT_EQ(q.direction, V3(0, 0, -1));
    EXPECT_EQ(q.Render(), 0);
}

TEST(SparkworkPool, PopsLastFreedFirst) {
    ParticleCollection pool(nullptr, 3);
    pool.Load();
    CParticle* made[3];
    // Adding also puts a particle on the free stack, so the last one added comes out first.
    for (auto& m : made) {
        ASSERT_EQ(pool.IsAddParticle(), 1);
        m = new CParticleTexture();
        pool.AddParticle(m);
    }
    EXPECT_EQ(pool.IsAddParticle(), 0);
    EXPECT_EQ(made[2]->index, 2);
    EXPECT_EQ(pool.PopFreeParticle(), made[2]);
    EXPECT_EQ(pool.PopFreeParticle(), made[1]);
    EXPECT_EQ(pool.PopFreeParticle(), made[0]);
    EXPECT_EQ(pool.PopFreeParticle(), nullptr);
    pool.PushFreeParticle(made[1]);
    EXPECT_EQ(pool.PopFreeParticle(), made[1]);
    EXPECT_EQ(pool.PopFreeParticle(), nullptr);
}

TEST(SparkworkPool, CountIsCapacityAndResizeEmpties) {
    ParticleCollection big(nullptr, 1000);
    EXPECT_EQ(big.Count(), 1000);
    big.Load();
    big.AddParticle(new CParticleTexture());
    EXPECT_EQ(big.Count(), 1000);

    // Resizing drops the particles held as well as the capacity, and the pool must still load and
    // answer at size 0.
    big.ResizeCollection(0);
    EXPECT_EQ(big.Count(), 0);
    EXPECT_EQ(big.Held(), 0);
    EXPECT_EQ(big.FreeCount(), 0);
    EXPECT_EQ(big.IsAddParticle(), 0);
    big.Load();
    EXPECT_EQ(big.PopFreeParticle(), nullptr);

    // A negative size has to act like an empty pool.
    ParticleCollection negative(nullptr, -5);
    negative.Load();
    EXPECT_EQ(negative.IsAddParticle(), 0);
}
