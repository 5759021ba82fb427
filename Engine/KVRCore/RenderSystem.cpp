#include "KVRCore/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/ModelFile.h"
#include "KVRCore/RenderDevice.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "Xml/XmlUtil.h"

namespace kvrcore {

// ---- device generation and resource bookkeeping
// -------------------------------------------------------------

namespace {
unsigned g_generation = 0;     // live context (0: none)
unsigned g_lastGeneration = 0; // last one handed out
long long g_textureCount = 0, g_bufferCount = 0;
} // namespace

unsigned DeviceGeneration() {
    return g_generation;
}
void SetDeviceGeneration(unsigned generation) {
    g_generation = generation;
}

void DeleteDeviceTexture(unsigned id, unsigned generation) {
    if (id && generation && generation == g_generation) {
        GLuint t = id;
        glDeleteTextures(1, &t);
    }
}

void DeleteDeviceBuffer(unsigned id, unsigned generation) {
    if (id && generation && generation == g_generation) {
        GLuint b = id;
        glDeleteBuffers(1, &b);
    }
}

void UnloadDeviceBuffer(SVertexBufferData* d) {
    if (!d) return;
    DeleteDeviceBuffer(d->glId, d->glGeneration);
    d->glId = 0;
    d->glGeneration = 0;
    d->dirtyBegin = 0;
    d->dirtyEnd = static_cast<unsigned>(d->bytes.size());
}

STextureData::STextureData() {
    ++g_textureCount;
}
STextureData::~STextureData() {
    --g_textureCount;
    DeleteDeviceTexture(glId, glGeneration);
}
SVertexBufferData::SVertexBufferData() {
    ++g_bufferCount;
}
SVertexBufferData::~SVertexBufferData() {
    --g_bufferCount;
    DeleteDeviceBuffer(glId, glGeneration);
}

// ---- shaders
// --------------------------------------------------------------------------------------------------

namespace {

const char* kVertexShader = R"(#version 120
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
    vec4 cam = uWorldView * p;
    vColor = (uHasColor != 0 ? aColor.zyxw : vec4(1.0)) * uMatColor;
    vTex0 = texCoord(uTexSrc0, uTexFlags0, uTexMat0, cam);
    vTex1 = texCoord(uTexSrc1, uTexFlags1, uTexMat1, cam);
}
)";

const char* kFragmentShader = R"(#version 120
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
    if (uColorOp0 != 1) {
        vec4 t0 = texture2D(uTex0, vTex0);
        cur.rgb = opC(uColorOp0, t0.rgb, cur.rgb);
        cur.a = opA(uAlphaOp0, t0.a, cur.a);
        if (uColorOp1 != 1) {
            vec4 t1 = texture2D(uTex1, vTex1);
            cur.rgb = opC(uColorOp1, t1.rgb, cur.rgb);
            cur.a = opA(uAlphaOp1, t1.a, cur.a);
        }
    }
    if (uAlphaTest != 0 && cur.a * 255.0 <= uAlphaRef + 0.5) discard;
    gl_FragColor = cur;
}
)";

enum EAttr : GLuint { ATTR_POS = 0, ATTR_COLOR = 1, ATTR_TEX0 = 2, ATTR_TEX1 = 3 };

GLenum GLBlend(uint32_t d3d) {
    switch (d3d) {
    case BLEND_ZERO:
        return GL_ZERO;
    case BLEND_ONE:
        return GL_ONE;
    case BLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    default:
        return GL_ONE;
    }
}

// Converts a Direct3D projection (depth 0..1) to OpenGL's (depth -1..1): z' = 2z - w.
Mat4f DepthFix() {
    Mat4f m = Mat4f::Identity();
    m.m[10] = 2.0f;
    m.m[14] = -1.0f;
    return m;
}

// The fixed 24-byte mesh vertex layout.
SVertexDeclaration MeshDeclaration() {
    SVertexDeclaration d;
    d.Name = L"XYZDiffuseTex1";
    d.Elements = {{0, 0, DECL_FLOAT3, DECL_POSITION, 0},
                  {0, 12, DECL_ARGB, DECL_COLOR, 0},
                  {0, 16, DECL_FLOAT2, DECL_TEXCOORD, 0}};
    d.Stride[0] = 24;
    return d;
}

} // namespace

struct SBitmapFontDef {
    std::wstring fileFont, fileEffect, fileMetrik;
};

