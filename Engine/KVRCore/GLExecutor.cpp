/*
 * Turns an SDrawCall into OpenGL calls and leaves out state the context already holds. Create has
 * to succeed before Draw does anything; it gives the context a new generation number, and a GL
 * name kept in a texture or buffer counts only while its generation equals the live one. Draw
 * uploads changed vertex data, picks a shader variant, sends blend, depth, cull and viewport
 * state, then uniforms, textures and attributes, and draws last. Context-wide state is mirrored in
 * m_cache and can be forgotten at any time, while uniform values are remembered per program.
 */
#include "KVRCore/GLExecutor.h"

#include <cstring>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderDevice.h"
#include "KVRCore/RenderShaders.h"
#include "KVRCore/SdlEdge.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
// Without this macro CheckErrors has an empty body, which is why its parameter and SourceName are
// marked maybe_unused.
#define KVR_GL_ERROR_CHECKS 1
#endif

namespace kvrcore {

// ---- device generation -----------------------------------------------------------------------------------

namespace {
unsigned g_generation = 0;     // live context (0: none)
// Create counts this up and Destroy leaves it alone, so a second context gets 2 and objects
// stamped 1 by the first are recognised as stale.
unsigned g_lastGeneration = 0; // last one handed out
} // namespace

unsigned DeviceGeneration() {
    return g_generation;
}
// Changes only the live number; the next Create still counts on from g_lastGeneration.
void SetDeviceGeneration(unsigned generation) {
    g_generation = generation;
}

void DeleteDeviceTexture(unsigned id, unsigned generation) {
    // GL reuses small numbers as names, so a name from an earlier context could belong to an
    // unrelated texture of the live one. Without a context the live generation is 0 and no GL call
    // is made.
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

// Drops the device copy but keeps the bytes. The zero id makes the next UploadBuffer create a new
// object and send the whole content, also when the size has changed.
void UnloadDeviceBuffer(SVertexBufferData* d) {
    if (!d) return;
    DeleteDeviceBuffer(d->glId, d->glGeneration);
    d->glId = 0;
    d->glGeneration = 0;
    d->dirtyBegin = 0;
    d->dirtyEnd = static_cast<unsigned>(d->bytes.size());
}

// ---- context and program ----------------------------------------------------------------------------------

namespace {

// Returns 0 on failure, after logging at most 1023 characters of the compiler's message and
// deleting the shader.
GLuint CompileShader(GLenum type, const char* src) {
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

// A factor that is not listed here blends as GL_ONE.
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

GLenum GLPrimitive(int type) {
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

[[maybe_unused]] const wchar_t* SourceName(int source) {
    switch (source) {
    case DRAW_PRIMITIVE:
        return L"DrawPrimitive";
    case DRAW_PRIMITIVE_UP:
        return L"DrawPrimitiveUP";
    case DRAW_MESH:
        return L"RenderMeshEx";
    default:
        return L"DrawTextW";
    }
}

// Indexed by EUniform, so both lists must keep the same order: U_TEX0 is 11 and so is the position
// of "uTex0". A new uniform goes into the same place in both.
const char* const kUniformNames[] = {"uMVP",       "uWorldView", "uTexMat0",   "uTexMat1",  "uTexFlags0",
                                     "uTexFlags1", "uTexSrc0",   "uTexSrc1",   "uHasColor", "uHasTex1",
                                     "uMatColor",  "uTex0",      "uTex1",      "uColorOp0", "uAlphaOp0",
                                     "uColorOp1",  "uAlphaOp1",  "uAlphaTest", "uAlphaRef"};

} // namespace

CGLExecutor::~CGLExecutor() {
    Destroy();
}

namespace {

// Compiles and links one variant with the attribute locations bound; 0 (logged) on failure.
GLuint BuildProgram(unsigned variant) {
    const std::string vsText = ShaderVariantSource(kRenderVertexShader, variant);
    const std::string fsText = ShaderVariantSource(kRenderFragmentShader, variant);
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vsText.c_str());
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fsText.c_str());
    // Both shaders are compiled before this test, so the one that did compile has to be deleted
    // when the other failed.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at link time, so they are bound before it. Giving the variants the
    // same numbers lets the enabled attribute arrays in m_cache stay valid when the program
    // changes.
    glBindAttribLocation(program, ATTR_POS, "aPos");
    glBindAttribLocation(program, ATTR_COLOR, "aColor");
    glBindAttribLocation(program, ATTR_TEX0, "aTex0");
    glBindAttribLocation(program, ATTR_TEX1, "aTex1");
    glLinkProgram(program);
    // An attached shader is only marked by this delete; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        KVR_LOG_ERROR(L"Shader program %u link failed.", variant);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

bool CGLExecutor::UseProgram(unsigned variant) {
    // The cache holds the variant number, not the GL program id. When it matches, m_current
    // already points at this variant.
    if (m_cache.program == static_cast<int>(variant)) return true;
    SProgram& p = m_programs[variant];
    if (!p.id) {
        // A variant that failed once is not compiled and logged again at each draw. Create and
        // Destroy clear the mark.
        if (p.failed) return false;
        p = SProgram{};
        p.id = BuildProgram(variant);
        if (!p.id) {
            p.failed = true;
            return false;
        }
        for (int u = 0; u < U_COUNT; ++u) p.loc[u] = glGetUniformLocation(p.id, kUniformNames[u]);
        glUseProgram(p.id);
        // Samplers are tied to fixed units, stage 0 to unit 0 and stage 1 to unit 1, matching
        // BindStage. The value belongs to the program, so once after linking is enough.
        glUniform1i(p.loc[U_TEX0], 0);
        glUniform1i(p.loc[U_TEX1], 1);
    } else {
        glUseProgram(p.id);
    }
    // SetInt and SetFloats write to m_current, so they may be called only after UseProgram has
    // returned true.
    m_current = &p;
    m_cache.program = static_cast<int>(variant);
    return true;
}

bool CGLExecutor::Create(KVRHWND window, int& width, int& height) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GLContext context = SDL_GL_CreateContext(SdlWindow(window));
    if (!context) {
        KVR_LOG_ERROR(L"Create GL context: %s", Utf8ToWide(SDL_GetError()).c_str());
        return false;
    }
    SDL_GL_MakeCurrent(SdlWindow(window), context);
    // The version is major times ten plus minor, so 2.1 reads as 21. The query needs a current
    // context and therefore follows SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 21) {
        KVR_LOG_ERROR(L"OpenGL 2.1 is needed (found %d.%d).", epoxy_gl_version() / 10,
                      epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(context);
        return false;
    }
    for (SProgram& p : m_programs) p = SProgram{};
    // The general variant is made now: a driver that cannot build it has no device.
    const unsigned general = SHADER_TEXGEN | SHADER_STAGE1 | SHADER_ALPHATEST;
    m_window = window;
    m_context = context;
    // Destroy does not reset the cache. If it still named the general variant from an earlier
    // context, UseProgram would return true without building anything.
    ForgetDeviceState();
    if (!UseProgram(general)) {
        SDL_GL_DeleteContext(context);
        m_context = nullptr;
        return false;
    }
    // One opaque white pixel that BindStage uses when a stage has no usable texture: it samples as
    // 1 in each channel, so multiplying by it changes nothing.
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    const uint32_t white = 0xFFFFFFFF;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Pixels are four bytes each, so rows of any width meet this alignment without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Depth function, clear depth and front face are set once here and are not mirrored in
    // m_cache. Code that changes them on this context has to put them back, since
    // ForgetDeviceState does not resend them.
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glFrontFace(GL_CCW);
    // The white texture was bound without telling the cache, so start again from unknown state.
    ForgetDeviceState();
    m_loggedErrors.clear();
    // From here on, names stamped by an earlier context no longer match, and their textures and
    // buffers are uploaded again at first use.
    g_generation = ++g_lastGeneration;
    SDL_GL_GetDrawableSize(SdlWindow(window), &width, &height);
    KVR_LOG_INFO(L"GL %s, %s", Utf8ToWide(reinterpret_cast<const char*>(glGetString(GL_VERSION))).c_str(),
                 Utf8ToWide(reinterpret_cast<const char*>(glGetString(GL_RENDERER))).c_str());
    return true;
}

void CGLExecutor::Destroy() {
    if (m_context) {
        // The window may already be gone (destroyed before the render system): then only the context goes.
        if (CWindowSystem::FromHandle(m_window) && SDL_GL_MakeCurrent(SdlWindow(m_window), m_context) == 0) {
            // Deleting programs and textures needs this context to be current, hence the condition
            // above.
            for (SProgram& p : m_programs)
                if (p.id) glDeleteProgram(p.id);
            if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
        }
        // Device objects of resources die with the context; their CPU copies stay for the next device.
        g_generation = 0;
        // The live generation is already 0, so resources released later skip their GL deletes.
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
    // Also wipes failure marks and remembered uniform values, which would be wrong for programs
    // built in another context.
    for (SProgram& p : m_programs) p = SProgram{};
    m_current = nullptr;
    m_whiteTexture = 0;
    m_context = nullptr;
}

// Leaves both arguments untouched when there is no context, so callers should set them beforehand,
// as Clear does.
void CGLExecutor::DrawableSize(int& width, int& height) {
    if (m_window && m_context) SDL_GL_GetDrawableSize(SdlWindow(m_window), &width, &height);
}

void CGLExecutor::ForgetDeviceState() {
    m_cache = SCache{};
    // Uniform values belong to their program and only this executor sets them: they stay known.
}

void CGLExecutor::Clear(uint32_t argb) {
    int w = 0, h = 0;
    DrawableSize(w, h);
    glViewport(0, 0, w, h);
    // Marks the cached viewport as unknown, so that the next Draw sends its own in place of the
    // full-window one set here.
    m_cache.viewport[0] = -1;
    const SColorValue c = ColorFromARGB(argb);
    glClearColor(c.r, c.g, c.b, c.a);
    // glClear obeys the depth mask: after a draw with depth writes off, the depth buffer would
    // otherwise keep its old content.
    glDepthMask(GL_TRUE);
    m_cache.depthMask = 1;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGLExecutor::Present() {
    // The swap of an offscreen (pbuffer) surface hands nothing to the driver: without this flush a software
    // driver piles up hundreds of frames and then draws them all inside one frame.
    glFlush();
    SDL_GL_SwapWindow(SdlWindow(m_window));
}

bool CGLExecutor::ReadPixels(int x, int y, int width, int height, uint32_t* argb) {
    // Needs room for width times height pixels. GL counts y from the bottom and returns the lowest
    // row first. Read before Present, because the back buffer's content is undefined after a swap.
    if (!Ready()) return false;
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, argb);
    return true;
}

// ---- uploads ----------------------------------------------------------------------------------------------

bool CGLExecutor::UploadTexture(STextureData* t) {
    if (!t->image) {
        if (!t->fromFile || t->loadFailed) return false;
        if (!LoadTexturePixels(*t)) {
            t->loadFailed = true;
            return false;
        }
    }
    // Pixels of a file texture are loaded at its first use, and loadFailed stops further attempts
    // after a failure. From here on there is an image to upload.
    STextureImage& image = *t->image;
    if (image.glId == 0 || image.glGeneration != g_generation) {
        GLuint id = 0;
        glGenTextures(1, &id);
        image.glId = id;
        image.glGeneration = g_generation;
        // Unknown filter, so BindStage will set one. This matters because GL's default minifying
        // filter expects mipmaps, and only level 0 is uploaded here.
        image.glFilter = -1;
        image.dirtyAll = true;
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        glBindTexture(GL_TEXTURE_2D, image.glId);
    }
    if (image.dirtyAll) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
    } else if (image.dirtyX1 > image.dirtyX0) {
        // Only the rectangle that locks changed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
        // The row length set above makes GL step over a full image row between rows of the
        // rectangle. In an image 256 wide, the rectangle from (10, 3) up to but not including (20,
        // 5) sends 10 by 2 pixels, starting at pixel 3 * 256 + 10 = 778.
        glTexSubImage2D(GL_TEXTURE_2D, 0, image.dirtyX0, image.dirtyY0, image.dirtyX1 - image.dirtyX0,
                        image.dirtyY1 - image.dirtyY0, GL_BGRA, GL_UNSIGNED_BYTE,
                        image.pixels.data() +
                            static_cast<size_t>(image.dirtyY0) * static_cast<size_t>(image.width) +
                            static_cast<size_t>(image.dirtyX0));
        // Full uploads expect tightly packed rows, so the row length must go back to 0.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    image.ClearDirty();
    return true;
}

bool CGLExecutor::UploadBuffer(SVertexBufferData* b) {
    // A buffer without bytes cannot be drawn from; Draw gives up on this result.
    if (b->bytes.empty()) return false;
    if (b->glId == 0 || b->glGeneration != g_generation) {
        GLuint id = 0;
        glGenBuffers(1, &id);
        b->glId = id;
        b->glGeneration = g_generation;
        BindArrayBuffer(id);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b->bytes.size()), b->bytes.data(),
                     GL_DYNAMIC_DRAW);
        // The whole content has just been sent, which covers any pending range.
        b->dirtyBegin = b->dirtyEnd = 0;
        return true;
    }
    if (b->dirtyEnd > b->dirtyBegin) {
        BindArrayBuffer(b->glId);
        // Sends the half-open byte range: begin 96 and end 160 give 64 bytes at offset 96. The
        // device store keeps the size given to glBufferData, so after a resize of the bytes the
        // object must be made anew through UnloadDeviceBuffer.
        glBufferSubData(GL_ARRAY_BUFFER, b->dirtyBegin, b->dirtyEnd - b->dirtyBegin,
                        b->bytes.data() + b->dirtyBegin);
        b->dirtyBegin = b->dirtyEnd = 0;
    }
    return true;
}

// ---- state ------------------------------------------------------------------------------------------------

void CGLExecutor::SetInt(EUniform u, int v) {
    SProgram& p = *m_current;
    // A negative location means the linked variant does not use this uniform. The known flag tells
    // a value that was really sent from the zero the array starts with.
    if (p.loc[u] < 0 || (p.intKnown[u] && p.ints[u] == v)) return;
    p.intKnown[u] = true;
    p.ints[u] = v;
    glUniform1i(p.loc[u], v);
}

void CGLExecutor::SetFloats(EUniform u, const float* v, int n) {
    SProgram& p = *m_current;
    const size_t bytes = sizeof(float) * static_cast<size_t>(n);
    // Compares bytes, not numbers, so 0.0 and -0.0 count as different, which costs just one extra
    // send. A given uniform must be set with the same n each time, and n may not exceed 16.
    if (p.loc[u] < 0 || (p.floatKnown[u] && std::memcmp(p.floats[u], v, bytes) == 0)) return;
    p.floatKnown[u] = true;
    std::memcpy(p.floats[u], v, bytes);
    // No transpose is requested, so GL reads the 16 floats column by column.
    if (n == 16)
        glUniformMatrix4fv(p.loc[u], 1, GL_FALSE, v);
    else if (n == 4)
        glUniform4fv(p.loc[u], 1, v);
    else
        glUniform1f(p.loc[u], v[0]);
}

void CGLExecutor::BindArrayBuffer(unsigned id) {
    if (m_cache.arrayBuffer == id) return;
    glBindBuffer(GL_ARRAY_BUFFER, id);
    m_cache.arrayBuffer = id;
}

void CGLExecutor::SetFlag(unsigned cap, int on, int& cached) {
    // The cached value is -1 while unknown, so on must be exactly 0 or 1 for the comparison to
    // work.
    if (cached == on) return;
    cached = on;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void CGLExecutor::BindStage(int stage, const SDrawStage& s) {
    STextureData* t = s.texture;
    const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(stage);
    bool have = false;
    if (t) {
        const STextureImage* image = t->image.get();
        // A texture is ready only if it was uploaded to this very context and has no pending pixel
        // changes; otherwise it goes through UploadTexture first.
        if (image && image->glId && image->glGeneration == g_generation && !image->IsDirty()) {
            have = true;
        } else {
            glActiveTexture(unit);
            m_cache.activeUnit = stage;
            have = UploadTexture(t); // binds it on this unit
            // UploadTexture binds without updating the cache, so record its result here. After a
            // failure the entry becomes unknown and the white texture is bound below.
            m_cache.texture[stage] = have ? t->image->glId : ~0u;
        }
    }
    STextureImage* image = have ? t->image.get() : nullptr;
    const GLuint id = have ? image->glId : m_whiteTexture;
    if (m_cache.texture[stage] == id && (!have || image->glFilter == s.filter)) return;
    // Binding and filter calls act on the active unit, so it has to be selected before either of
    // them.
    if (m_cache.activeUnit != stage) {
        glActiveTexture(unit);
        m_cache.activeUnit = stage;
    }
    if (m_cache.texture[stage] != id) {
        glBindTexture(GL_TEXTURE_2D, id);
        m_cache.texture[stage] = id;
    }
    // The filter is a property of the texture object, not of the unit, so its last value is
    // remembered in the image.
    if (have && image->glFilter != s.filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.filter ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.filter ? GL_LINEAR : GL_NEAREST);
        image->glFilter = s.filter;
    }
}

bool CGLExecutor::SetupAttributes(const SDrawCall& call) {
    const SVertexDeclaration& decl = *call.decl;
    int mask = 0;
    bool hasPos = false;
    for (const SDeclElement& e : decl.Elements) {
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
            // Index 0 goes to the first coordinate set and any other index to the second.
            loc = e.UsageIndex == 0 ? ATTR_TEX0 : ATTR_TEX1;
            break;
        default:
            continue;
        }
        // Only the lowest bit of the stream number counts, so stream 2 would read from stream 0.
        const SDrawStream& st = call.stream[e.Stream & 1];
        // glVertexAttribPointer takes note of the buffer bound at that moment, so this must come
        // first. Binding 0 makes GL read the pointer as client memory.
        BindArrayBuffer(st.buffer ? st.buffer->glId : 0);
        const uint8_t* base =
            st.buffer ? reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(st.offset)) : st.memory;
        // With a buffer bound this is a byte offset dressed as a pointer: stream offset 240 and
        // element offset 12 give 252.
        const void* ptr = base + e.Offset;
        const GLsizei stride = static_cast<GLsizei>(st.stride);
        if (e.Type == DECL_ARGB) {
            // Bytes are scaled from 0..255 to 0..1 and keep their memory order, so 0xAARRGGBB on a
            // little-endian machine reaches the shader as blue, green, red, alpha.
            glVertexAttribPointer(loc, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, ptr);
        } else {
            const GLint n = e.Type == DECL_FLOAT2 ? 2 : e.Type == DECL_FLOAT3 ? 3 : 4;
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, ptr);
        }
        mask |= 1 << loc;
    }
    // Without a position nothing can be drawn. The enabled arrays and their cached mask are still
    // unchanged here.
    if (!hasPos) return false;
    const int known = m_cache.attribMask;
    for (GLuint i = 0; i < ATTR_COUNT; ++i) {
        const int bit = 1 << i;
        // Only arrays whose state differs are touched: known 0011 and wanted 0101 switch bit 1 off
        // and bit 2 on. While the mask is unknown (-1), each array is set.
        if (known >= 0 && (known & bit) == (mask & bit)) continue;
        if (mask & bit) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
            // Coordinates the declaration lacks read as 0.
            if (i == ATTR_TEX0 || i == ATTR_TEX1) glVertexAttrib2f(i, 0, 0);
        }
    }
    m_cache.attribMask = mask;
    return true;
}

