#include "Sparkwork/source/Emitters/SplineEmitter.h"

namespace Sparkwork {

CSplineEmitter::CSplineEmitter(kvrgame::CGameCore* core, int count)
    : CBasicEmitter(core, count, SplineEmitterType), m_pointObjects(core) {}

CSplineEmitter::~CSplineEmitter() = default;

int CSplineEmitter::InitializeParticlesBuffer(unsigned long flags) {
    // A clone is handed its original's source; a point-model source is always this emitter's own, on its
    // own game core.
    if (!m_pointSource || dynamic_cast<CPointObjectSplineSource*>(m_pointSource)) {
        m_pointObjects.SetGameCore(CEmitterCore::GetGameCore());
        m_pointSource = &m_pointObjects;
    }
    return CBasicEmitter::InitializeParticlesBuffer(flags);
}

CSplineEmitter* CSplineEmitter::Clone() {
    auto* target = new CSplineEmitter(CEmitterCore::GetGameCore(), ParticlesCount());
    CloneInto(target);
    return target;
}

} // namespace Sparkwork