struct SRenderSystemImpl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDevInitParams params;
    int width = 0, height = 0;
    int designW = DESIGN_WIDTH, designH = DESIGN_HEIGHT;
    bool wide = false;
    bool inFrame = false;
    CRenderSetingsManager setings;

    GLuint program = 0, whiteTexture = 0;
    struct {
        GLint mvp, worldView, texMat0, texMat1, texFlags0, texFlags1, texSrc0, texSrc1, hasColor, hasTex1,
            matColor, tex0, tex1, colorOp0, alphaOp0, colorOp1, alphaOp1, alphaTest, alphaRef;
    } u{};

    // Last values sent to the device, so that unchanged state is not sent again.
    struct SCache {
        std::map<GLint, GLint> ints;
        std::map<GLint, std::array<float, 16>> floats;
        GLuint texture[2] = {~0u, ~0u};
        int filter[2] = {-1, -1};
        GLuint program = 0;
    } cache;
    void U1i(GLint loc, GLint v) {
        auto it = cache.ints.find(loc);
        if (it != cache.ints.end() && it->second == v) return;
        cache.ints[loc] = v;
        glUniform1i(loc, v);
    }
    void UFloats(GLint loc, const float* v, int n) {
        std::array<float, 16> a{};
        std::memcpy(a.data(), v, sizeof(float) * static_cast<size_t>(n));
        auto it = cache.floats.find(loc);
        if (it != cache.floats.end() && it->second == a) return;
        cache.floats[loc] = a;
        if (n == 16)
            glUniformMatrix4fv(loc, 1, GL_FALSE, v);
        else if (n == 4)
            glUniform4fv(loc, 1, v);
        else
            glUniform1f(loc, v[0]);
    }

    Mat4f view = Mat4f::Identity(), proj = Mat4f::Identity(), world = Mat4f::Identity();
    Mat4f texMat[2] = {Mat4f::Identity(), Mat4f::Identity()};
    Mat4f text2D = Mat4f::Identity();
    std::map<int, uint32_t> rs;
    uint32_t tss[2][32] = {};
    int zWriteMode = -1;
    SMaterial material;
    SLight light;
    bool lightOn = false;
    int setingId = -1;
    SRenderSeting seting; // effective setting (the bound one or the default)
    int declId = -1;
    CTexture bound[2];
    CVertexBuffer stream[2];
    unsigned streamOffset[2] = {0, 0};
    bool in2D = false;
    bool render2D = false;    // SetRender2D
    bool world2DFlat = false; // SetTransform3DWorld2D(.., 1) until the next world transform
    unsigned drawCalls = 0;

    std::map<std::wstring, CTexture> textureCache;
    std::map<std::wstring, CTexture> realTextures;
    std::map<std::wstring, SBitmapFontDef, NoCaseLess> bitmapFonts;
    bool ttfInit = false;
    std::map<unsigned, unsigned> bufferHints;
    CVertexBufferManager bufferManager;
    CTextureManager textureManager;

    SRenderSystemImpl() { ResetStates(); }

    void ResetStates() {
        rs.clear();
        rs[RS_ZENABLE] = 0;
        rs[RS_ZWRITEENABLE] = 1;
        rs[RS_ALPHABLENDENABLE] = 1;
        rs[RS_SRCBLEND] = BLEND_SRCALPHA;
        rs[RS_DESTBLEND] = BLEND_INVSRCALPHA;
        rs[RS_ALPHATESTENABLE] = 0;
        rs[RS_ALPHAREF] = 0;
        rs[RS_CULLMODE] = CULL_NONE;
        rs[RS_LIGHTING] = 1;
        rs[RS_AMBIENT] = 0;
        rs[RS_SPECULARENABLE] = 0;
        std::memset(tss, 0, sizeof tss);
        for (int s = 0; s < 2; ++s) {
            tss[s][TSS_TEXCOORDINDEX] = static_cast<uint32_t>(s);
            tss[s][TSS_COLOROP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
            tss[s][TSS_ALPHAOP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
        }
        seting = SRenderSeting{};
        setingId = -1;
    }

    void ApplySeting(const SRenderSeting& s) {
        seting = s;
        rs[RS_ALPHABLENDENABLE] = s.AlphaBlend ? 1 : 0;
        rs[RS_SRCBLEND] = static_cast<uint32_t>(s.SrcBlend);
        rs[RS_DESTBLEND] = static_cast<uint32_t>(s.DestBlend);
        rs[RS_ALPHATESTENABLE] = s.AlphaTest ? 1 : 0;
        rs[RS_ALPHAREF] = static_cast<uint32_t>(s.AlphaRef);
        rs[RS_CULLMODE] = static_cast<uint32_t>(s.Cull);
        if (s.ZEnable >= 0) rs[RS_ZENABLE] = static_cast<uint32_t>(s.ZEnable);
        zWriteMode = s.ZWrite;
        if (s.Lighting >= 0) rs[RS_LIGHTING] = static_cast<uint32_t>(s.Lighting);
        for (int st = 0; st < 2; ++st) {
            tss[st][TSS_COLOROP] = static_cast<uint32_t>(s.ColorOp[st]);
            tss[st][TSS_ALPHAOP] = static_cast<uint32_t>(s.AlphaOp[st]);
        }
    }

    bool HasDevice() const { return context != nullptr && program != 0; }

    // Rectangle of the design area in the window, and the viewport.
    void DesignRect(float& x, float& y, float& w, float& h) const {
        const float W = static_cast<float>(width), H = static_cast<float>(height);
        const float s = std::min(W / static_cast<float>(designW), H / static_cast<float>(designH));
        w = static_cast<float>(designW) * s;
        h = static_cast<float>(designH) * s;
        x = (W - w) * 0.5f;
        y = (H - h) * 0.5f;
    }
    SViewport Viewport() const {
        float x, y, w, h;
        DesignRect(x, y, w, h);
        SViewport v;
        if (wide) {
            v = {0, static_cast<int>(std::lround(y)), width, static_cast<int>(std::lround(h))};
        } else {
            v = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                 static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
        }
        return v;
    }
    // Design units (x right, y down) -> clip space of the current viewport.
    Mat4f DesignToClip() const {
        float dx, dy, dw, dh;
        DesignRect(dx, dy, dw, dh);
        const SViewport v = Viewport();
        const float sx = dw / static_cast<float>(designW), sy = dh / static_cast<float>(designH);
        Mat4f m = Mat4f::Identity();
        m.m[0] = 2.0f * sx / static_cast<float>(v.width);
        m.m[12] = 2.0f * (dx - static_cast<float>(v.x)) / static_cast<float>(v.width) - 1.0f;
        m.m[5] = -2.0f * sy / static_cast<float>(v.height);
        m.m[13] = 1.0f - 2.0f * (dy - static_cast<float>(v.y)) / static_cast<float>(v.height);
        m.m[10] = 0.0f;
        return m;
    }
    Mat4f PixelToClip() const {
        Mat4f m = Mat4f::Identity();
        m.m[0] = 2.0f / static_cast<float>(std::max(width, 1));
        m.m[12] = -1.0f;
        m.m[5] = -2.0f / static_cast<float>(std::max(height, 1));
        m.m[13] = 1.0f;
        m.m[10] = 0.0f;
        return m;
    }

    void SetViewport(bool full) {
        if (full) {
            glViewport(0, 0, width, height);
        } else {
            const SViewport v = Viewport();
            glViewport(v.x, height - v.y - v.height, v.width, v.height);
        }
    }

    bool CreateDevice(SDL_Window* w);
    void DestroyDevice();
    bool UploadTexture(STextureData* t);
    bool UploadBuffer(SVertexBufferData* b);
    void BindStageTexture(int stage, const CTexture& tex, bool smooth, bool useSmoothArg);
    SColorValue MaterialColor(const SMaterial& m) const;
    // Sets the program state for a draw; matrices per mode.
    void PrepareDraw(const SVertexDeclaration& decl, const SMaterial& mat, int filterOverride,
                     const Mat4f* mvpOverride);
    bool SetupAttributes(const SVertexDeclaration& decl, GLuint buf0, const uint8_t* base0, GLuint buf1,
                         const uint8_t* base1);
    void DisableAttributes();
};

// ---- device
// --------------------------------------------------------------------------------------------------

static GLuint CompileShader(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        KVR_LOG_ERROR(L"Shader: %s", Utf8ToWide(log).c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool SRenderSystemImpl::CreateDevice(SDL_Window* w) {
    window = w;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    context = SDL_GL_CreateContext(w);
    if (!context) {
        KVR_LOG_ERROR(L"Create GL context: %s", Utf8ToWide(SDL_GetError()).c_str());
        return false;
    }
    SDL_GL_MakeCurrent(w, context);
    if (epoxy_gl_version() < 21) {
        KVR_LOG_ERROR(L"OpenGL 2.1 is needed (found %d.%d).", epoxy_gl_version() / 10,
                      epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(context);
        context = nullptr;
        return false;
    }
    SDL_GL_GetDrawableSize(w, &width, &height);
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, ATTR_POS, "aPos");
    glBindAttribLocation(program, ATTR_COLOR, "aColor");
    glBindAttribLocation(program, ATTR_TEX0, "aTex0");
    glBindAttribLocation(program, ATTR_TEX1, "aTex1");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        KVR_LOG_ERROR(L"Shader program link failed.");
        glDeleteProgram(program);
        program = 0;
        SDL_GL_DeleteContext(context);
        context = nullptr;
        return false;
    }
    glUseProgram(program);
    cache = SCache{};
    cache.program = program;
#define KVR_U(field, name) u.field = glGetUniformLocation(program, name)
    KVR_U(mvp, "uMVP");
    KVR_U(worldView, "uWorldView");
    KVR_U(texMat0, "uTexMat0");
    KVR_U(texMat1, "uTexMat1");
    KVR_U(texFlags0, "uTexFlags0");
    KVR_U(texFlags1, "uTexFlags1");
    KVR_U(texSrc0, "uTexSrc0");
    KVR_U(texSrc1, "uTexSrc1");
    KVR_U(hasColor, "uHasColor");
    KVR_U(hasTex1, "uHasTex1");
    KVR_U(matColor, "uMatColor");
    KVR_U(tex0, "uTex0");
    KVR_U(tex1, "uTex1");
    KVR_U(colorOp0, "uColorOp0");
    KVR_U(alphaOp0, "uAlphaOp0");
    KVR_U(colorOp1, "uColorOp1");
    KVR_U(alphaOp1, "uAlphaOp1");
    KVR_U(alphaTest, "uAlphaTest");
    KVR_U(alphaRef, "uAlphaRef");
#undef KVR_U
    glUniform1i(u.tex0, 0);
    glUniform1i(u.tex1, 1);
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    const uint32_t white = 0xFFFFFFFF;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    g_generation = ++g_lastGeneration;
    return true;
}

void SRenderSystemImpl::DestroyDevice() {
    if (context) {
        // The window may already be gone (destroyed before the render system): then only the context goes.
        if (CWindowSystem::FromHandle(window) && SDL_GL_MakeCurrent(window, context) == 0) {
            if (program) glDeleteProgram(program);
            if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        }
        // Device objects of resources die with the context; their CPU copies stay for the next device.
        g_generation = 0;
        SDL_GL_DeleteContext(context);
    }
    program = whiteTexture = 0;
    context = nullptr;
    inFrame = false;
}

bool SRenderSystemImpl::UploadTexture(STextureData* t) {
    if (t->pixels.empty()) {
        if (!t->fromFile) return false;
        if (t->loadFailed) return false;
        if (!LoadTexturePixels(*t)) {
            t->loadFailed = true;
            return false;
        }
    }
    const bool fresh = t->glId == 0 || t->glGeneration != g_generation;
    if (fresh) {
        GLuint id = 0;
        glGenTextures(1, &id);
        t->glId = id;
        t->glGeneration = g_generation;
        t->dirty = true;
        t->glFilter = -1;
        glBindTexture(GL_TEXTURE_2D, t->glId);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindTexture(GL_TEXTURE_2D, t->glId);
    if (t->dirty) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     t->pixels.data());
        t->dirty = false;
    }
    return true;
}

bool SRenderSystemImpl::UploadBuffer(SVertexBufferData* b) {
    if (b->bytes.empty()) return false;
    const bool fresh = b->glId == 0 || b->glGeneration != g_generation;
    if (fresh) {
        GLuint id = 0;
        glGenBuffers(1, &id);
        b->glId = id;
        b->glGeneration = g_generation;
        glBindBuffer(GL_ARRAY_BUFFER, id);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b->bytes.size()), b->bytes.data(),
                     GL_DYNAMIC_DRAW);
        b->dirtyBegin = b->dirtyEnd = 0;
        return true;
    }
    glBindBuffer(GL_ARRAY_BUFFER, b->glId);
    if (b->dirtyEnd > b->dirtyBegin) {
        glBufferSubData(GL_ARRAY_BUFFER, b->dirtyBegin, b->dirtyEnd - b->dirtyBegin,
                        b->bytes.data() + b->dirtyBegin);
        b->dirtyBegin = b->dirtyEnd = 0;
    }
    return true;
}

