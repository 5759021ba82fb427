#pragma once
// One scene model drifting back and forth on x and z on two sines, as a floating thing does.
#include <memory>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROPlavaet : public kvrgame::CBaseGeometryObject {
public:
    // One axis of the drift: amplitude, radians of phase per second, phase offset and the running phase.
    struct SAxis {
        float amplitude, frequency, phase, time;
    };

    explicit CROPlavaet(kvrgame::CGameCore* core);
    ~CROPlavaet() override;

    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    kvrgame::CStaticObject3D* GetModel() const { return m_model.get(); }
    const SAxis& GetAxisX() const { return m_x; }
    const SAxis& GetAxisZ() const { return m_z; }
    const kvrgame::Vec3f& GetBasePosition() const { return m_base; }
    const kvrgame::Vec3f& GetOffset() const { return m_offset; }

private:
    kvrgame::CGameCore* m_core = nullptr;
    std::unique_ptr<kvrgame::CStaticObject3D> m_model;
    SAxis m_x;
    SAxis m_z;
    kvrgame::Vec3f m_base{0, 0, 0};
    kvrgame::Vec3f m_offset{0, 0, 0};
};
