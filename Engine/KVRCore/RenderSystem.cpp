/*
 * Checks incoming calls, keeps them as state, and turns draws into SDrawCall values for a back
 * end, either an OpenGL executor or a recording journal. Init, InitRecording or ReInit starts the
 * back end and copies its size into the shared state; transforms, textures, streams and settings
 * merely update that state. DrawPrimitive, DrawPrimitiveUP and RenderMeshEx check their input, let
 * the state's Resolve fill in matrices, blending and textures, and pass the result to Execute.
 * Begin must precede End, which presents the frame.
 */
#include "KVRCore/RenderSystem.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include <SDL2/SDL.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/GLExecutor.h"
#include "KVRCore/RenderJournal.h"
#include "KVRCore/RenderSystemImpl.h"

namespace kvrcore {

// Position takes bytes 0 to 11, colour 12 to 15 and texture coordinates 16 to 23, hence the stride
// of 24. The object is static because a draw call keeps a pointer to its declaration.
const SVertexDeclaration& MeshDeclaration() {
    static const SVertexDeclaration d = [] {
        SVertexDeclaration r;
        r.Name = L"XYZDiffuseTex1";
        r.Elements = {{0, 0, DECL_FLOAT3, DECL_POSITION, 0},
                      {0, 12, DECL_ARGB, DECL_COLOR, 0},
                      {0, 16, DECL_FLOAT2, DECL_TEXCOORD, 0}};
        r.Stride[0] = 24;
        return r;
    }();
    return d;
}

bool SRenderSystemImpl::Drawable(const CVertexBuffer& b, const wchar_t* call) {
    if (!b.IsLocked()) return true;
    KVR_LOG_ERROR(L"%s: a locked vertex buffer is not drawn (unlock it first).", call);
    return false;
}

// ---- device and modes ----------------------------------------------------------------------------------

CRenderSystem::CRenderSystem() : m_impl(std::make_unique<SRenderSystemImpl>()) {}

CRenderSystem::~CRenderSystem() {
    Release();
}

// Collects modes in an ordered map from size to a set of rates, so sizes reported several times
// merge and come out sorted by width, then height. Returns 0 with at least one mode; otherwise -1,
// with modes left empty.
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
        // The entry is made before the rate is checked, so a mode of unknown rate is still listed,
        // possibly with no rates.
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
        // Windowed sizes must fit the desktop in both directions: on 1440 x 900, 1280 x 800 is
        // kept and 1280 x 960 is dropped. They take the desktop rate, or 60 when it is unknown.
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

namespace {

// Starts a back end on the window (or none, recording) and takes the parameters.
int StartBackEnd(SRenderSystemImpl& d, std::unique_ptr<CRenderBackEnd> backEnd, KVRHWND hwnd,
                 SDevInitParams& params, const CRenderSystem& self) {
    int width = 0, height = 0;
    if (!backEnd->Create(hwnd, width, height)) return -1;
    d.backEnd = std::move(backEnd);
    d.window = hwnd;
    d.state.width = width;
    d.state.height = height;
    params.Antialiasing = 0;
    d.params = params;
    // GetTempWideRegim reads the width and height stored just above, so this must come after them.
    // Wide needs both the request and a window wider than the design shape.
    d.state.wide = params.Wide != 0 && self.GetTempWideRegim();
    return 0;
}

} // namespace

int CRenderSystem::Init(KVRHWND hwnd, SDevInitParams& params) {
    auto& d = *m_impl;
    if (!hwnd || d.HasDevice()) return -1;
    if (StartBackEnd(d, std::make_unique<CGLExecutor>(), hwnd, params, *this) < 0) return -1;
    d.state.Reset();
    return 0;
}

int CRenderSystem::InitRecording(SDevInitParams& params) {
    auto& d = *m_impl;
    // The journal has no window to measure, so its size must come from params.
    if (d.HasDevice() || params.Width <= 0 || params.Height <= 0) return -1;
    if (StartBackEnd(d, std::make_unique<CRenderJournal>(params.Width, params.Height), nullptr, params,
                     *this) < 0)
        return -1;
    d.state.Reset();
    return 0;
}

const CRenderJournal* CRenderSystem::GetJournal() const {
    return dynamic_cast<const CRenderJournal*>(m_impl->backEnd.get());
}

void CRenderSystem::ClearJournal() {
    if (auto* j = dynamic_cast<CRenderJournal*>(m_impl->backEnd.get())) j->ClearDraws();
}

void CRenderSystem::ForgetDeviceState() {
    if (m_impl->backEnd) m_impl->backEnd->ForgetDeviceState();
}

int CRenderSystem::ReleaseAndSave() {
    auto& d = *m_impl;
    if (!d.HasDevice()) return -1;
    // The back-end object and the render state are kept; ReInit replaces the former and carries on
    // with the latter.
    d.backEnd->Destroy();
    d.inFrame = false;
    return 0;
}

// Unlike Init this does not call Reset, so render states, transforms and bindings carry over to
// the new back end. The old one is destroyed first, even if the new one then fails to start.
int CRenderSystem::ReInit(KVRHWND hwnd, SDevInitParams& params) {
    auto& d = *m_impl;
    if (!hwnd) return -1;
    if (d.backEnd) d.backEnd->Destroy();
    d.inFrame = false;
    return StartBackEnd(d, std::make_unique<CGLExecutor>(), hwnd, params, *this);
}

int CRenderSystem::ReWide(SDevInitParams& params) {
    auto& d = *m_impl;
    if (!d.HasDevice()) return -1;
    d.backEnd->DrawableSize(d.state.width, d.state.height);
    d.params.Wide = params.Wide;
    d.state.wide = params.Wide != 0 && GetTempWideRegim();
    return 0;
}

bool CRenderSystem::IsWideMode() const {
    return m_impl->state.wide;
}

float CRenderSystem::GetWideKoef() const {
    const auto& d = m_impl->state;
    if (!d.wide || d.height <= 0) return 1.0f;
    // 1920 x 1080 against a 1024 x 768 design gives 1.778 / 1.333 = 1.333, the factor by which the
    // visible width exceeds the design width.
    return (static_cast<float>(d.width) / static_cast<float>(d.height)) /
           (static_cast<float>(d.designW) / static_cast<float>(d.designH));
}

bool CRenderSystem::GetTempWideRegim() const {
    const auto& d = m_impl->state;
    // Cross-multiplying in 64 bits avoids overflow and a division by zero height: 1920 * 768 =
    // 1474560 exceeds 1080 * 1024 = 1105920, so that window is wide. An equal shape is not.
    return static_cast<long long>(d.width) * d.designH > static_cast<long long>(d.height) * d.designW;
}

void CRenderSystem::UpdateSizeDesktop() {
    auto& d = *m_impl;
    if (d.HasDevice()) d.backEnd->DrawableSize(d.state.width, d.state.height);
}

// Also run by the destructor, and may be called again because the back end is tested for null.
// Bound resources and cached textures are dropped while the back end still exists.
void CRenderSystem::Release() {
    auto& d = *m_impl;
    d.state.bound[0].Release();
    d.state.bound[1].Release();
    d.state.stream[0].Release();
    d.state.stream[1].Release();
    d.textureCache.clear();
    if (d.backEnd) d.backEnd->Destroy();
    d.backEnd.reset();
    d.inFrame = false;
    // Fonts made here keep the TrueType library until the last of them goes.
    d.ttf.reset();
    d.fontFiles.clear();
}

bool CRenderSystem::IsInit() const {
    return m_impl->HasDevice();
}

// ---- frame ----------------------------------------------------------------------------------------------

int CRenderSystem::TestCooperativeLevel() {
    return m_impl->HasDevice() ? 0 : -1;
}

int CRenderSystem::Clear(uint32_t argb) {
    auto& d = *m_impl;
    if (!d.HasDevice()) return -1;
    d.backEnd->DrawableSize(d.state.width, d.state.height);
    d.backEnd->Clear(argb);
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
    // An End without a Begin, or a second End, presents nothing.
    if (!d.HasDevice() || !d.inFrame) return -1;
    d.inFrame = false;
    d.backEnd->Present();
    return 0;
}

int CRenderSystem::GetWidth() const {
    return m_impl->state.width;
}
int CRenderSystem::GetHeight() const {
    return m_impl->state.height;
}
SViewport CRenderSystem::GetViewport() const {
    SViewport v;
    m_impl->state.Viewport(v.x, v.y, v.width, v.height);
    return v;
}

void CRenderSystem::WindowToDesign(float wx, float wy, float& dx, float& dy) const {
    float x, y, w, h;
    m_impl->state.DesignRect(x, y, w, h);
    // Subtracts the bar, then undoes the scale: for a 1024 x 768 design in 1920 x 1080, window x
    // 960 becomes (960 - 240) * 1024 / 1440 = 512. An empty rectangle gives 0 instead of a
    // division by zero.
    dx = w > 0 ? (wx - x) * static_cast<float>(m_impl->state.designW) / w : 0;
    dy = h > 0 ? (wy - y) * static_cast<float>(m_impl->state.designH) / h : 0;
}

void CRenderSystem::DesignToWindow(float dx, float dy, float& wx, float& wy) const {
    float x, y, w, h;
    m_impl->state.DesignRect(x, y, w, h);
    wx = x + dx * w / static_cast<float>(m_impl->state.designW);
    wy = y + dy * h / static_cast<float>(m_impl->state.designH);
}

void CRenderSystem::Set2DOrthoInfo(int width, int height) {
    // The design size is a divisor in DesignRect, so zero or negative values are ignored and the
    // old size stays.
    if (width > 0 && height > 0) {
        m_impl->state.designW = width;
        m_impl->state.designH = height;
    }
}

bool CRenderSystem::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) {
    auto& d = *m_impl;
    argb.clear();
    width = height = 0;
    const int w = d.state.width, h = d.state.height;
    if (!d.HasDevice() || w <= 0 || h <= 0) return false;
    std::vector<uint32_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!d.backEnd->ReadPixels(0, 0, w, h, raw.data())) return false;
    argb.resize(raw.size());
    // The back end delivers the bottom row first, and the rows are turned over here: with h = 3,
    // output row 0 comes from raw row 2. The factor 4 is the size of a pixel in bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(&argb[static_cast<size_t>(y) * static_cast<size_t>(w)],
                    &raw[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)],
                    static_cast<size_t>(w) * 4);
    width = w;
    height = h;
    return true;
}