void SRenderSystemImpl::BindStageTexture(int stage, const CTexture& tex, bool smooth, bool useSmoothArg) {
    STextureData* t = tex.Data();
    bool have = false;
    if (t) {
        if (t->glId && t->glGeneration == g_generation && !t->dirty) {
            have = true;
        } else {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
            cache.texture[stage] = ~0u; // the upload binds it
            have = UploadTexture(t);
        }
    }
    const GLuint id = have ? t->glId : whiteTexture;
    const int filter = have ? ((render2D || world2DFlat)             ? 0
                               : (useSmoothArg ? smooth : t->smooth) ? 1
                                                                     : 0)
                            : -1;
    if (cache.texture[stage] == id && (!have || t->glFilter == filter)) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    glBindTexture(GL_TEXTURE_2D, id);
    cache.texture[stage] = id;
    if (have && t->glFilter != filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
        t->glFilter = filter;
    }
    glActiveTexture(GL_TEXTURE0);
}

SColorValue SRenderSystemImpl::MaterialColor(const SMaterial& m) const {
    if (!seting.UseMaterial) return {1, 1, 1, 1};
    const bool lit = seting.Lighting == 1 || (seting.Lighting < 0 && rs.at(RS_LIGHTING) != 0);
    if (!lit) return m.Diffuse;
    // Vertices carry no normal: every surface faces the camera.
    Vec3f n{-view.m[2], -view.m[6], -view.m[10]};
    n.Normalize();
    const SColorValue amb = ColorFromARGB(rs.at(RS_AMBIENT));
    float ndl = 0.0f;
    if (lightOn && light.Type == LIGHT_DIRECTIONAL) {
        Vec3f l = light.Direction;
        l.Normalize();
        ndl = std::max(0.0f, -kvrmath::Dot(n, l));
    }
    auto ch = [&](float e, float a, float ma, float ld, float md, float la) {
        return std::clamp(e + a * ma + ld * md * ndl + la * ma, 0.0f, 1.0f);
    };
    SColorValue c;
    c.r = ch(m.Emissive.r, amb.r, m.Ambient.r, light.Diffuse.r * (lightOn ? 1.f : 0.f), m.Diffuse.r,
             lightOn ? light.Ambient.r : 0.f);
    c.g = ch(m.Emissive.g, amb.g, m.Ambient.g, light.Diffuse.g * (lightOn ? 1.f : 0.f), m.Diffuse.g,
             lightOn ? light.Ambient.g : 0.f);
    c.b = ch(m.Emissive.b, amb.b, m.Ambient.b, light.Diffuse.b * (lightOn ? 1.f : 0.f), m.Diffuse.b,
             lightOn ? light.Ambient.b : 0.f);
    c.a = std::clamp(m.Diffuse.a, 0.0f, 1.0f);
    return c;
}

void SRenderSystemImpl::PrepareDraw(const SVertexDeclaration& decl, const SMaterial& mat, int filterOverride,
                                    const Mat4f* mvpOverride) {
    if (cache.program != program) {
        glUseProgram(program);
        cache.program = program;
    }
    // Blend, alpha test, depth, cull.
    if (rs[RS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(GLBlend(rs[RS_SRCBLEND]), GLBlend(rs[RS_DESTBLEND]));
    } else {
        glDisable(GL_BLEND);
    }
    const bool z = rs[RS_ZENABLE] != 0 && !in2D;
    if (z)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask((zWriteMode < 0 ? z : zWriteMode != 0) ? GL_TRUE : GL_FALSE);
    switch (rs[RS_CULLMODE]) {
    case CULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break; // visually clockwise faces
    case CULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break; // counter-clockwise ones
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
    glFrontFace(GL_CCW);
    U1i(u.alphaTest, rs[RS_ALPHATESTENABLE] ? 1 : 0);
    const float ref = static_cast<float>(rs[RS_ALPHAREF] & 0xFF);
    UFloats(u.alphaRef, &ref, 1);
    // Matrices.
    Mat4f mvp, wv;
    if (mvpOverride) {
        mvp = *mvpOverride;
        wv = Mat4f::Identity();
        SetViewport(in2D);
    } else if (in2D) {
        mvp = world * PixelToClip();
        wv = world;
        SetViewport(true);
    } else {
        wv = world * view;
        mvp = wv * proj * DepthFix();
        SetViewport(false);
    }
    UFloats(u.mvp, mvp.m, 16);
    UFloats(u.worldView, wv.m, 16);
    UFloats(u.texMat0, texMat[0].m, 16);
    UFloats(u.texMat1, texMat[1].m, 16);
    U1i(u.texFlags0, tss[0][TSS_TEXTURETRANSFORMFLAGS] ? 1 : 0);
    U1i(u.texFlags1, tss[1][TSS_TEXTURETRANSFORMFLAGS] ? 1 : 0);
    auto src = [](uint32_t v) {
        return (v & 0xFFFF0000u) == TSS_TCI_CAMERASPACEPOSITION ? 2 : ((v & 0xFFFF) ? 1 : 0);
    };
    U1i(u.texSrc0, src(tss[0][TSS_TEXCOORDINDEX]));
    U1i(u.texSrc1, src(tss[1][TSS_TEXCOORDINDEX]));
    bool hasTex1 = false;
    for (const SDeclElement& e : decl.Elements) hasTex1 |= (e.Usage == DECL_TEXCOORD && e.UsageIndex == 1);
    U1i(u.hasTex1, hasTex1 ? 1 : 0);
    U1i(u.hasColor, decl.HasColor() && seting.UseVertexColor ? 1 : 0);
    const SColorValue mc = MaterialColor(mat);
    const float mcv[4] = {mc.r, mc.g, mc.b, mc.a};
    UFloats(u.matColor, mcv, 4);
    U1i(u.colorOp0, static_cast<GLint>(tss[0][TSS_COLOROP]));
    U1i(u.alphaOp0, static_cast<GLint>(tss[0][TSS_ALPHAOP]));
    U1i(u.colorOp1, static_cast<GLint>(tss[1][TSS_COLOROP]));
    U1i(u.alphaOp1, static_cast<GLint>(tss[1][TSS_ALPHAOP]));
    // Textures: a mesh's smoothing, else the setting's filter, else the texture's own flag.
    for (int s = 0; s < 2; ++s) {
        const int f = filterOverride >= 0 ? filterOverride : seting.Filter;
        BindStageTexture(s, bound[s], f == 1, f >= 0);
    }
}

bool SRenderSystemImpl::SetupAttributes(const SVertexDeclaration& decl, GLuint buf0, const uint8_t* base0,
                                        GLuint buf1, const uint8_t* base1) {
    DisableAttributes();
    bool hasPos = false;
    for (const SDeclElement& e : decl.Elements) {
        glBindBuffer(GL_ARRAY_BUFFER, e.Stream == 0 ? buf0 : buf1);
        const uint8_t* base = e.Stream == 0 ? base0 : base1;
        const GLsizei stride = decl.Stride[e.Stream];
        const void* ptr = base + e.Offset;
        GLuint loc;
        switch (e.Usage) {
        case DECL_POSITION:
            loc = ATTR_POS;
            hasPos = true;
            break;
        case DECL_COLOR:
            loc = ATTR_COLOR;
            break;
        case DECL_TEXCOORD:
            loc = e.UsageIndex == 0 ? ATTR_TEX0 : ATTR_TEX1;
            break;
        default:
            continue;
        }
        if (e.Type == DECL_ARGB) {
            glVertexAttribPointer(loc, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, ptr);
        } else {
            const GLint n = e.Type == DECL_FLOAT2 ? 2 : e.Type == DECL_FLOAT3 ? 3 : 4;
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, ptr);
        }
        glEnableVertexAttribArray(loc);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return hasPos;
}

void SRenderSystemImpl::DisableAttributes() {
    for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
    glVertexAttrib2f(ATTR_TEX0, 0, 0);
    glVertexAttrib2f(ATTR_TEX1, 0, 0);
}

// ---- CRenderSystem
// ---------------------------------------------------------------------------------------------

CRenderSystem::CRenderSystem() : m_impl(std::make_unique<SRenderSystemImpl>()) {}

CRenderSystem::~CRenderSystem() {
    Release();
}

int CRenderSystem::FindMode(const SFindModeParams& params, SDisplayModeI& modes) {
    modes.Clear();
    if (!params.Formats.empty() && std::none_of(params.Formats.begin(), params.Formats.end(),
                                                [](int f) { return f == FMT_X8R8G8B8 || f == FMT_A8R8G8B8; }))
        return -1;
    if (params.Bits != 32 && params.Bits != 24 && params.Bits != 16) return -1;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    std::map<std::pair<int, int>, std::set<int>> found;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        auto& r = found[{m.w, m.h}];
        if (m.refresh_rate > 0) r.insert(m.refresh_rate);
    }
    SDL_DisplayMode desk{};
    const bool haveDesk = SDL_GetDesktopDisplayMode(0, &desk) == 0 && desk.w > 0 && desk.h > 0;
    const int deskRate = haveDesk && desk.refresh_rate > 0 ? desk.refresh_rate : 60;
    if (haveDesk && params.IncludeDesktop) found[{desk.w, desk.h}].insert(deskRate);
    if (haveDesk && params.IncludeWindowed) {
        static const int sizes[][2] = {{800, 600},  {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},
                                       {1280, 800}, {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},
                                       {1600, 900}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}};
        for (const auto& s : sizes)
            if (s[0] <= desk.w && s[1] <= desk.h) found[{s[0], s[1]}].insert(deskRate);
    }
    for (const auto& [size, rates] : found) {
        if (size.first < params.MinWidth || size.second < params.MinHeight) continue;
        SDisplayMode m;
        m.Width = size.first;
        m.Height = size.second;
        m.RefreshRates.assign(rates.begin(), rates.end());
        modes.Modes.push_back(std::move(m));
    }
    return modes.Modes.empty() ? -1 : 0;
}

