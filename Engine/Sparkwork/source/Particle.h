#pragma once
// One particle of an emitter: its state and its motion step. Particles live in their emitter's pool for
// the whole life of its buffers and are reused.
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

struct SParticleColor {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f; // kept but unused: the drawn alpha comes from the opacity
};

class SPARKWORK_API CParticle {
public:
    CParticle() = default;
    virtual ~CParticle();
    CParticle(const CParticle&) = default;
    CParticle& operator=(const CParticle&) = default;

    // The motion step: drag, velocity, position, angle and age. The second argument is not used.
    virtual int Update(float dt, int unused);
    virtual int Render() = 0;

    int index = 0; // position in the pool
    SParticleColor color;
    kvrmath::Vec3<float> position;
    kvrmath::Vec3<float> scale{1.0f, 1.0f, 1.0f};
    kvrmath::Vec3<float> releaseScale;
    kvrmath::Vec3<float> acceleration;
    kvrmath::Vec3<float> velocity;
    kvrmath::Vec3<float> direction{0.0f, 0.0f, 1.0f}; // the last non-zero velocity
    kvrmath::Vec3<float> resistance;                  // drag acceleration of the last step
    float opacity = 1.0f;
    float opacityOverlay = 0.0f;
    float angle = 0.0f; // about y, radians
    float spin = 0.0f;  // radians per second
    float resistanceCoefficient = 0.0f;
    float age = 0.0f;
    float lifeTime = 1.0f;
    bool smoothing = true;
    bool alive = false;
};

} // namespace Sparkwork
