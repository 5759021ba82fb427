/*
 * Declares an object that owns its model and may exist without one. The property overload of Load
 * creates the model, while the flag overloads only load and unload what is already there. Update
 * poses the model and Render draws it in that pose.
 */
#pragma once
// One scene model swaying about the vertical axis on a sine (a simple swaying tree), with a random phase of
// its own.
#include <memory>
#include <string>
#include <vector>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROSimpleDerevo : public kvrgame::CBaseGeometryObject {
public:
    explicit CROSimpleDerevo(kvrgame::CGameCore* core);
    ~CROSimpleDerevo() override;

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

    virtual void GetModelNames(std::vector<std::wstring>& names);

    kvrgame::CStaticObject3D* GetModel() const { return m_model.get(); }
    float GetAmplitude() const { return m_amplitude; }
    float GetFrequency() const { return m_frequency; }
    float GetPhase() const { return m_phase; }
    float GetTime() const { return m_time; }

private:
    kvrgame::CGameCore* m_core = nullptr;
    std::unique_ptr<kvrgame::CStaticObject3D> m_model;
    // In radians, one degree by default; the property Load converts from degrees.
    float m_amplitude = 0.017453292f;
    float m_frequency = 2.0f;
    // Fixed start offset added to m_time inside the sine, so equal models need not sway in step.
    float m_phase = 0.0f;
    float m_time = 0.0f;
    // Model direction at load time, restored before each turn.
    kvrgame::Vec3f m_rest{0, 0, 0};
};
