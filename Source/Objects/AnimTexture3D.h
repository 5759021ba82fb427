#pragma once
// A mesh of the scene file drawn with a texture that cycles through numbered texture files
// ("ANIMTEXTURE3D"): base + two-digit number + extension, one frame every `DeltaTime` seconds.
#include <string>
#include <vector>

#include <tinyxml.h>

#include "KVRCore/Mesh.h"
#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}

class CAnimTexture3D : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 99;

    explicit CAnimTexture3D(kvrgame::CGameCore* core);
    ~CAnimTexture3D() override;

    // 0 on success (also when the mesh is missing: an empty object), E_FAIL without render system, element,
    // `NameModel` or `BaseTexture`.
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    int Load(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override;

    // "Fire", 3, ".tga" -> "Fire03.tga".
    static std::wstring FrameName(const std::wstring& base, int i, const std::wstring& ext);

    int GetFrameCount() const { return m_frameCount; }
    int GetCurrentFrame() const { return m_current; }
    float GetDeltaTime() const { return m_deltaTime; }
    const std::vector<kvrcore::CTexture>& GetTextures() const { return m_textures; }
    const kvrcore::CMesh& GetMesh() const { return m_mesh; }

private:
    kvrcore::CRenderSystem* m_render = nullptr;
    std::vector<kvrcore::CTexture> m_textures;
    float m_time = 0;
    float m_deltaTime = 0;
    int m_current = 0;
    int m_frameCount = 0;
    kvrcore::CMesh m_mesh;
};
