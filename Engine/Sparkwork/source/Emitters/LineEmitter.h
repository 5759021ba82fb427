#pragma once
// The line emitter: particles start at random points of a line in the x-z plane around the emitter's
// position (Length, Angle), optionally with a velocity across the line (Rectilinear, EmitBothWays).
#include "Sparkwork/source/Emitters/BasicEmitter.h"

namespace Sparkwork {

class SPARKWORK_API CLineEmitter : public CBasicEmitter {
public:
    CLineEmitter(kvrgame::CGameCore* core, int count);
    ~CLineEmitter() override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    using CBasicEmitter::Update;
    CLineEmitter* Clone() override;
};

} // namespace Sparkwork
