/*
 * Advances a particle by one time step: drag comes from the velocity it had on entry, while the
 * position moves by the new velocity.
 */
#include "Sparkwork/source/Particle.h"

namespace Sparkwork {

CParticle::~CParticle() = default;

int CParticle::Update(float dt, int /*unused*/) {
    const float sq = velocity.LengthSq();
    const float speed = velocity.Length(); // no square root for a unit vector
    const float k = resistanceCoefficient;
    // Drag opposes the motion and grows with the square of the speed: 10 along x with k 0.1 gives
    // -10.
    resistance.x = -velocity.x * speed * k;
    resistance.y = -velocity.y * speed * k;
    resistance.z = -velocity.z * speed * k;
    // Taken before the velocity changes, and not normalized.
    if (sq > 0.0f) direction = velocity;
    velocity.x = (velocity.x + acceleration.x * dt) + resistance.x * dt;
    velocity.y = (velocity.y + acceleration.y * dt) + resistance.y * dt;
    velocity.z = (velocity.z + acceleration.z * dt) + resistance.z * dt;
    position.x = position.x + velocity.x * dt;
    position.y = position.y + velocity.y * dt;
    position.z = position.z + velocity.z * dt;
    angle = spin * dt + angle;
    age = age + dt;
    return 0;
}

} // namespace Sparkwork
