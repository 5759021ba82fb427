#include "ParticleListener.h"

namespace Sparkwork {

CParticleListener::~CParticleListener() = default;

} // namespace Sparkwork
