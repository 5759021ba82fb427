#pragma once
// The scene light (light 0 of the render system).
#include <string>

#include "KVRCore/RenderTypes.h"
#include "KVRGame/BaseObject.h"

namespace kvrgame {

class CGameLight : public CBaseObject {
public:
    explicit CGameLight(CGameCore* core);
    ~CGameLight() override;

    // Names the light and resets it to a white directional light pointing down y; 1.
    int Init(const std::wstring& name);
    void SetType(int type);
    void SetDiffuse(float r, float g, float b, float a);
    void SetAmbient(float r, float g, float b, float a);
    void SetSpecular(float r, float g, float b, float a);
    void SetDirection(const kvrmath::Vec3<float>& direction);
    void SetPosition(const kvrmath::Vec3<float>& position);
    void SetRange(float range);
    void SetAttenuation0(float a);
    void SetAttenuation1(float a);
    void SetAttenuation2(float a);
    // Hands the light to the render system and switches it on or off there.
    void Enable(bool enable);
    bool IsEnabled() const { return m_enabled; }

    const kvrcore::SLight& GetLight() const { return m_light; }
    float GetRange() const { return m_range; }
    float GetAttenuation(int i) const { return m_attenuation[i < 0 ? 0 : (i > 2 ? 2 : i)]; }

private:
    void Apply();
    kvrcore::SLight m_light;
    float m_range = 1000.0f;
    float m_attenuation[3] = {1, 0, 0};
    bool m_enabled = false;
};

} // namespace kvrgame
