#include "Sparkwork/source/Particle.h"

namespace Sparkwork {

CParticle::~CParticle() = default;

} // namespace Sparkwork
