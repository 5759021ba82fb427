#pragma once
// GLSL 1.20 sources of the program that emulates the fixed function: the vertex colour times the material
// colour, two texture stages with Direct3D colour and alpha operations, texture matrices, camera-space
// coordinates and the alpha test. A draw uses the variant that leaves out what it does not need (the second
// stage, generated coordinates, the alpha test, general stage-0 operations). Attribute locations are bound by
// the executor (EShaderAttribute).
#include <string>

namespace kvrcore {

enum EShaderAttribute : unsigned {
    ATTR_POS = 0,
    ATTR_COLOR = 1,
    ATTR_TEX0 = 2,
    ATTR_TEX1 = 3,
    ATTR_COUNT = 4
};

// Variant bits.
enum EShaderVariant : unsigned {
    SHADER_TEXGEN = 1,    // coordinate sets, camera-space positions, texture matrices
    SHADER_STAGE1 = 2,    // the second stage
    SHADER_ALPHATEST = 4, // the alpha test
    SHADER_MODULATE0 = 8, // stage 0 modulates colour and alpha (no other operation)
    SHADER_VARIANTS = 16,
};

extern const char* const kRenderVertexShader;
extern const char* const kRenderFragmentShader;

// The source of a variant: the version line, the variant's switches and the body.
std::string ShaderVariantSource(const char* body, unsigned variant);

} // namespace kvrcore
