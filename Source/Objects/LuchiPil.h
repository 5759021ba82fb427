#pragma once
// Shafts of light whose brightness drifts between random levels, with dust drifting in them: the rays are a
// mesh drawn with its own material, the dust a texture projected onto the same mesh in camera space and
// scrolled, once per dust layer.
#include <vector>

#include <tinyxml.h>

#include "KVRCore/Mesh.h"
#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}

class CLuchiPil : public kvrgame::CBaseGeometryObject {
public:
    struct SLayer {
        float du = 0.0f;
        float v = 0.0f;
        float su = 1.0f, sv = 1.0f;
        float speed = 0.0f;
        kvrgame::Mat4f matrix = kvrgame::Mat4f::Identity();
    };

    explicit CLuchiPil(kvrgame::CGameCore* core);
    ~CLuchiPil() override;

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

    const std::vector<SLayer>& GetLayers() const { return m_layers; }
    float GetBrightness() const { return m_current; }
    float GetTarget() const { return m_target; }
    int GetDirection() const { return m_direction; }
    const kvrcore::CMesh& GetMesh() const { return m_mesh; }

private:
    void ApplyBrightness();

    kvrcore::CRenderSystem* m_render = nullptr;
    kvrcore::CMesh m_mesh;
    kvrcore::SMaterial m_material;
    kvrcore::CTexture m_dust;
    int m_seting = -1;
    std::vector<SLayer> m_layers;
    float m_minDTime = 0.0f, m_maxDTime = 0.0f;
    float m_minAlpha = 0.0f, m_maxAlpha = 0.0f;
    bool m_randomTime = false, m_randomAlpha = false;
    float m_timer = 0.0f, m_next = 0.0f;
    float m_current = 0.0f, m_target = 0.0f;
    int m_direction = 0;
    float m_speed = 1.0f;
    float m_objAlpha = 1.0f;
};
