#pragma once
// The basic emitter as an engine geometry object: the simulation of CEmitterCore plus its drawing side:
// the shared model of model particles, or the texture, vertex declaration, render settings and the three
// vertex buffers of texture particles (stream 0 positions and texture coordinates, stream 1 the normal
// colours, the overlay colours for the second pass).
#include "Sparkwork/source/Emitters/EmitterCore.h"
#include "KVRCore/Texture.h"
#include "KVRCore/VertexBuffer.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}
namespace kvrgame {
class CStaticObject3D;
class CMouseCursor;
} // namespace kvrgame

namespace Sparkwork {

class SPARKWORK_API CBasicEmitter : public kvrgame::CBaseGeometryObject, public CEmitterCore {
public:
    CBasicEmitter(kvrgame::CGameCore* core, int count);
    ~CBasicEmitter() override;

    // ---- engine object operations
    using kvrgame::CBaseGeometryObject::Load;
    // Recreates particles, texture data and vertex buffers after an UnLoad; 0 only when a vertex buffer
    // cannot be made.
    int Load(unsigned long flags) override;
    // Drops live particles and frees by flag (1 particles and buffers, 2 texture data). 1.
    int UnLoad(unsigned long flags) override;
    // Draws the live particles: model particles one by one, texture particles in a normal and an overlay
    // pass. 0.
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // The simulation's frame, then the live quads go into the vertex buffers.
    long Update(float dt) override;
    void Stop(int clear) override { CEmitterCore::Stop(clear); }
    void SetAlpha(float alpha) override;
    float GetAlpha() override { return CEmitterCore::GetAlpha(); }
    const std::wstring& GetName() const override { return CEmitterCore::GetName(); }
    void SetName(const std::wstring& name) override { CEmitterCore::SetName(name); }
    void SetOwnerPosition(const kvrmath::Vec3<float>& p) override;

    // One pointer, the engine object's: the same through this class, the emitter core and the engine object.
    void SetGameCore(kvrgame::CGameCore* core) { kvrgame::CBaseObject::SetGameCore(core); }
    kvrgame::CGameCore* GetGameCore() const { return kvrgame::CBaseObject::GetGameCore(); }

    CBasicEmitter* Clone() override;

    // Loads the model object (made when there is none); on failure it is deleted and 0 returned.
    int LoadModel(const wchar_t* file, const wchar_t* model, unsigned long flags);
    kvrgame::CStaticObject3D* GetModelObject() const { return m_model; }

    // ---- drawing resources (read by tests and the effect)
    const kvrcore::CVertexBuffer& GetVertexBuffer(int i) const { return m_buffers[i]; }
    const kvrcore::CTexture& GetTexture() const { return m_texture; }
    int GetDeclarationID() const { return m_declaration; }
    int GetNormalSetingID() const { return m_normalSeting; }
    int GetOverlaySetingID() const { return m_overlaySeting; }

protected:
    // For the line and spline emitters.
    CBasicEmitter(kvrgame::CGameCore* core, int count, EmitterTypes type);
    kvrmath::Vec3<float> GetOwnerPosition() const override;
    float GetOwnerAngleY() const override;
    kvrgame::CGameCore*& CoreRef() override { return kvrgame::CBaseObject::m_core; }
    CParticle* CreateParticle() override;
    int LoadDrawResources(unsigned long flags) override;
    int CreateDeviceBuffers(unsigned long flags) override;
    void ReleaseDeviceBuffers() override;
    // Locks the first bytes of buffer i for writing; negative on failure.
    virtual int LockVertexBuffer(int i, unsigned bytes, void** data);
    virtual int UnlockVertexBuffer(int i);
    kvrcore::CRenderSystem* GetRenderSystem() const;
    // An update writes its quads straight into the locked buffers; the quads of a buffer that cannot be
    // locked go to the vertex arrays, and the buffer keeps its old contents.
    SQuadTarget BeginQuads(int quads) override;
    void EndQuads() override;

    kvrgame::CStaticObject3D* m_model = nullptr;
    kvrcore::CVertexBuffer m_buffers[3];
    void* m_locked[3] = {nullptr, nullptr, nullptr};
    kvrcore::CTexture m_texture;
    int m_declaration = -1;
    int m_normalSeting = -1;
    int m_overlaySeting = -1;
};

} // namespace Sparkwork
