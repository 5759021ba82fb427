#pragma once
// Rain over the whole play area: black, stretched drops streamed through a particle quad buffer, with a wind
// that swings slowly from side to side.
#include <memory>
#include <string>

#include "KVRGame/BaseGeometryObject.h"
#include "Objects/Points.h"

class CRORain : public kvrgame::CBaseGeometryObject {
public:
    // An update emits at most this many drops; the rest of the gathered time is dropped.
    static constexpr int kMaxEmitPerUpdate = 1024;

    explicit CRORain(kvrgame::CGameCore* core);
    ~CRORain() override;

    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    kvrgame::CGameCore* GetCore() const { return m_core; }
    PointsSystem* GetBuffer() const { return m_buffer.get(); }
    const SPointsSystemDesc& GetDesc() const { return m_desc; }
    float GetPhase() const { return m_phase; }

private:
    void EmitDrop();

    kvrgame::CGameCore* m_core = nullptr;
    SPointsSystemDesc m_desc;
    std::unique_ptr<PointsSystem> m_buffer;
    float m_accumulator = 0.0f;
    float m_phase = 0.0f;
    float m_period = 0.1f;
    float m_vzMin = 800.0f, m_vzMax = 1200.0f;
    float m_vxMin = 50.0f, m_vxMax = 200.0f;
    float m_size = 32.0f;
    float m_alpha = 0.15f;
    float m_xMin = -650.0f, m_xMax = 650.0f;
    float m_objectAlpha = 1.0f;
};