void CGLExecutor::CheckErrors([[maybe_unused]] const SDrawCall& call) {
#ifdef KVR_GL_ERROR_CHECKS
    // GL can hold several error flags, so read until none is left. Errors raised earlier, for
    // example by an upload, are also reported under this draw.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (m_loggedErrors.insert({e, call.source}).second)
            KVR_LOG_ERROR(L"GL error 0x%04X after %s.", static_cast<unsigned>(e), SourceName(call.source));
#endif
}

// ---- draw -------------------------------------------------------------------------------------------------

bool CGLExecutor::Draw(const SDrawCall& call) {
    if (!Ready() || !call.decl) return false;
    // Uploads run before SetupAttributes, which needs the buffer's GL name. A stream with stride 0
    // counts as unused and is not uploaded.
    for (const SDrawStream& s : call.stream)
        if (s.stride && s.buffer && !UploadBuffer(s.buffer)) return false;
    const SDrawStage& s0 = call.stage[0];
    // As in Direct3D, a disabled stage ends the chain: stage 1 counts only if stage 0 is enabled
    // too.
    const bool stage1 = s0.colorOp != TOP_DISABLE && call.stage[1].colorOp != TOP_DISABLE;
    // The bits select an entry of m_programs. An untransformed draw with texSource 0, one
    // modulating stage and alpha test gets SHADER_ALPHATEST | SHADER_MODULATE0, while a second
    // stage brings SHADER_TEXGEN along.
    unsigned variant = 0;
    if (stage1 || s0.transform || s0.texSource != 0) variant |= SHADER_TEXGEN;
    if (stage1) variant |= SHADER_STAGE1;
    if (call.alphaTest) variant |= SHADER_ALPHATEST;
    if (s0.colorOp == TOP_MODULATE && s0.alphaOp == TOP_MODULATE) variant |= SHADER_MODULATE0;
    if (!UseProgram(variant)) return false;
    SetFlag(GL_BLEND, call.blend ? 1 : 0, m_cache.blend);
    // Blend factors are sent only while blending is on. The cache keeps those last sent, so
    // switching blending off and on again with the same factors costs no call.
    if (call.blend && (m_cache.srcBlend != call.srcBlend || m_cache.destBlend != call.destBlend)) {
        glBlendFunc(GLBlend(call.srcBlend), GLBlend(call.destBlend));
        m_cache.srcBlend = call.srcBlend;
        m_cache.destBlend = call.destBlend;
    }
    SetFlag(GL_DEPTH_TEST, call.depthTest ? 1 : 0, m_cache.depthTest);
    if (m_cache.depthMask != (call.depthWrite ? 1 : 0)) {
        m_cache.depthMask = call.depthWrite ? 1 : 0;
        glDepthMask(call.depthWrite ? GL_TRUE : GL_FALSE);
    }
    // Direct3D culls faces that are clockwise (CW) or counter-clockwise (CCW) on screen.
    const int cull = call.cull == CULL_CW ? 1 : call.cull == CULL_CCW ? 2 : 0;
    SetFlag(GL_CULL_FACE, cull ? 1 : 0, m_cache.cullFace);
    if (cull && m_cache.cullMode != cull) {
        // Counter-clockwise faces are front faces (set in Create), so culling clockwise ones means
        // culling GL_BACK.
        glCullFace(cull == 1 ? GL_BACK : GL_FRONT);
        m_cache.cullMode = cull;
    }
    if (std::memcmp(m_cache.viewport, call.viewport, sizeof call.viewport) != 0) {
        glViewport(call.viewport[0], call.viewport[1], call.viewport[2], call.viewport[3]);
        std::memcpy(m_cache.viewport, call.viewport, sizeof call.viewport);
    }
    SetInt(U_ALPHATEST, call.alphaTest ? 1 : 0);
    const float ref = static_cast<float>(call.alphaRef);
    SetFloats(U_ALPHAREF, &ref, 1);
    SetFloats(U_MVP, call.mvp.m, 16);
    SetFloats(U_WORLDVIEW, call.worldView.m, 16);
    SetInt(U_HASTEX1, call.hasTex1 ? 1 : 0);
    SetInt(U_HASCOLOR, call.hasColor ? 1 : 0);
    const float mc[4] = {call.matColor.r, call.matColor.g, call.matColor.b, call.matColor.a};
    SetFloats(U_MATCOLOR, mc, 4);
    // Both stages are set even if only one is in use. Uniforms the variant lacks are skipped by
    // their negative location, and a stage without a texture gets the white one.
    for (int s = 0; s < 2; ++s) {
        const SDrawStage& st = call.stage[s];
        SetFloats(s ? U_TEXMAT1 : U_TEXMAT0, st.matrix.m, 16);
        SetInt(s ? U_TEXFLAGS1 : U_TEXFLAGS0, st.transform ? 1 : 0);
        SetInt(s ? U_TEXSRC1 : U_TEXSRC0, st.texSource);
        SetInt(s ? U_COLOROP1 : U_COLOROP0, static_cast<int>(st.colorOp));
        SetInt(s ? U_ALPHAOP1 : U_ALPHAOP0, static_cast<int>(st.alphaOp));
        BindStage(s, st);
    }
    if (!SetupAttributes(call)) return false;
    // firstVertex counts whole vertices from where each stream starts, on top of the stream's own
    // byte offset.
    glDrawArrays(GLPrimitive(call.primitive), static_cast<GLint>(call.firstVertex),
                 static_cast<GLsizei>(call.vertexCount));
    CheckErrors(call);
    return true;
}

} // namespace kvrcore
