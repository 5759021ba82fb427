/*
 * Ties the basic emitter to the line shape through the type given at construction, leaving drawing
 * and updating to the base class.
 */
#include "Sparkwork/source/Emitters/LineEmitter.h"

namespace Sparkwork {

CLineEmitter::CLineEmitter(kvrgame::CGameCore* core, int count)
    : CBasicEmitter(core, count, LineEmitterType) {}

CLineEmitter::~CLineEmitter() = default;

long CLineEmitter::Render() {
    CBasicEmitter::Render();
    return 0;
}

long CLineEmitter::Update(float dt, kvrgame::CMouseCursor* cursor) {
    CBasicEmitter::Update(dt, cursor);
    return 0;
}

CLineEmitter* CLineEmitter::Clone() {
    // The copy shares this emitter's game core; the caller takes over the new object.
    auto* target = new CLineEmitter(CEmitterCore::GetGameCore(), ParticlesCount());
    CloneInto(target);
    return target;
}

} // namespace Sparkwork