int CRenderSystem::Init(KVRHWND hwnd, SDevInitParams& params) {
    auto& d = *m_impl;
    if (!hwnd || d.context) return -1;
    if (!d.CreateDevice(hwnd)) return -1;
    params.Antialiasing = 0;
    d.params = params;
    d.wide = params.Wide != 0 && GetTempWideRegim();
    d.ResetStates();
    KVR_LOG_INFO(L"GL %s, %s", Utf8ToWide(reinterpret_cast<const char*>(glGetString(GL_VERSION))).c_str(),
                 Utf8ToWide(reinterpret_cast<const char*>(glGetString(GL_RENDERER))).c_str());
    return 0;
}

int CRenderSystem::ReleaseAndSave() {
    auto& d = *m_impl;
    if (!d.context) return -1;
    d.DestroyDevice();
    return 0;
}

int CRenderSystem::ReInit(KVRHWND hwnd, SDevInitParams& params) {
    auto& d = *m_impl;
    if (!hwnd) return -1;
    if (d.context) d.DestroyDevice();
    if (!d.CreateDevice(hwnd)) return -1;
    params.Antialiasing = 0;
    d.params = params;
    d.wide = params.Wide != 0 && GetTempWideRegim();
    return 0;
}

int CRenderSystem::ReWide(SDevInitParams& params) {
    auto& d = *m_impl;
    if (!d.context) return -1;
    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
    d.params.Wide = params.Wide;
    d.wide = params.Wide != 0 && GetTempWideRegim();
    return 0;
}

bool CRenderSystem::IsWideMode() const {
    return m_impl->wide;
}

float CRenderSystem::GetWideKoef() const {
    const auto& d = *m_impl;
    if (!d.wide || d.height <= 0) return 1.0f;
    return (static_cast<float>(d.width) / static_cast<float>(d.height)) /
           (static_cast<float>(d.designW) / static_cast<float>(d.designH));
}

bool CRenderSystem::GetTempWideRegim() const {
    const auto& d = *m_impl;
    return static_cast<long long>(d.width) * d.designH > static_cast<long long>(d.height) * d.designW;
}

void CRenderSystem::UpdateSizeDesktop() {
    auto& d = *m_impl;
    if (d.window && d.context) SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
}

void CRenderSystem::Release() {
    auto& d = *m_impl;
    d.bound[0].Release();
    d.bound[1].Release();
    d.stream[0].Release();
    d.stream[1].Release();
    d.textureCache.clear();
    d.realTextures.clear();
    d.DestroyDevice();
    if (d.ttfInit) {
        TTF_Quit();
        d.ttfInit = false;
    }
}

bool CRenderSystem::IsInit() const {
    return m_impl->HasDevice();
}

int CRenderSystem::TestCooperativeLevel() {
    return m_impl->HasDevice() ? 0 : -1;
}

int CRenderSystem::Clear(uint32_t argb) {
    auto& d = *m_impl;
    if (!d.HasDevice()) return -1;
    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
    glViewport(0, 0, d.width, d.height);
    const SColorValue c = ColorFromARGB(argb);
    glClearColor(c.r, c.g, c.b, c.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return 0;
}

int CRenderSystem::Begin() {
    auto& d = *m_impl;
    if (!d.HasDevice()) return -1;
    d.inFrame = true;
    return 0;
}

int CRenderSystem::End() {
    auto& d = *m_impl;
    if (!d.HasDevice() || !d.inFrame) return -1;
    d.inFrame = false;
    SDL_GL_SwapWindow(d.window);
    return 0;
}

int CRenderSystem::GetWidth() const {
    return m_impl->width;
}
int CRenderSystem::GetHeight() const {
    return m_impl->height;
}
SViewport CRenderSystem::GetViewport() const {
    return m_impl->Viewport();
}

void CRenderSystem::WindowToDesign(float wx, float wy, float& dx, float& dy) const {
    float x, y, w, h;
    m_impl->DesignRect(x, y, w, h);
    dx = w > 0 ? (wx - x) * static_cast<float>(m_impl->designW) / w : 0;
    dy = h > 0 ? (wy - y) * static_cast<float>(m_impl->designH) / h : 0;
}

void CRenderSystem::DesignToWindow(float dx, float dy, float& wx, float& wy) const {
    float x, y, w, h;
    m_impl->DesignRect(x, y, w, h);
    wx = x + dx * w / static_cast<float>(m_impl->designW);
    wy = y + dy * h / static_cast<float>(m_impl->designH);
}

void CRenderSystem::Set2DOrthoInfo(int width, int height) {
    if (width > 0 && height > 0) {
        m_impl->designW = width;
        m_impl->designH = height;
    }
}

bool CRenderSystem::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) {
    auto& d = *m_impl;
    argb.clear();
    width = height = 0;
    if (!d.HasDevice() || d.width <= 0 || d.height <= 0) return false;
    std::vector<uint32_t> raw(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, d.width, d.height, GL_BGRA, GL_UNSIGNED_BYTE, raw.data());
    argb.resize(raw.size());
    for (int y = 0; y < d.height; ++y)
        std::memcpy(&argb[static_cast<size_t>(y) * static_cast<size_t>(d.width)],
                    &raw[static_cast<size_t>(d.height - 1 - y) * static_cast<size_t>(d.width)],
                    static_cast<size_t>(d.width) * 4);
    width = d.width;
    height = d.height;
    return true;
}

