#pragma once
// A ghost object ("MORFING"): two scene models shown one at a time, cross-fading after random intervals;
// StartMorph plays the short finishing sequence when the player takes it.
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CMorfing : public kvrgame::CBaseGeometryObject {
public:
    explicit CMorfing(kvrgame::CGameCore* core);
    ~CMorfing() override;

    // Mesh names of the models it draws itself (the scene stops drawing them).
    virtual void GetModelNames(std::vector<std::wstring>& names);

    // Always 0.
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;
    // Model 0's position, (0, 0, 0) without it.
    kvrmath::Vec3<float> GetPosition3D() override;

    void StartMorph();

    kvrgame::CStaticObject3D* GetModel(int i) const { return (i == 0 || i == 1) ? m_models[i] : nullptr; }
    int GetShown() const { return m_shown; }
    int IsMorphing() const { return m_morphing; }
    float GetInterval() const { return m_interval; }
    float GetTimer() const { return m_timer; }

private:
    void SetModelAlpha(int i, float alpha);

    kvrgame::CStaticObject3D* m_models[2] = {nullptr, nullptr};
    float m_t1 = 5.0f, m_t2 = 7.0f;
    float m_interval = 7.0f;
    float m_timer = 0;
    int m_shown = 0;
    int m_morphing = 0;
    float m_morphTime = 0;
};