uint32_t CRenderSystem::ReadPixel(int x, int y) {
    auto& d = *m_impl;
    if (!d.HasDevice() || x < 0 || y < 0 || x >= d.state.width || y >= d.state.height) return 0;
    uint32_t px = 0;
    // y counts from the top, so it is mirrored as in ReadPixels. A result of 0 can mean a failed
    // read or a pixel that really is 0.
    return d.backEnd->ReadPixels(x, d.state.height - 1 - y, 1, 1, &px) ? px : 0;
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

// ---- render settings ------------------------------------------------------------------------------------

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
    // An unknown id fails before anything changes, so the earlier setting stays in force.
    if (!s) return -1;
    d.state.setingId = id;
    d.state.ApplySeting(*s);
    return 0;
}

int CRenderSystem::BindDeclaration(int id) {
    if (!m_impl->setings.GetDeclaration(id)) return -1;
    m_impl->state.declId = id;
    return 0;
}

// ---- state and transforms -------------------------------------------------------------------------------

void CRenderSystem::SetZEnable(int enable) {
    m_impl->state.rs[RS_ZENABLE] = enable ? 1 : 0;
}
int CRenderSystem::GetZEnable() const {
    return static_cast<int>(m_impl->state.rs.at(RS_ZENABLE));
}

int CRenderSystem::SetTransform(int state, const Mat4f& m) {
    auto& d = m_impl->state;
    switch (state) {
    case TS_VIEW:
        d.SetView(m);
        return 0;
    case TS_PROJECTION:
        d.SetProjection(m);
        return 0;
    case TS_WORLD:
        d.SetWorld(m);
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
    const auto& d = m_impl->state;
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
    // Must follow SetTransform, which clears this flag when it takes a world matrix.
    m_impl->state.world2DFlat = flag != 0;
}

void CRenderSystem::SetTransform2DWorld2D(const Mat4f& m, int) {
    m_impl->state.text2D = m;
}

void CRenderSystem::Begin2DDraw(int) {
    m_impl->state.in2D = true;
}
void CRenderSystem::End2DDraw(int) {
    m_impl->state.in2D = false;
}

int CRenderSystem::SetRenderState(int state, uint32_t value) {
    auto& d = m_impl->state;
    d.SetRenderState(state, value);
    // Resolve takes depth writing from zWriteMode, not from the stored state, so an explicit value
    // is mirrored there.
    if (state == RS_ZWRITEENABLE) d.zWriteMode = value ? 1 : 0;
    if (state == RS_LIGHTING) d.seting.Lighting = -1; // the state decides from now on
    return 0;
}

uint32_t CRenderSystem::GetRenderState(int state) const {
    if (state < 0 || state >= SRenderState::kRenderStates) return 0;
    return m_impl->state.rs[static_cast<size_t>(state)];
}

int CRenderSystem::SetTextureStageState(int stage, int state, uint32_t value) {
    if (stage < 0 || stage > 1 || state < 0 || state >= 32) return -1;
    m_impl->state.SetStageState(stage, state, value);
    return 0;
}

uint32_t CRenderSystem::GetTextureStageState(int stage, int state) const {
    if (stage < 0 || stage > 1 || state < 0 || state >= 32) return 0;
    return m_impl->state.tss[stage][state];
}

void CRenderSystem::SetMaterial(const SMaterial& m) {
    m_impl->state.material = m;
}
const SMaterial& CRenderSystem::GetMaterial() const {
    return m_impl->state.material;
}

void CRenderSystem::SetLight(int index, const SLight& light) {
    // One light is emulated; other indices are ignored without an error.
    if (index == 0) m_impl->state.light = light;
}
void CRenderSystem::LightEnable(int index, bool enable) {
    if (index == 0) m_impl->state.lightOn = enable;
}
void CRenderSystem::SetRender2D(int on) {
    m_impl->state.render2D = on != 0;
}

// ---- drawing --------------------------------------------------------------------------------------------

int CRenderSystem::BindTexture(int stage, const CTexture& texture) {
    if (stage < 0 || stage > 1) return -1;
    m_impl->state.bound[stage] = texture;
    return 0;
}

int CRenderSystem::BindTexture(int stage, std::nullptr_t) {
    if (stage < 0 || stage > 1) return -1;
    m_impl->state.bound[stage].Release();
    return 0;
}

// The range is not tested here but at the draw, when the declaration's stride and the vertex count
// are known.
int CRenderSystem::SetVertexBuffer(int stream, const CVertexBuffer& buffer, unsigned offset) {
    if (stream < 0 || stream > 1) return -1;
    m_impl->state.stream[stream] = buffer;
    m_impl->state.streamOffset[stream] = offset;
    return 0;
}

namespace {

// Four primitives need 12 vertices as a triangle list, 6 as a strip, 8 as a line list and 5 as a
// line strip. Zero primitives or an unknown type give 0, which the callers refuse.
unsigned VertexCount(int type, unsigned prims) {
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

} // namespace

int CRenderSystem::DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount) {
    auto& d = *m_impl;
    auto& st = d.state;
    const SVertexDeclaration* decl = d.setings.GetDeclaration(st.declId);
    const unsigned count = VertexCount(type, primitiveCount);
    // The cap keeps three vertices per primitive within 32 bits: 0x3FFFFFFF * 3 is 0xBFFFFFFD. A
    // larger count may have wrapped in VertexCount, but that result is discarded here.
    if (!d.HasDevice() || !decl || count == 0 || primitiveCount > 0x3FFFFFFF) return -1;
    SDrawCall call;
    for (int s = 0; s < 2; ++s) {
        if (decl->Stride[s] == 0) continue;
        const CVertexBuffer& b = st.stream[s];
        if (!b.IsCreated()) return -1;
        // End of the last vertex in bytes: offset 48, start 4, count 6 and stride 24 need 48 + 10
        // * 24 = 288. The 64-bit sum keeps a large start value from wrapping past the length
        // check.
        const unsigned long long need =
            st.streamOffset[s] +
            (static_cast<unsigned long long>(startVertex) + count) * static_cast<unsigned>(decl->Stride[s]);
        if (need > b.GetLength()) return -1;
        if (!SRenderSystemImpl::Drawable(b, L"DrawPrimitive")) return -1;
        call.stream[s] = {b.Data(), nullptr, st.streamOffset[s], static_cast<unsigned>(decl->Stride[s])};
    }
    call.source = DRAW_PRIMITIVE;
    call.primitive = type;
    call.firstVertex = startVertex;
    call.vertexCount = count;
    st.Resolve(call, *decl, st.material, -1, nullptr);
    return d.Execute(call) ? 0 : -1;
}

int CRenderSystem::DrawPrimitiveUP(int type, unsigned primitiveCount, const void* vertices, unsigned stride) {
    auto& d = *m_impl;
    auto& st = d.state;
    const SVertexDeclaration* decl = d.setings.GetDeclaration(st.declId);
    const unsigned count = VertexCount(type, primitiveCount);
    // Caller memory feeds stream 0 alone, so a declaration with a second stream is refused.
    // vertices must hold count * stride bytes; nothing here can check that.
    if (!d.HasDevice() || !decl || !vertices || count == 0 || stride == 0 || decl->Stride[1] != 0) return -1;
    SDrawCall call;
    call.source = DRAW_PRIMITIVE_UP;
    call.primitive = type;
    call.vertexCount = count;
    call.stream[0] = {nullptr, static_cast<const uint8_t*>(vertices), 0, stride};
    st.Resolve(call, *decl, st.material, -1, nullptr);
    return d.Execute(call) ? 0 : -1;
}

int CRenderSystem::RenderMesh(const CBaseMesh& mesh, int, int) {
    return RenderMeshEx(mesh, 0, 0, 1, 1);
}

// Draws the sub-meshes in order and returns 0 even when some are skipped. Textures are put back at
// the end, but a setting bound for a sub-mesh stays bound.
int CRenderSystem::RenderMeshEx(const CBaseMesh& mesh, int keepBoundTexture, int keepBoundRenderSeting,
                                int applyMaterial, int applyAlpha) {
    auto& d = *m_impl;
    auto& st = d.state;
    if (!d.HasDevice() || mesh.Empty()) return -1;
    const SVertexDeclaration& decl = MeshDeclaration();
    const int defaultSeting = d.setings.GetRenderSetingID(L"MT_TEXTURE_ALPHA_SMOOTH");
    // Each sub-mesh states both stages; the caller's bindings come back afterwards.
    const CTexture callerBound[2] = {st.bound[0], st.bound[1]};
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i) {
        const CSubMesh* s = mesh.GetSubMesh(i);
        if (!s->m_VertexBuffer.IsCreated() || s->m_VertexCount <= 0) continue;
        if (!SRenderSystemImpl::Drawable(s->m_VertexBuffer, L"RenderMeshEx")) continue;
        if (!keepBoundRenderSeting) {
            // The setting is looked up by id, then by name, then as the default; if none is known,
            // the current one stays.
            int id = s->m_RenderSeting;
            if (id < 0 && !s->m_RenderSetingName.empty())
                id = d.setings.GetRenderSetingID(s->m_RenderSetingName.c_str());
            if (id < 0) id = defaultSeting;
            if (id >= 0) BindRenderSeting(id, 1, 0);
        }
        // Unless the caller keeps its texture, stage 0 takes the sub-mesh's even if empty, while
        // an empty stage 1 falls back to the caller's.
        st.bound[0] = keepBoundTexture ? callerBound[0] : s->m_Texture[0];
        st.bound[1] = s->m_Texture[1].Empty() ? callerBound[1] : s->m_Texture[1];
        SMaterial mat = st.material;
        const SMaterial own = mesh.GetD3DMaterial(i);
        // The two flags split colour and alpha: with a system alpha of 0.5 and a mesh alpha of 1,
        // applyMaterial alone draws the mesh's colours at 0.5, and applyAlpha alone the system's
        // colours at 1.
        if (applyMaterial) {
            const float a = mat.Diffuse.a;
            mat = own;
            mat.Diffuse.a = a;
        }
        if (applyAlpha) mat.Diffuse.a = own.Diffuse.a;
        // The smaller of the stated and the stored count keeps the draw inside the buffer. The
        // remainder is cut off below, so 10 vertices draw as 9.
        const unsigned n =
            std::min<unsigned>(static_cast<unsigned>(s->m_VertexCount), s->m_VertexBuffer.GetVertexCount());
        if (n < 3) continue;
        SDrawCall call;
        call.source = DRAW_MESH;
        call.primitive = PT_TRIANGLELIST;
        call.vertexCount = n - n % 3;
        call.stream[0] = {s->m_VertexBuffer.Data(), nullptr, 0, static_cast<unsigned>(decl.Stride[0])};
        st.Resolve(call, decl, mat, s->m_Smooth ? 1 : 0, nullptr);
        d.Execute(call);
    }
    st.bound[0] = callerBound[0];
    st.bound[1] = callerBound[1];
    return 0;
}

unsigned CRenderSystem::GetDrawCallCount() const {
    return m_impl->drawCalls;
}
void CRenderSystem::ResetDrawCallCount() {
    // Begin and End do not clear the count, so a figure per frame needs this call once a frame.
    m_impl->drawCalls = 0;
}

} // namespace kvrcore
