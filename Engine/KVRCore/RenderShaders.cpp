/*
 * Holds the two shader bodies and puts a variant's switches in front of them. The vertex body
 * multiplies vertex and material colour, and the fragment body carries the result through stage 0,
 * an optional stage 1 and an optional alpha test. Colours arrive as ARGB words, whose bytes in
 * memory run B, G, R, A, hence the zyxw swizzle. Without KVR_TEXGEN both stages sample at aTex0.
 */
#include "KVRCore/RenderShaders.h"

#include <string>

namespace kvrcore {

// Stage operations use the Direct3D numbers: 1 disable (ends the chain), 2 the texture, 3 the colour coming
// in, 4 modulate, 5 modulate 2x, 7 add; any other passes the colour coming in through. The variant switches
// (KVR_TEXGEN, KVR_STAGE1, KVR_ALPHATEST, KVR_MODULATE0) leave out what a draw does not use.
const char* const kRenderVertexShader = R"(
attribute vec3 aPos;
attribute vec4 aColor;
attribute vec2 aTex0;
attribute vec2 aTex1;
uniform mat4 uMVP;
uniform mat4 uWorldView;
uniform mat4 uTexMat0;
uniform mat4 uTexMat1;
uniform int uTexFlags0;
uniform int uTexFlags1;
uniform int uTexSrc0;
uniform int uTexSrc1;
uniform int uHasColor;
uniform int uHasTex1;
uniform vec4 uMatColor;
varying vec4 vColor;
varying vec2 vTex0;
varying vec2 vTex1;
vec2 texCoord(int src, int flags, mat4 m, vec4 cam) {
    vec4 t;
    if (src == 2) t = cam;
    else if (src == 1 && uHasTex1 != 0) t = vec4(aTex1, 1.0, 0.0);
    else t = vec4(aTex0, 1.0, 0.0);
    if (flags != 0) t = m * t;
    return t.xy;
}
void main() {
    vec4 p = vec4(aPos, 1.0);
    gl_Position = uMVP * p;
    vColor = (uHasColor != 0 ? aColor.zyxw : vec4(1.0)) * uMatColor;
#if KVR_TEXGEN
    vec4 cam = uWorldView * p;
    vTex0 = texCoord(uTexSrc0, uTexFlags0, uTexMat0, cam);
    vTex1 = texCoord(uTexSrc1, uTexFlags1, uTexMat1, cam);
#else
    vTex0 = aTex0;
    vTex1 = aTex0;
#endif
}
)";

// A stage-0 colour operation of 1 skips that stage's alpha operation as well. The alpha test keeps
// alpha > ref on the 0..255 scale, and the added half step absorbs rounding: with a reference of
// 128, alpha 128 is discarded and 129 passes.
const char* const kRenderFragmentShader = R"(
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform int uColorOp0;
uniform int uAlphaOp0;
uniform int uColorOp1;
uniform int uAlphaOp1;
uniform int uAlphaTest;
uniform float uAlphaRef;
varying vec4 vColor;
varying vec2 vTex0;
varying vec2 vTex1;
vec3 opC(int op, vec3 t, vec3 c) {
    if (op == 2) return t;
    if (op == 3) return c;
    if (op == 4) return t * c;
    if (op == 5) return min(t * c * 2.0, vec3(1.0));
    if (op == 7) return min(t + c, vec3(1.0));
    return c;
}
float opA(int op, float t, float c) {
    if (op == 2) return t;
    if (op == 3) return c;
    if (op == 4) return t * c;
    if (op == 5) return min(t * c * 2.0, 1.0);
    if (op == 7) return min(t + c, 1.0);
    return c;
}
void main() {
    vec4 cur = vColor;
#if KVR_MODULATE0
    cur *= texture2D(uTex0, vTex0);
#else
    if (uColorOp0 != 1) {
        vec4 t0 = texture2D(uTex0, vTex0);
        cur.rgb = opC(uColorOp0, t0.rgb, cur.rgb);
        cur.a = opA(uAlphaOp0, t0.a, cur.a);
    }
#endif
#if KVR_STAGE1
    vec4 t1 = texture2D(uTex1, vTex1);
    cur.rgb = opC(uColorOp1, t1.rgb, cur.rgb);
    cur.a = opA(uAlphaOp1, t1.a, cur.a);
#endif
#if KVR_ALPHATEST
    if (cur.a * 255.0 <= uAlphaRef + 0.5) discard;
#endif
    gl_FragColor = cur;
}
)";

// The version line must come before the switches, and those before the body, which tests them with
// #if. Each switch is written out as 0 or 1, so none is left undefined there. Variant 6 sets
// KVR_STAGE1 and KVR_ALPHATEST to 1 and the other two to 0.
std::string ShaderVariantSource(const char* body, unsigned variant) {
    std::string s = "#version 120\n";
    s += "#define KVR_TEXGEN " + std::to_string((variant & SHADER_TEXGEN) ? 1 : 0) + "\n";
    s += "#define KVR_STAGE1 " + std::to_string((variant & SHADER_STAGE1) ? 1 : 0) + "\n";
    s += "#define KVR_ALPHATEST " + std::to_string((variant & SHADER_ALPHATEST) ? 1 : 0) + "\n";
    s += "#define KVR_MODULATE0 " + std::to_string((variant & SHADER_MODULATE0) ? 1 : 0) + "\n";
    return s + body;
}

} // namespace kvrcore
