#pragma once
// GLSL 1.20 sources of the one program that emulates the fixed function: the vertex colour times the material
// colour, two texture stages with Direct3D colour and alpha operations, texture matrices, camera-space
// coordinates and the alpha test. Attribute locations are bound by the executor (EShaderAttribute).

namespace kvrcore {

enum EShaderAttribute : unsigned {
    ATTR_POS = 0,
    ATTR_COLOR = 1,
    ATTR_TEX0 = 2,
    ATTR_TEX1 = 3,
    ATTR_COUNT = 4
};

extern const char* const kRenderVertexShader;
extern const char* const kRenderFragmentShader;

} // namespace kvrcore
