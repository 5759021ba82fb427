#pragma once
// A reflection in water: a model whose vertices sway sideways in a travelling sine wave, stronger the
// further they lie from the water line; the first sub-mesh's x is rewritten about 30 times a second.
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROOtragenie : public kvrgame::CBaseGeometryObject {
public:
    static constexpr float kTick = 0.033f;

    explicit CROOtragenie(kvrgame::CGameCore* core);
    ~CROOtragenie() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    // The x of every vertex of the first sub-mesh for the current phase.
    void Rewrite();

    kvrgame::CStaticObject3D* GetModel() const { return m_model; }
    const std::vector<float>& GetRestX() const { return m_restX; }
    float GetPhase() const { return m_phase; }
    float GetTick() const { return m_tick; }
    float GetStopProcent() const { return m_stopProcent; }
    int GetRewrites() const { return m_rewrites; }
    float GetAlphaValue() const { return m_alphaValue; }

private:
    void TakeModelPlacement();

    kvrgame::CStaticObject3D* m_model = nullptr;
    std::vector<float> m_restX;
    int m_vertexCount = 0;
    float m_phase = 0.0f;
    float m_tick = 0.0f;
    float m_amplituda = 1.5f;
    float m_stopProcent = 0.0f;
    float m_skorost = 5.0f;
    float m_koefSdvig = 1.3f;
    float m_alphaValue = 0.85f;
    int m_rewrites = 0;
};
