/*
 * Emulates Direct3D fixed-function state and condenses it into the plain values of one SDrawCall.
 * Setters store numbers as given and log those the emulation cannot honour; ApplySeting writes a
 * whole setting over the same arrays, so the later call wins. Resolve reads the arrays, the bound
 * setting and the transforms, picks a matrix and viewport for 2D or 3D, and folds material and
 * light into one colour. World, view and projection must change through their setters, because
 * Resolve caches their product. Matrices act on row vectors, so products read left to right.
 */
#include "KVRCore/RenderState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderDevice.h"

namespace kvrcore {

namespace {

// Converts a Direct3D projection (depth 0..1) to OpenGL's (depth -1..1): z' = 2z - w.
Mat4f DepthFix() {
    Mat4f m = Mat4f::Identity();
    // Element 10 scales z and element 14 adds a share of w: at w = 1, depth 0 becomes -1, 0.5
    // becomes 0 and 1 stays 1.
    m.m[10] = 2.0f;
    m.m[14] = -1.0f;
    return m;
}

bool KnownStageOp(uint32_t v) {
    return v == TOP_DISABLE || v == TOP_SELECTARG1 || v == TOP_SELECTARG2 || v == TOP_MODULATE ||
           v == TOP_MODULATE2X || v == TOP_ADD;
}

// Kinds of unknown value, for the once-only log.
enum EUnknown : int { UNKNOWN_RENDER_STATE, UNKNOWN_RENDER_VALUE, UNKNOWN_STAGE_STATE, UNKNOWN_STAGE_VALUE };

// Direct3D texture arguments that the emulation takes fixed: arg 1 the texture, arg 2 the colour coming in.
constexpr int TSS_COLORARG1 = 2, TSS_COLORARG2 = 3, TSS_ALPHAARG1 = 5, TSS_ALPHAARG2 = 6;
constexpr uint32_t TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2;

} // namespace

// Window size, transforms, bound textures and streams are left alone, which lets Init call this
// after the back end has reported its size.
void SRenderState::Reset() {
    rs.fill(0);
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

void SRenderState::NoteUnknown(int kind, int state, uint32_t value, const wchar_t* what) const {
    // insert reports false for a triple already seen, so a state set every frame logs once, while
    // a new value of it gets its own line.
    if (!m_logged.insert({kind, state, value}).second) return;
    switch (kind) {
    case UNKNOWN_RENDER_STATE:
        KVR_LOG_WARNING(L"Render state %d is not emulated; value %u has no effect.", state, value);
        break;
    case UNKNOWN_RENDER_VALUE:
        KVR_LOG_WARNING(L"Render state %d: value %u is not emulated; drawn as %s.", state, value, what);
        break;
    case UNKNOWN_STAGE_STATE:
        KVR_LOG_WARNING(L"Texture-stage state %d is not emulated; value %u has no effect.", state, value);
        break;
    default:
        KVR_LOG_WARNING(L"Texture-stage state %d: value %u is not emulated; drawn as %s.", state, value,
                        what);
        break;
    }
}

void SRenderState::SetRenderState(int state, uint32_t value) {
    switch (state) {
    case RS_SRCBLEND:
    case RS_DESTBLEND:
        if (value < BLEND_ZERO || value > BLEND_INVDESTCOLOR)
            NoteUnknown(UNKNOWN_RENDER_VALUE, state, value, L"factor one");
        break;
    case RS_CULLMODE:
        if (value < CULL_NONE || value > CULL_CCW)
            NoteUnknown(UNKNOWN_RENDER_VALUE, state, value, L"no culling");
        break;
    case RS_SPECULARENABLE:
        if (value) NoteUnknown(UNKNOWN_RENDER_VALUE, state, value, L"no specular light");
        break;
    case RS_ZENABLE:
    case RS_ZWRITEENABLE:
    case RS_ALPHATESTENABLE:
    case RS_ALPHAREF:
    case RS_ALPHABLENDENABLE:
    case RS_LIGHTING:
    case RS_AMBIENT:
        break;
    default:
        NoteUnknown(UNKNOWN_RENDER_STATE, state, value, nullptr);
        break;
    }
    // Unsupported values are stored too, so GetRenderState returns what was written; numbers
    // outside 0 to 255 have no slot and are dropped.
    if (state >= 0 && state < kRenderStates) rs[static_cast<size_t>(state)] = value;
}

// stage must be 0 or 1 and state 0 to 31: the final store has no range check, and
// SetTextureStageState tests both first.
void SRenderState::SetStageState(int stage, int state, uint32_t value) {
    switch (state) {
    case TSS_COLOROP:
    case TSS_ALPHAOP:
        if (!KnownStageOp(value)) NoteUnknown(UNKNOWN_STAGE_VALUE, state, value, L"the colour coming in");
        break;
    case TSS_TEXCOORDINDEX:
        // The low half is the coordinate set, the high half the source of the coordinates. A value
        // of 2 is logged, and Resolve then reads it as set 1.
        if ((value & 0xFFFF) > 1 ||
            ((value & 0xFFFF0000u) != 0 && (value & 0xFFFF0000u) != TSS_TCI_CAMERASPACEPOSITION))
            NoteUnknown(UNKNOWN_STAGE_VALUE, state, value, L"coordinate set 1 or the camera-space position");
        break;
    case TSS_TEXTURETRANSFORMFLAGS:
        if (value != TTFF_DISABLE && value != TTFF_COUNT2)
            NoteUnknown(UNKNOWN_STAGE_VALUE, state, value, L"two transformed coordinates");
        break;
    case TSS_COLORARG1:
    case TSS_ALPHAARG1:
        if (value != TA_TEXTURE) NoteUnknown(UNKNOWN_STAGE_VALUE, state, value, L"the stage's texture");
        break;
    case TSS_COLORARG2:
    case TSS_ALPHAARG2:
        if (value != TA_CURRENT && value != TA_DIFFUSE)
            NoteUnknown(UNKNOWN_STAGE_VALUE, state, value, L"the colour coming in");
        break;
    default:
        NoteUnknown(UNKNOWN_STAGE_STATE, state, value, nullptr);
        break;
    }
    tss[stage][state] = value;
}

// A negative ZEnable or Lighting leaves the value already in rs, while a negative ZWrite is copied
// because Resolve takes it as following the depth test.
void SRenderState::ApplySeting(const SRenderSeting& s) {
    seting = s;
    rs[RS_ALPHABLENDENABLE] = s.AlphaBlend ? 1 : 0;
    SetRenderState(RS_SRCBLEND, static_cast<uint32_t>(s.SrcBlend));
    SetRenderState(RS_DESTBLEND, static_cast<uint32_t>(s.DestBlend));
    rs[RS_ALPHATESTENABLE] = s.AlphaTest ? 1 : 0;
    rs[RS_ALPHAREF] = static_cast<uint32_t>(s.AlphaRef);
    SetRenderState(RS_CULLMODE, static_cast<uint32_t>(s.Cull));
    if (s.ZEnable >= 0) rs[RS_ZENABLE] = static_cast<uint32_t>(s.ZEnable);
    zWriteMode = s.ZWrite;
    if (s.Lighting >= 0) rs[RS_LIGHTING] = static_cast<uint32_t>(s.Lighting);
    for (int st = 0; st < 2; ++st) {
        SetStageState(st, TSS_COLOROP, static_cast<uint32_t>(s.ColorOp[st]));
        SetStageState(st, TSS_ALPHAOP, static_cast<uint32_t>(s.AlphaOp[st]));
    }
}

SColorValue SRenderState::MaterialColor(const SMaterial& m) const {
    if (!seting.UseMaterial) return {1, 1, 1, 1};
    // Lighting 1 in the setting forces light and 0 forbids it; a negative value leaves the choice
    // to RS_LIGHTING.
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
    // With emissive 0, ambient 0.2 * 1, diffuse 1 * 0.5 at ndl 1 and no light ambient, a channel
    // is 0.7. A light that is not directional keeps ndl at 0 and adds just its ambient part.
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

// call keeps a pointer to decl, so the declaration must outlive the draw.
void SRenderState::Resolve(SDrawCall& call, const SVertexDeclaration& decl, const SMaterial& mat,
                           int filterOverride, const Mat4f* mvpOverride) const {
    call.decl = &decl;
    call.blend = rs.at(RS_ALPHABLENDENABLE) != 0;
    call.srcBlend = rs.at(RS_SRCBLEND);
    call.destBlend = rs.at(RS_DESTBLEND);
    call.depthTest = rs.at(RS_ZENABLE) != 0 && !in2D;
    // Without an explicit write mode, depth is written exactly when it is tested.
    call.depthWrite = zWriteMode < 0 ? call.depthTest : zWriteMode != 0;
    call.cull = rs.at(RS_CULLMODE);
    call.alphaTest = rs.at(RS_ALPHATESTENABLE) != 0;
    call.alphaRef = rs.at(RS_ALPHAREF) & 0xFF;
    bool fullWindow = in2D;
    // A ready matrix wins over 2D mode for the transform, but the viewport still follows in2D: the
    // whole window in 2D, the design viewport otherwise.
    if (mvpOverride) {
        call.mvp = *mvpOverride;
        call.worldView = Mat4f::Identity();
    } else if (in2D) {
        call.mvp = world * PixelToClip();
        call.worldView = world;
    } else {
        // Rebuilt on the first 3D draw after a transform change and reused until the next one. The
        // depth fix goes last because it works on clip coordinates.
        if (!m_productValid) {
            m_worldView = world * view;
            m_mvp = m_worldView * proj * DepthFix();
            m_productValid = true;
        }
        call.worldView = m_worldView;
        call.mvp = m_mvp;
        fullWindow = false;
    }
    if (fullWindow) {
        call.viewport[0] = 0, call.viewport[1] = 0, call.viewport[2] = width, call.viewport[3] = height;
    } else {
        int x, y, w, h;
        Viewport(x, y, w, h);
        // Viewport counts y from the top, OpenGL from the bottom. A 1024 x 768 design in a 1024 x
        // 1001 window has y rounded from 116.5 to 117, giving 1001 - 117 - 768 = 116.
        call.viewport[0] = x, call.viewport[1] = height - y - h, call.viewport[2] = w, call.viewport[3] = h;
    }
    bool hasTex1 = false;
    for (const SDeclElement& e : decl.Elements) hasTex1 |= (e.Usage == DECL_TEXCOORD && e.UsageIndex == 1);
    call.hasTex1 = hasTex1;
    call.hasColor = decl.HasColor() && seting.UseVertexColor;
    call.matColor = MaterialColor(mat);
    // Textures: a mesh's smoothing, else the setting's filter, else the texture's own flag.
    const int f = filterOverride >= 0 ? filterOverride : seting.Filter;
    for (int s = 0; s < 2; ++s) {
        SDrawStage& st = call.stage[s];
        st.colorOp = tss[s][TSS_COLOROP];
        st.alphaOp = tss[s][TSS_ALPHAOP];
        const uint32_t index = tss[s][TSS_TEXCOORDINDEX];
        st.texSource = (index & 0xFFFF0000u) == TSS_TCI_CAMERASPACEPOSITION ? 2 : ((index & 0xFFFF) ? 1 : 0);
        st.transform = tss[s][TSS_TEXTURETRANSFORMFLAGS] != 0;
        st.matrix = texMat[s];
        st.texture = bound[s].Data();
        // The flat 2D modes force point sampling. Otherwise f = 1 means linear and other
        // non-negative values point; a negative f asks the texture, and no texture gives point.
        st.filter = (render2D || world2DFlat)                                ? 0
                    : (f >= 0 ? f == 1 : (st.texture && st.texture->smooth)) ? 1
                                                                             : 0;
    }
}

void SRenderState::DesignRect(float& x, float& y, float& w, float& h) const {
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    // The smaller scale fits both directions: a 1024 x 768 design in 1920 x 1080 gets 1.40625, so
    // it covers 1440 x 1080 and starts at x = 240.
    const float s = std::min(W / static_cast<float>(designW), H / static_cast<float>(designH));
    w = static_cast<float>(designW) * s;
    h = static_cast<float>(designH) * s;
    x = (W - w) * 0.5f;
    y = (H - h) * 0.5f;
}

void SRenderState::Viewport(int& x, int& y, int& w, int& h) const {
    float fx, fy, fw, fh;
    DesignRect(fx, fy, fw, fh);
    y = static_cast<int>(std::lround(fy));
    h = static_cast<int>(std::lround(fh));
    // Wide mode opens the full window width but keeps the design height and scale, so the side
    // bars become drawable.
    if (wide) {
        x = 0;
        w = width;
    } else {
        x = static_cast<int>(std::lround(fx));
        w = static_cast<int>(std::lround(fw));
    }
}

Mat4f SRenderState::DesignToClip() const {
    float dx, dy, dw, dh;
    DesignRect(dx, dy, dw, dh);
    int vx, vy, vw, vh;
    Viewport(vx, vy, vw, vh);
    const float sx = dw / static_cast<float>(designW), sy = dh / static_cast<float>(designH);
    Mat4f m = Mat4f::Identity();
    m.m[0] = 2.0f * sx / static_cast<float>(vw);
    // Moves the design origin inside a wide viewport: in that 1920 x 1080 window, design x = 0
    // maps to 2 * 240 / 1920 - 1 = -0.75 and x = 1024 to 0.75.
    m.m[12] = 2.0f * (dx - static_cast<float>(vx)) / static_cast<float>(vw) - 1.0f;
    m.m[5] = -2.0f * sy / static_cast<float>(vh);
    m.m[13] = 1.0f - 2.0f * (dy - static_cast<float>(vy)) / static_cast<float>(vh);
    m.m[10] = 0.0f;
    return m;
}

Mat4f SRenderState::PixelToClip() const {
    Mat4f m = Mat4f::Identity();
    // The lower bound of 1 avoids dividing by zero while the size is still 0. Pixel y runs
    // downwards, so its scale is negative: y = 0 maps to 1 and y = height to -1.
    m.m[0] = 2.0f / static_cast<float>(std::max(width, 1));
    m.m[12] = -1.0f;
    m.m[5] = -2.0f / static_cast<float>(std::max(height, 1));
    m.m[13] = 1.0f;
    m.m[10] = 0.0f;
    return m;
}

} // namespace kvrcore