uint32_t CRenderSystem::ReadPixel(int x, int y) {
    auto& d = *m_impl;
    if (!d.HasDevice() || x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    uint32_t px = 0;
    glReadBuffer(GL_BACK);
    glReadPixels(x, d.height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &px);
    return px;
}

int CRenderSystem::SaveScreenshot(const std::string& path) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, w, h)) return -1;
    for (uint32_t& p : px) p |= 0xFF000000u; // the frame is opaque
    if (!WritePng(path, w, h, px)) {
        KVR_LOG_ERROR(L"Save screenshot %s", Utf8ToWide(path).c_str());
        return -1;
    }
    return 0;
}

int CRenderSystem::AddInfoBuffer(int, unsigned fvf, int, unsigned bytes) {
    m_impl->bufferHints[fvf] += bytes;
    return 0;
}

void CRenderSystem::AddLogInfoForBuffers() {
    long long hinted = 0;
    for (const auto& h : m_impl->bufferHints) hinted += h.second;
    KVR_LOG_INFO(L"Buffers: %lld vertex buffers, %lld textures live; %lld bytes reserved by hints.",
                 g_bufferCount, g_textureCount, hinted);
}

void CRenderSystem::SetSaveDirectory(const std::wstring& folder) {
    m_impl->bufferManager.SetSaveDirectory(folder);
    m_impl->textureManager.SetSaveDirectory(folder);
}
CVertexBufferManager* CRenderSystem::GetVertexBufferManager() {
    return &m_impl->bufferManager;
}
CTextureManager* CRenderSystem::GetTextureManager() {
    return &m_impl->textureManager;
}
long long CVertexBufferManager::GetLiveCount() {
    return g_bufferCount;
}
long long CTextureManager::GetLiveCount() {
    return g_textureCount;
}

CRenderSetingsManager* CRenderSystem::GetRenderSetingsManager() {
    return &m_impl->setings;
}
int CRenderSystem::GetRenderSetingID(const wchar_t* name) const {
    return m_impl->setings.GetRenderSetingID(name);
}
int CRenderSystem::GetDeclarationID(const wchar_t* name) const {
    return m_impl->setings.GetDeclarationID(name);
}

int CRenderSystem::BindRenderSeting(int id, int, int) {
    auto& d = *m_impl;
    const SRenderSeting* s = d.setings.GetRenderSeting(id);
    if (!s) return -1;
    d.setingId = id;
    d.ApplySeting(*s);
    return 0;
}

int CRenderSystem::BindDeclaration(int id) {
    if (!m_impl->setings.GetDeclaration(id)) return -1;
    m_impl->declId = id;
    return 0;
}

void CRenderSystem::SetZEnable(int enable) {
    m_impl->rs[RS_ZENABLE] = enable ? 1 : 0;
}
int CRenderSystem::GetZEnable() const {
    return static_cast<int>(m_impl->rs.at(RS_ZENABLE));
}

int CRenderSystem::SetTransform(int state, const Mat4f& m) {
    auto& d = *m_impl;
    switch (state) {
    case TS_VIEW:
        d.view = m;
        return 0;
    case TS_PROJECTION:
        d.proj = m;
        return 0;
    case TS_WORLD:
        d.world = m;
        d.world2DFlat = false;
        return 0;
    case TS_TEXTURE0:
        d.texMat[0] = m;
        return 0;
    case TS_TEXTURE1:
        d.texMat[1] = m;
        return 0;
    default:
        return -1;
    }
}

Mat4f CRenderSystem::GetTransform(int state) const {
    const auto& d = *m_impl;
    switch (state) {
    case TS_VIEW:
        return d.view;
    case TS_PROJECTION:
        return d.proj;
    case TS_WORLD:
        return d.world;
    case TS_TEXTURE0:
        return d.texMat[0];
    case TS_TEXTURE1:
        return d.texMat[1];
    default:
        return Mat4f::Identity();
    }
}

void CRenderSystem::SetTransformIdentity() {
    SetTransform(TS_WORLD, Mat4f::Identity());
}

void CRenderSystem::SetTransform3DWorld2D(const Mat4f& m, int flag) {
    SetTransform(TS_WORLD, m);
    m_impl->world2DFlat = flag != 0;
}

void CRenderSystem::SetTransform2DWorld2D(const Mat4f& m, int) {
    m_impl->text2D = m;
}

void CRenderSystem::Begin2DDraw(int) {
    m_impl->in2D = true;
}
void CRenderSystem::End2DDraw(int) {
    m_impl->in2D = false;
}

int CRenderSystem::SetRenderState(int state, uint32_t value) {
    auto& d = *m_impl;
    d.rs[state] = value;
    if (state == RS_ZWRITEENABLE) d.zWriteMode = value ? 1 : 0;
    if (state == RS_LIGHTING) d.seting.Lighting = -1; // the state decides from now on
    return 0;
}

uint32_t CRenderSystem::GetRenderState(int state) const {
    auto it = m_impl->rs.find(state);
    return it == m_impl->rs.end() ? 0 : it->second;
}

int CRenderSystem::SetTextureStageState(int stage, int state, uint32_t value) {
    if (stage < 0 || stage > 1 || state < 0 || state >= 32) return -1;
    m_impl->tss[stage][state] = value;
    return 0;
}

uint32_t CRenderSystem::GetTextureStageState(int stage, int state) const {
    if (stage < 0 || stage > 1 || state < 0 || state >= 32) return 0;
    return m_impl->tss[stage][state];
}

void CRenderSystem::SetMaterial(const SMaterial& m) {
    m_impl->material = m;
}
const SMaterial& CRenderSystem::GetMaterial() const {
    return m_impl->material;
}

void CRenderSystem::SetLight(int index, const SLight& light) {
    if (index == 0) m_impl->light = light;
}
void CRenderSystem::LightEnable(int index, bool enable) {
    if (index == 0) m_impl->lightOn = enable;
}
void CRenderSystem::SetRender2D(int on) {
    m_impl->render2D = on != 0;
}

// ---- resources
// ------------------------------------------------------------------------------------------------

int CRenderSystem::LoadTexture(const wchar_t* name, CTexture& texture, bool loadNow, bool) {
    if (!name || !*name) return -1;
    return LoadSharedTexture(name, texture, loadNow);
}

int CRenderSystem::LoadTexture(const wchar_t* name, bool loadNow, bool reserved) {
    if (!name || !*name) return -1;
    CTexture t;
    if (LoadTexture(name, t, loadNow, reserved) < 0) return -1;
    m_impl->textureCache[name] = t;
    return 0;
}

int CRenderSystem::LoadTextureReal(const wchar_t* name, CTexture& texture) {
    if (LoadTexture(name, texture, true, false) < 0) return -1;
    return 0;
}

int CRenderSystem::GetTextureRealSize(const CTexture& texture, float& width, float& height) const {
    width = static_cast<float>(texture.GetRealWidth());
    height = static_cast<float>(texture.GetRealHeight());
    return texture.Empty() ? -1 : 0;
}

int CRenderSystem::CreateTexture(CTexture& texture, int width, int height, int, unsigned, int format, int) {
    CTexture t;
    if (t.Create(width, height, format) < 0) return -1;
    texture = t;
    return 0;
}

int CRenderSystem::CreateVertexBuffer(unsigned length, unsigned stride, unsigned usage, unsigned fvf,
                                      int pool, CVertexBuffer& buffer) {
    if (buffer.Create(length, stride, usage, fvf, pool) < 0) {
        KVR_LOG_ERROR(L"Create vertex buffer %u bytes, stride %u.", length, stride);
        return -1;
    }
    return 0;
}

