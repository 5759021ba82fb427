#pragma once
// The effect's ordered emitter list as an engine geometry object. Abstract: the effect draws and updates.
#include "Sparkwork/source/EmitterList.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Sparkwork/source/Sparkwork.h"

namespace kvrgame {
class CMouseCursor;
}

namespace Sparkwork {

class CBasicEmitter;

class SPARKWORK_API CEmitterCollection : public kvrgame::CBaseGeometryObject, public virtual CEmitterList {
public:
    explicit CEmitterCollection(kvrgame::CGameCore* core = nullptr);
    ~CEmitterCollection() override;

    long Render() override = 0;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override = 0;

    // The entry at index as an engine emitter (null when it is only a simulation).
    CBasicEmitter* GetEmitter(int index) const;
    CBasicEmitter* EmitterOf(const std::wstring& name) const;
};

} // namespace Sparkwork
