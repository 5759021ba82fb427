#pragma once
// Render settings that the game layer's own passes need (overlay glow, shadows, depth masks, solid fills),
// registered on first use with the render system's settings manager.
namespace kvrcore {
class CRenderSystem;
class CTexture;
} // namespace kvrcore

namespace kvrgame {

enum EEngineSeting {
    ES_OVERLAY = 0, // additive: colour * alpha added to the frame
    ES_SHADOW,      // texture alpha as coverage, colour from the material only
    ES_TRUNCATE,    // depth only where the texture's alpha passes the test; colour unchanged
    ES_SOLID,       // vertex colour with alpha blending, no texture
    ES_TEXTURED,    // texture x vertex colour with alpha blending (cursor images)
    ES_COUNT
};

// Id of the setting (registered when missing); -1 without a render system.
int GetEngineSetingID(kvrcore::CRenderSystem* render, EEngineSeting which);
// Id of the solid-fill vertex declaration (xyz + ARGB, 16 bytes); -1 without a render system.
int GetSolidDeclarationID(kvrcore::CRenderSystem* render);
// Id of the textured declaration (xyz + ARGB + uv, 24 bytes); -1 without a render system.
int GetTexturedDeclarationID(kvrcore::CRenderSystem* render);

struct SSolidVertex {
    float x, y, z;
    unsigned color;
};
struct STexturedVertex {
    float x, y, z;
    unsigned color;
    float u, v;
};

// Draws a filled quad with the current transforms (corners in order around the quad); negative on failure.
int DrawSolidQuad(kvrcore::CRenderSystem* render, const SSolidVertex corners[4]);
// Draws a textured quad (corners around the quad, uv included).
int DrawTexturedQuad(kvrcore::CRenderSystem* render, const kvrcore::CTexture& texture,
                     const STexturedVertex corners[4]);

} // namespace kvrgame
