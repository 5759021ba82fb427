/*
 * Narrows entries of the inherited emitter list to CBasicEmitter with dynamic_cast, so null comes
 * back both for a missing entry and for one of another class.
 */
#include "Sparkwork/source/EmitterCollection.h"

#include "Sparkwork/source/Emitters/BasicEmitter.h"

namespace Sparkwork {

CEmitterCollection::CEmitterCollection(kvrgame::CGameCore* core) : kvrgame::CBaseGeometryObject(core, 0) {}

CEmitterCollection::~CEmitterCollection() = default;

CBasicEmitter* CEmitterCollection::GetEmitter(int index) const {
    // Vector indexing is unchecked, so the range test comes first.
    if (index < 0 || index >= Count()) return nullptr;
    return dynamic_cast<CBasicEmitter*>(m_emitters[static_cast<size_t>(index)]);
}

CBasicEmitter* CEmitterCollection::EmitterOf(const std::wstring& name) const {
    return dynamic_cast<CBasicEmitter*>(ObjectOf(name));
}

} // namespace Sparkwork
