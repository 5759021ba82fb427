#pragma once
// An observer of an emitter's particles (told of each released or each dying particle).
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class CParticle;

class SPARKWORK_API CParticleListener {
public:
    virtual ~CParticleListener();
    virtual void OnParticle(CParticle* particle) = 0;
};

} // namespace Sparkwork