static void ResolveSetings(CBaseMesh& mesh, const CRenderSetingsManager& m) {
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i) {
        CSubMesh* s = mesh.GetSubMesh(i);
        if (!s->m_RenderSetingName.empty())
            s->m_RenderSeting = m.GetRenderSetingID(s->m_RenderSetingName.c_str());
    }
}

int CRenderSystem::LoadMesh(const wchar_t* file, CMesh& mesh, const wchar_t* modelName, unsigned long flags,
                            int) {
    mesh.Release();
    if (!file || !*file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    std::vector<const SModelData*> models;
    if (!modelName || !*modelName) {
        for (const SModelData& m : data->models) models.push_back(&m);
    } else if (const SModelData* m = FindModel(*data, modelName)) {
        models.push_back(m);
    } else {
        KVR_LOG_ERROR(L"No model %s in %s", modelName, file);
        return -1;
    }
    if (mesh.Build(file, models, flags) < 0) {
        KVR_LOG_ERROR(L"Model %s of %s has no drawable geometry", modelName ? modelName : L"", file);
        mesh.Release();
        return -1;
    }
    ResolveSetings(mesh, m_impl->setings);
    return 0;
}

int CRenderSystem::LoadMesh(const wchar_t* file, CMesh& mesh, int index, unsigned long flags, int reserved) {
    if (index != 0) {
        mesh.Release();
        if (!file) return -1;
        auto data = LoadModelFile(file);
        if (!data || index < 0 || static_cast<size_t>(index) >= data->models.size()) return -1;
        return LoadMesh(file, mesh, data->models[static_cast<size_t>(index)].name.c_str(), flags, reserved);
    }
    return LoadMesh(file, mesh, static_cast<const wchar_t*>(nullptr), flags, reserved);
}

int CRenderSystem::LoadMesh(const wchar_t* file, CMeshPoint& points, const wchar_t* modelName, unsigned long,
                            int) {
    points.Release();
    if (!file || !*file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    const SModelData* md = nullptr;
    if (modelName && *modelName) {
        md = FindModel(*data, modelName);
    } else {
        for (const SModelData& m : data->models)
            if (std::any_of(m.parts.begin(), m.parts.end(), [](const SModelPart& p) { return p.points; })) {
                md = &m;
                break;
            }
    }
    if (!md) {
        KVR_LOG_ERROR(L"No point model %s in %s", modelName ? modelName : L"", file);
        return -1;
    }
    std::vector<Vec3f> pts;
    for (const SModelPart& p : md->parts)
        if (p.points)
            for (const SMeshVertex& v : p.vertices) pts.push_back({v.x, v.y, v.z});
    if (pts.empty()) {
        KVR_LOG_ERROR(L"Model %s of %s holds no points", md->name.c_str(), file);
        return -1;
    }
    points.Set(md->name, md->transform, std::move(pts));
    return 0;
}

int CRenderSystem::GetCountModel(const wchar_t* file) {
    if (!file) return 0;
    auto data = LoadModelFile(file);
    return data ? static_cast<int>(data->models.size()) : 0;
}

int CRenderSystem::GetMatrixTransform(Mat4f& m, const wchar_t* file, const wchar_t* modelName) {
    if (!file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    const SModelData* md = FindModel(*data, modelName);
    if (!md) return -1;
    m = md->transform;
    return 0;
}

int CRenderSystem::GetAABBox(SAABBox& box, const wchar_t* file, const wchar_t* modelName) {
    if (!file) return -1;
    auto data = LoadModelFile(file);
    if (!data) return -1;
    const SModelData* md = FindModel(*data, modelName);
    if (!md || !md->hasGeometry) return -1;
    box = md->box;
    return 0;
}

// ---- drawing
// ----------------------------------------------------------------------------------------------------

int CRenderSystem::BindTexture(int stage, const CTexture& texture) {
    if (stage < 0 || stage > 1) return -1;
    m_impl->bound[stage] = texture;
    return 0;
}

int CRenderSystem::BindTexture(int stage, std::nullptr_t) {
    if (stage < 0 || stage > 1) return -1;
    m_impl->bound[stage].Release();
    return 0;
}

int CRenderSystem::SetVertexBuffer(int stream, const CVertexBuffer& buffer, unsigned offset) {
    if (stream < 0 || stream > 1) return -1;
    m_impl->stream[stream] = buffer;
    m_impl->streamOffset[stream] = offset;
    return 0;
}

static unsigned VertexCount(int type, unsigned prims) {
    switch (type) {
    case PT_TRIANGLELIST:
        return prims * 3;
    case PT_TRIANGLESTRIP:
        return prims ? prims + 2 : 0;
    case PT_LINELIST:
        return prims * 2;
    case PT_LINESTRIP:
        return prims ? prims + 1 : 0;
    case PT_POINTLIST:
        return prims;
    default:
        return 0;
    }
}

static GLenum GLPrimitive(int type) {
    switch (type) {
    case PT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case PT_LINELIST:
        return GL_LINES;
    case PT_LINESTRIP:
        return GL_LINE_STRIP;
    case PT_POINTLIST:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

int CRenderSystem::DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount) {
    auto& d = *m_impl;
    const SVertexDeclaration* decl = d.setings.GetDeclaration(d.declId);
    const unsigned count = VertexCount(type, primitiveCount);
    if (!d.HasDevice() || !decl || count == 0 || primitiveCount > 0x3FFFFFFF) return -1;
    for (int s = 0; s < 2; ++s) {
        if (decl->Stride[s] == 0) continue;
        const CVertexBuffer& b = d.stream[s];
        if (!b.IsCreated()) return -1;
        const unsigned long long need =
            d.streamOffset[s] +
            (static_cast<unsigned long long>(startVertex) + count) * static_cast<unsigned>(decl->Stride[s]);
        if (need > b.GetLength()) return -1;
    }
    d.PrepareDraw(*decl, d.material, -1, nullptr);
    if (!d.UploadBuffer(d.stream[0].Data())) return -1;
    if (decl->Stride[1] && !d.UploadBuffer(d.stream[1].Data())) return -1;
    const auto* b0 = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(d.streamOffset[0]));
    const auto* b1 = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(d.streamOffset[1]));
    const GLuint id1 = decl->Stride[1] ? d.stream[1].Data()->glId : 0;
    if (!d.SetupAttributes(*decl, d.stream[0].Data()->glId, b0, id1, b1)) return -1;
    glDrawArrays(GLPrimitive(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    d.DisableAttributes();
    ++d.drawCalls;
    return 0;
}

int CRenderSystem::DrawPrimitiveUP(int type, unsigned primitiveCount, const void* vertices, unsigned stride) {
    auto& d = *m_impl;
    const SVertexDeclaration* decl = d.setings.GetDeclaration(d.declId);
    const unsigned count = VertexCount(type, primitiveCount);
    if (!d.HasDevice() || !decl || !vertices || count == 0 || stride == 0 || decl->Stride[1] != 0) return -1;
    SVertexDeclaration dd = *decl;
    dd.Stride[0] = static_cast<int>(stride);
    d.PrepareDraw(dd, d.material, -1, nullptr);
    if (!d.SetupAttributes(dd, 0, static_cast<const uint8_t*>(vertices), 0, nullptr)) return -1;
    glDrawArrays(GLPrimitive(type), 0, static_cast<GLsizei>(count));
    d.DisableAttributes();
    ++d.drawCalls;
    return 0;
}

int CRenderSystem::RenderMesh(const CBaseMesh& mesh, int, int) {
    return RenderMeshEx(mesh, 0, 0, 1, 1);
}

int CRenderSystem::RenderMeshEx(const CBaseMesh& mesh, int keepBoundTexture, int keepBoundRenderSeting,
                                int applyMaterial, int applyAlpha) {
    auto& d = *m_impl;
    if (!d.HasDevice() || mesh.Empty()) return -1;
    static const SVertexDeclaration decl = MeshDeclaration();
    const int defaultSeting = d.setings.GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH");
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i) {
        const CSubMesh* s = mesh.GetSubMesh(i);
        if (!s->m_VertexBuffer.IsCreated() || s->m_VertexCount <= 0) continue;
        if (!keepBoundRenderSeting) {
            int id = s->m_RenderSeting;
            if (id < 0 && !s->m_RenderSetingName.empty())
                id = d.setings.GetRenderSetingID(s->m_RenderSetingName.c_str());
            if (id < 0) id = defaultSeting;
            if (id >= 0) BindRenderSeting(id, 1, 0);
        }
        if (!keepBoundTexture) d.bound[0] = s->m_Texture[0];
        if (!s->m_Texture[1].Empty()) d.bound[1] = s->m_Texture[1];
        SMaterial mat = d.material;
        const SMaterial own = mesh.GetD3DMaterial(i);
        if (applyMaterial) {
            const float a = mat.Diffuse.a;
            mat = own;
            mat.Diffuse.a = a;
        }
        if (applyAlpha) mat.Diffuse.a = own.Diffuse.a;
        d.PrepareDraw(decl, mat, s->m_Smooth ? 1 : 0, nullptr);
        if (!d.UploadBuffer(s->m_VertexBuffer.Data())) continue;
        if (!d.SetupAttributes(decl, s->m_VertexBuffer.Data()->glId, nullptr, 0, nullptr)) continue;
        const unsigned n =
            std::min<unsigned>(static_cast<unsigned>(s->m_VertexCount), s->m_VertexBuffer.GetVertexCount());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n - n % 3));
        d.DisableAttributes();
        ++d.drawCalls;
    }
    return 0;
}

unsigned CRenderSystem::GetDrawCallCount() const {
    return m_impl->drawCalls;
}
void CRenderSystem::ResetDrawCallCount() {
    m_impl->drawCalls = 0;
}

// ---- fonts and text
// ---------------------------------------------------------------------------------------------

namespace {

std::wstring StemOf(const wchar_t* file) {
    std::wstring f = file ? file : L"";
    size_t slash = f.find_last_of(L"\\/");
    if (slash != std::wstring::npos) f = f.substr(slash + 1);
    size_t dot = f.rfind(L'.');
    if (dot != std::wstring::npos) f = f.substr(0, dot);
    return f;
}

bool HasExtension(const std::wstring& name, const wchar_t* ext) {
    const size_t n = std::wcslen(ext);
    return name.size() > n && EqualsNoCase(std::wstring_view(name).substr(name.size() - n), ext);
}

// Reads a metrics file: <FontMetrics LineHeight=...><Char Code= X= Y= Width= Height= OffsetX= OffsetY=
// Advance=/>.
bool LoadMetrics(const std::wstring& file, const CTexture& sheet, SFontData& font) {
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, file) || !kvrxml::TagIs(doc.RootElement(), "FontMetrics")) {
        KVR_LOG_ERROR(L"Font metrics damaged or missing: %s", file.c_str());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    font.lineHeight = kvrxml::AttrFloat(root, "LineHeight", 0.0f);
    const float tw = static_cast<float>(sheet.GetWidth()), th = static_cast<float>(sheet.GetHeight());
    if (!(font.lineHeight > 0.0f) || font.lineHeight > 4096.0f || tw <= 0 || th <= 0) {
        KVR_LOG_ERROR(L"Font metrics damaged: %s", file.c_str());
        return false;
    }
    int count = 0;
    for (const TiXmlElement* c = kvrxml::FirstChildElementUpper(root, "Char"); c;
         c = kvrxml::IterateChildrenElementUpper(root, "Char", c)) {
        if (++count > 65536) break;
        uint32_t code = kvrxml::AttrDword(c, "Code", 0);
        std::wstring chText = kvrxml::AttrW(c, "Char");
        if (!chText.empty()) code = static_cast<uint32_t>(chText[0]);
        const float x = kvrxml::AttrFloat(c, "X"), y = kvrxml::AttrFloat(c, "Y");
        const float w = kvrxml::AttrFloat(c, "Width"), h = kvrxml::AttrFloat(c, "Height");
        if (code == 0 || x < 0 || y < 0 || w < 0 || h < 0 || x + w > tw || y + h > th) {
            KVR_LOG_WARNING(L"Font metrics %s: bad glyph %u skipped", file.c_str(), code);
            continue;
        }
        SGlyph g;
        g.texture = sheet;
        g.u0 = x / tw;
        g.v0 = y / th;
        g.u1 = (x + w) / tw;
        g.v1 = (y + h) / th;
        g.width = w;
        g.height = h;
        g.offsetX = kvrxml::AttrFloat(c, "OffsetX");
        g.offsetY = kvrxml::AttrFloat(c, "OffsetY");
        g.advance = kvrxml::AttrFloat(c, "Advance", w);
        g.valid = true;
        font.glyphs[code] = g;
    }
    return true;
}

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

} // namespace

