#pragma once
// One part of a mesh: its vertices (24-byte x, y, z, ARGB, u, v; triangle list), textures per stage, material
// and render setting. A copy shares the vertex buffer and textures (handles).
#include <cstdint>
#include <string>

#include "KVRCore/RenderTypes.h"
#include "KVRCore/Texture.h"
#include "KVRCore/VertexBuffer.h"

namespace kvrcore {

class CSubMesh {
public:
    CVertexBuffer m_VertexBuffer; // 24-byte vertices, x, y, z first
    int m_VertexCount = 0;
    CTexture m_Texture[2];         // stages 0 and 1
    std::wstring m_TextureName[2]; // file names (reloaded by Load)
    uint32_t m_Color = 0xFFFFFFFF; // material colour (ARGB): the diffuse colour and alpha used when drawing
    SMaterial m_Material;          // Direct3D material (its diffuse follows m_Color)
    int m_RenderSeting = -1;       // render-setting id (-1: "MT_TEXTURE_ALPHA_SMOOTH" or the first setting)
    std::wstring m_RenderSetingName;
    int m_Smooth = 1; // linear filtering

    // Drops the handles this record holds (the mesh keeps its own).
    void Release();
};

} // namespace kvrcore
