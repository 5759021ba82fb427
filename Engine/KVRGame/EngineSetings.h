#pragma once
// Render settings that the game layer's own passes need (overlay glow, shadows, depth masks, solid fills),
// registered on first use with the render system's settings manager.
namespace kvrcore {
class CRenderSystem;
}

namespace kvrgame {

enum EEngineSeting {
    ES_OVERLAY = 0, // additive: colour * alpha added to the frame
    ES_SHADOW,      // texture alpha as coverage, colour from the material only
    ES_TRUNCATE,    // depth only where the texture's alpha passes the test; colour unchanged
    ES_SOLID,       // vertex colour with alpha blending, no texture
    ES_COUNT
};

// Id of the setting (registered when missing); -1 without a render system.
int GetEngineSetingID(kvrcore::CRenderSystem* render, EEngineSeting which);
// Id of the solid-fill vertex declaration (xyz + ARGB, 16 bytes); -1 without a render system.
int GetSolidDeclarationID(kvrcore::CRenderSystem* render);

} // namespace kvrgame