int CRenderSystem::AddResourceFont(const wchar_t* fontName, const wchar_t* fileFont,
                                   const wchar_t* fileMetrik) {
    return AddResourceFontEffect(fontName, fileFont, nullptr, fileMetrik);
}

int CRenderSystem::AddResourceFont(const wchar_t* fileFont, const wchar_t* fileMetrik) {
    return AddResourceFontEffect(nullptr, fileFont, nullptr, fileMetrik);
}

int CRenderSystem::AddResourceFontEffect(const wchar_t* fileFont, const wchar_t* fileEffect,
                                         const wchar_t* fileMetrik) {
    return AddResourceFontEffect(nullptr, fileFont, fileEffect, fileMetrik);
}

int CRenderSystem::AddResourceFontEffect(const wchar_t* fontName, const wchar_t* fileFont,
                                         const wchar_t* fileEffect, const wchar_t* fileMetrik) {
    auto& fs = kvrfile::CFileSystem::Instance();
    if (!fileFont || !*fileFont || !fileMetrik || !*fileMetrik || !fs.FileExist(fileFont) ||
        !fs.FileExist(fileMetrik) || (fileEffect && *fileEffect && !fs.FileExist(fileEffect))) {
        KVR_LOG_ERROR(L"Add font %s: files missing", fileFont ? fileFont : L"");
        return -1;
    }
    const std::wstring name = fontName && *fontName ? std::wstring(fontName) : StemOf(fileFont);
    m_impl->bitmapFonts[name] = {fileFont, fileEffect ? fileEffect : L"", fileMetrik};
    return 0;
}

int CRenderSystem::CreateFontW(CFont& font, const wchar_t* name, int height, int bold, int /*dynamic*/,
                               int resource, int maxChar) {
    auto& d = *m_impl;
    font.Release();
    if (!name || !*name) return -1;
    auto data = std::make_shared<SFontData>();
    data->name = name;
    data->height = height;
    data->bold = bold;
    data->maxChar = maxChar;
    auto bm = d.bitmapFonts.find(name);
    if (resource && bm != d.bitmapFonts.end()) {
        CTexture sheet;
        if (LoadSharedTexture(bm->second.fileFont, sheet, true) < 0) return -1;
        if (!LoadMetrics(bm->second.fileMetrik, sheet, *data)) return -1;
        if (!bm->second.fileEffect.empty()) LoadSharedTexture(bm->second.fileEffect, data->effect, true);
        if (height > 0) {
            // Glyphs are drawn at the asked height.
            const float k = static_cast<float>(height) / data->lineHeight;
            for (auto& [code, g] : data->glyphs) {
                g.width *= k, g.height *= k, g.offsetX *= k, g.offsetY *= k, g.advance *= k;
            }
            data->lineHeight = static_cast<float>(height);
        }
        font.Attach(data);
        return 0;
    }
    if (height <= 0 || height > 1024) return -1;
    if (!d.ttfInit) {
        if (TTF_Init() != 0) {
            KVR_LOG_ERROR(L"TrueType: %s", Utf8ToWide(TTF_GetError()).c_str());
            return -1;
        }
        d.ttfInit = true;
    }
    auto face = std::make_shared<STtfFace>();
    const std::wstring n = name;
    bool found = false;
    if (HasExtension(n, L".ttf") || HasExtension(n, L".otf")) {
        found = kvrfile::CFileSystem::Instance().ReadFile(n, face->bytes);
    } else {
        found = kvrfile::CFileSystem::Instance().ReadFile(n + L".ttf", face->bytes);
    }
    if (!found) {
        // A family the data names but does not ship: the system's DejaVu face of that weight.
        const bool mono = n.find(L"Mono") != std::wstring::npos;
        std::string path =
            std::string(kDejaVu) + (mono ? "DejaVuSansMono" : "DejaVuSans") + (bold ? "-Bold.ttf" : ".ttf");
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) {
            std::fseek(f, 0, SEEK_END);
            long len = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            if (len > 0 && len < 64L * 1024 * 1024) {
                face->bytes.resize(static_cast<size_t>(len));
                found = std::fread(face->bytes.data(), 1, face->bytes.size(), f) == face->bytes.size();
            }
            std::fclose(f);
        }
    }
    if (!found || face->bytes.empty()) {
        KVR_LOG_ERROR(L"Font %s not found", name);
        return -1;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(face->bytes.data(), static_cast<int>(face->bytes.size()));
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * data->rasterScale)));
    face->font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!face->font) {
        KVR_LOG_ERROR(L"Font %s damaged: %s", name, Utf8ToWide(TTF_GetError()).c_str());
        return -1;
    }
    if (bold) TTF_SetFontStyle(face->font, TTF_STYLE_BOLD);
    data->dynamic = true;
    data->face = face;
    data->lineHeight = static_cast<float>(TTF_FontLineSkip(face->font));
    font.Attach(data);
    return 0;
}

