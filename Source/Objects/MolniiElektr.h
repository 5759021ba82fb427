#pragma once
// Electric sparks that strike at random: each model flashes to full brightness and fades, a shared glow
// lights up with every strike and fades at its own speed, and a sound plays at every strike.
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CMolniiElektr : public kvrgame::CBaseGeometryObject {
public:
    enum EKind { KIND_MODEL = 0, KIND_GLOW = 1 };
    static constexpr int kMaxGlowPasses = 64;
    struct SStrike {
        int kind = KIND_MODEL;
        kvrgame::CStaticObject3D* model = nullptr;
        int active = 0;
        float intensity = 0.0f;
    };

    explicit CMolniiElektr(kvrgame::CGameCore* core);
    ~CMolniiElektr() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() override { return m_objAlpha; }
    void Stop(int mode) override;
    void UpdateTempMatrix() override;
    // Appends (without clearing) the names of the spark models, then the glow's.
    virtual void GetModelNames(std::vector<std::wstring>& names);
    // Darkens everything when forced or not running; then runs.
    void HideAll(bool force);

    const std::vector<SStrike>& GetStrikes() const { return m_strikes; }
    kvrgame::CStaticObject3D* GetGlow() const { return m_glow; }
    int IsGlowActive() const { return m_glowActive; }
    float GetGlowIntensity() const { return m_glowIntensity; }
    int GetState() const { return m_stateFlag; }
    int GetCountRender() const { return m_countRender; }

private:
    void Darken();

    std::vector<SStrike> m_strikes;
    kvrgame::CStaticObject3D* m_glow = nullptr;
    int m_glowActive = 0;
    float m_glowIntensity = 0.0f;
    float m_speedUnv = 1.0f;
    float m_speedUnvZasv = 1.0f;
    float m_koefRand = 0.5f;
    int m_stateFlag = 0;
    int m_countRender = 1;
    std::wstring m_sound;
    float m_objAlpha = 1.0f;
};
