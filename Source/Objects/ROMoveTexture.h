#pragma once
// One model whose texture scrolls in U and V (water, smoke, a moving sky), wrapping at the texture's edge,
// forwards or backwards; scene scripts start and stop it.
#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROMoveTexture : public kvrgame::CBaseGeometryObject {
public:
    enum EState { STATE_SCROLLING = 1, STATE_FROZEN = 2 };

    explicit CROMoveTexture(kvrgame::CGameCore* core);
    ~CROMoveTexture() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void Stop(int mode) override;
    void UpdateTempMatrix() override;

    // Scrolls from offset 0; a nonzero reverse scrolls backwards. Returns 1.
    int Play(int reverse);

    int GetState() const { return m_state; }
    float GetU() const { return m_u; }
    float GetV() const { return m_v; }
    float GetSpeedU() const { return m_speedU; }
    float GetSpeedV() const { return m_speedV; }
    kvrgame::CStaticObject3D* GetModel() const { return m_model; }

private:
    void TakeModelPlacement();

    kvrgame::CStaticObject3D* m_model = nullptr;
    float m_speedU = 0.0f, m_speedV = 0.0f;
    float m_dx = 0.0f, m_dy = 0.0f;
    float m_u = 0.0f, m_v = 0.0f;
    float m_alphaFactor = 1.0f;
    int m_infinity = 1;
    int m_state = STATE_SCROLLING;
    int m_sign = 1;
};
