/*
 * Anchors the observer interface's virtual destructor in one source file.
 */
#include "Sparkwork/source/ParticleListener.h"

namespace Sparkwork {

CParticleListener::~CParticleListener() = default;

} // namespace Sparkwork
