#pragma once
// Named render settings and vertex declarations loaded from XML ("BaseSetings.xml" and the configured files).
// Format and the meaning of every attribute: docs/formats.md "Render settings".
#include <string>
#include <vector>

#include "KVRCore/RenderTypes.h"

namespace kvrcore {

// Texture-stage operations (Direct3D texture ops).
enum ETextureOp : int {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2, // the stage's texture
    TOP_SELECTARG2 = 3, // the colour coming in (diffuse for stage 0, the previous stage's result otherwise)
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_ADD = 7,
};

struct SRenderSeting {
    std::wstring Name;
    bool AlphaBlend = true;
    int SrcBlend = BLEND_SRCALPHA;
    int DestBlend = BLEND_INVSRCALPHA;
    bool AlphaTest = false;
    int AlphaRef = 0; // 0..255; passes when alpha > ref
    int ZEnable = -1; // -1: leave as SetZEnable left it
    int ZWrite = -1;  // -1: follows the depth test
    int Cull = CULL_NONE;
    int Filter = -1;         // 1 linear, 0 point, -1 the texture's / mesh's smoothing
    int Lighting = 0;        // 1 lit by the light and ambient, 0 unlit, -1 follows render state 137
    bool UseMaterial = true; // material diffuse (and alpha) multiplies the colour
    bool UseVertexColor = true;
    int ColorOp[2] = {TOP_MODULATE, TOP_DISABLE};
    int AlphaOp[2] = {TOP_MODULATE, TOP_DISABLE};
};

enum EDeclUsage : int { DECL_POSITION = 0, DECL_COLOR = 1, DECL_TEXCOORD = 2, DECL_NORMAL = 3 };
enum EDeclType : int { DECL_FLOAT2 = 1, DECL_FLOAT3 = 2, DECL_FLOAT4 = 3, DECL_ARGB = 4 };

struct SDeclElement {
    int Stream = 0;
    int Offset = 0;
    int Type = DECL_FLOAT3;
    int Usage = DECL_POSITION;
    int UsageIndex = 0;
};

struct SVertexDeclaration {
    std::wstring Name;
    std::vector<SDeclElement> Elements;
    int Stride[2] = {0, 0}; // per stream; 0: unused stream
    bool HasColor() const;
};

class CRenderSetingsManager {
public:
    // Loads the settings and declarations of a file through the file system (flag passed through). A name
    // seen again replaces the earlier entry and keeps its id. Negative on failure (missing file, bad XML,
    // no root "RenderSetings"); bad entries are logged and skipped.
    int LoadSetingsFromXml(const wchar_t* file, int flag);
    // Same, from text in memory (tests, tools).
    int LoadSetingsFromText(const std::string& utf8, const wchar_t* nameForLog);
    void Clear();

    // Ids by name (exact, then ignoring case); -1 when unknown.
    int GetRenderSetingID(const wchar_t* name) const;
    int GetDeclarationID(const wchar_t* name) const;
    const SRenderSeting* GetRenderSeting(int id) const;
    const SVertexDeclaration* GetDeclaration(int id) const;
    int GetRenderSetingCount() const { return static_cast<int>(m_Setings.size()); }
    int GetDeclarationCount() const { return static_cast<int>(m_Declarations.size()); }

    // Adds or replaces an entry; returns its id.
    int AddRenderSeting(const SRenderSeting& s);
    int AddDeclaration(const SVertexDeclaration& d);

private:
    std::vector<SRenderSeting> m_Setings;
    std::vector<SVertexDeclaration> m_Declarations;
};

} // namespace kvrcore
