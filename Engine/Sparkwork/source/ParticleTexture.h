#pragma once
// A textured quad particle. The emitter writes its quad into the vertex arrays; the particle draws nothing.
#include "Sparkwork/source/Particle.h"

namespace Sparkwork {

class SPARKWORK_API CParticleTexture : public CParticle {
public:
    CParticleTexture() = default;
    ~CParticleTexture() override;
    int Render() override;
};

} // namespace Sparkwork