namespace {

struct STextLine {
    std::wstring text;
    float width = 0;
};

float LineWidth(SFontData& f, const std::wstring& s, float sx) {
    float w = 0;
    for (wchar_t c : s)
        if (const SGlyph* g = f.Glyph(static_cast<uint32_t>(c))) w += g->advance * sx + f.intervalX;
    return w;
}

// Splits text into lines at '\n' and, when maxWidth > 0, between words so that lines fit.
std::vector<STextLine> LayoutLines(SFontData& f, const std::wstring& text, float sx, float maxWidth) {
    std::vector<STextLine> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find(L'\n', start);
        std::wstring para = text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
        if (!para.empty() && para.back() == L'\r') para.pop_back();
        std::wstring line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(L' ', i);
            std::wstring word = para.substr(i, sp == std::wstring::npos ? std::wstring::npos : sp - i);
            std::wstring cand = line.empty() ? word : line + L" " + word;
            if (maxWidth > 0 && !line.empty() && LineWidth(f, cand, sx) > maxWidth + 0.5f) {
                out.push_back({line, LineWidth(f, line, sx)});
                line = word;
            } else {
                line = cand;
            }
            if (sp == std::wstring::npos) break;
            i = sp + 1;
        }
        out.push_back({line, LineWidth(f, line, sx)});
        if (nl == std::wstring::npos) break;
        start = nl + 1;
    }
    return out;
}

} // namespace

int CRenderSystem::DrawTextW(const CFont& font, const SFRect& rect, const wchar_t* text, int length,
                             uint32_t color, unsigned format) {
    return DrawTextW(font, rect, text, length, color, format, 0, 0);
}

int CRenderSystem::DrawTextW(const CFont& font, const SFRect& rect, const wchar_t* text, int length,
                             uint32_t color, unsigned format, uint32_t effectColor, unsigned effectMode) {
    auto& d = *m_impl;
    SFontData* f = font.Data();
    if (!d.HasDevice() || !f || !text) return -1;
    std::wstring s = text;
    if (length > 0 && static_cast<size_t>(length) < s.size()) s.resize(static_cast<size_t>(length));
    if (s.empty()) return 0;
    const float sx = f->scaleX / f->rasterScale * rect.scaleX, sy = f->scaleY / f->rasterScale * rect.scaleY;
    const float boxW = rect.right - rect.left, boxH = rect.bottom - rect.top;
    const std::vector<STextLine> lines = LayoutLines(*f, s, sx, boxW > 0 ? boxW : 0);
    const float lineH = f->lineHeight * sy + f->intervalY;
    float y0 = rect.top;
    if (format & 16) y0 += (boxH - lineH * static_cast<float>(lines.size())) * 0.5f;

    // Quads per texture for one pass.
    auto build = [&](uint32_t argb, float ox, float oy, bool effectTexture) {
        std::map<STextureData*, std::pair<CTexture, std::vector<SMeshVertex>>> batches;
        float y = y0 + oy;
        for (const STextLine& ln : lines) {
            float x = rect.left + ox;
            if (format & 2)
                x += (boxW - ln.width) * 0.5f;
            else if (format & 8)
                x += boxW - ln.width;
            for (wchar_t c : ln.text) {
                const SGlyph* g = f->Glyph(static_cast<uint32_t>(c));
                if (!g) continue;
                const CTexture& tex = effectTexture && !f->effect.Empty() ? f->effect : g->texture;
                if (!tex.Empty() && g->width > 0 && g->height > 0) {
                    const float x0 = x + g->offsetX * sx, y0q = y + g->offsetY * sy;
                    const float x1 = x0 + g->width * sx, y1 = y0q + g->height * sy;
                    auto& b = batches[tex.Data()];
                    b.first = tex;
                    const SMeshVertex tl{x0, y0q, 0, argb, g->u0, g->v0}, tr{x1, y0q, 0, argb, g->u1, g->v0},
                        bl{x0, y1, 0, argb, g->u0, g->v1}, br{x1, y1, 0, argb, g->u1, g->v1};
                    b.second.insert(b.second.end(), {tl, tr, bl, bl, tr, br});
                }
                x += g->advance * sx + f->intervalX;
            }
            y += lineH;
        }
        return batches;
    };

    // Text changes no state that callers see.
    const SRenderSeting savedSeting = d.seting;
    const int savedId = d.setingId;
    const auto savedRs = d.rs;
    uint32_t savedTss[2][32];
    std::memcpy(savedTss, d.tss, sizeof savedTss);
    const int savedZ = d.zWriteMode;
    const CTexture saved0 = d.bound[0], saved1 = d.bound[1];
    static const SVertexDeclaration decl = MeshDeclaration();
    const Mat4f mvp = d.in2D ? d.text2D * d.PixelToClip() : d.text2D * d.DesignToClip();
    SMaterial white;
    white.Diffuse = {1, 1, 1, 1};

    auto pass = [&](int setingSlot, uint32_t argb, float ox, float oy, bool effectTexture) {
        int id = f->setings[setingSlot];
        if (!d.setings.GetRenderSeting(id)) id = f->setings[0];
        if (!d.setings.GetRenderSeting(id)) id = d.setings.GetRenderSetingID(L"RS_FONTRENDER");
        if (const SRenderSeting* rsd = d.setings.GetRenderSeting(id)) {
            d.ApplySeting(*rsd);
        } else {
            SRenderSeting def;
            def.UseMaterial = false;
            def.Filter = 1;
            d.ApplySeting(def);
        }
        d.rs[RS_ZENABLE] = 0;
        for (auto& [key, batch] : build(argb, ox, oy, effectTexture)) {
            (void)key;
            d.bound[0] = batch.first;
            d.bound[1] = CTexture();
            d.PrepareDraw(decl, white, -1, &mvp);
            if (!d.SetupAttributes(decl, 0, reinterpret_cast<const uint8_t*>(batch.second.data()), 0,
                                   nullptr))
                continue;
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.second.size()));
            d.DisableAttributes();
            ++d.drawCalls;
        }
    };
    if (effectMode & 1) pass(1, effectColor, 1.0f, 1.0f, false);
    if (effectMode & 4) pass(2, effectColor, 0.0f, 0.0f, true);
    pass(0, color, 0.0f, 0.0f, false);

    d.seting = savedSeting;
    d.setingId = savedId;
    d.rs = savedRs;
    std::memcpy(d.tss, savedTss, sizeof savedTss);
    d.zWriteMode = savedZ;
    d.bound[0] = saved0;
    d.bound[1] = saved1;
    return 0;
}

} // namespace kvrcore
