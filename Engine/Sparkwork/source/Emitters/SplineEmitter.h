#pragma once
// The spline emitter: particles start at the points, or on the segments, of a polyline read from a point
// model of the engine (SplineFileName, SplineName, FromPoints, ClosedSpline).
#include "Sparkwork/source/Emitters/BasicEmitter.h"
#include "Sparkwork/source/PointObjectSplineSource.h"

namespace Sparkwork {

class SPARKWORK_API CSplineEmitter : public CBasicEmitter {
public:
    CSplineEmitter(kvrgame::CGameCore* core, int count);
    ~CSplineEmitter() override;
    // Reads the spline (through the engine's point models unless a source of its own was given), then
    // builds the basic buffers; 0 when the point model cannot be loaded.
    int InitializeParticlesBuffer(unsigned long flags) override;
    CSplineEmitter* Clone() override;

private:
    CPointObjectSplineSource m_pointObjects;
};

} // namespace Sparkwork
