/*
 * Gives the quad particle a Render that just reports 0.
 */
#include "Sparkwork/source/ParticleTexture.h"

namespace Sparkwork {

CParticleTexture::~CParticleTexture() = default;

int CParticleTexture::Render() {
    return 0;
}

} // namespace Sparkwork
