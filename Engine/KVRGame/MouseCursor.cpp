/*
 * Keeps and draws the mouse cursor image and a hint bubble. Load fills the image and hint style
 * lists, and SetCursor and SetHint pick entries from them by index. UpdatePosition takes the
 * pointer from the input system, while SetPosition overrides it until the next move. Update
 * advances the image strip and drops a hint that was not set again, so SetHint has to be called
 * between one Update and the next to keep it. Render draws the hint first and the image over it.
 * The position is stored in window pixels, whereas hints are placed on the interface plane.
 */
#include "KVRGame/MouseCursor.h"

#include <SDL.h>

#include <cmath>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/SdlEdge.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRGame/EngineSetings.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/InterfaceFont.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {
// The place in the array is the number given to SetCursor, whose range check must match the array
// size.
const wchar_t* const kCursorNumbers[6] = {L"cur_def",   L"cur_shesternya", L"cur_vzat",
                                          L"cur_click", L"cur_glaz",       L"cur_lupa"};
// GetCursorName returns a reference, so the empty name needs an object that outlives the call.
const std::wstring g_none;
} // namespace

CMouseCursor::CMouseCursor(CGameCore* core) : CBaseObject(core, 0) {}
CMouseCursor::~CMouseCursor() {
    Release(0);
}

long CMouseCursor::Release(int) {
    for (auto& i : m_images) i.texture.Release();
    for (auto& h : m_hints) h.fontObj.Release();
    m_images.clear();
    m_hints.clear();
    // Update, Render and GetCursorName index m_images whenever this is not negative, so it must be
    // reset with the list.
    m_current = -1;
    return 0;
}

int CMouseCursor::Load(const wchar_t* file) {
    // Drops the old set before reading, so a failed load does not leave the previous images in
    // use.
    Release(0);
    TiXmlDocument doc;
    if (!file || !kvrxml::LoadDocument(doc, file)) {
        KVR_LOG_ERROR(L"Load cursor file %s", file ? file : L"");
        return -1;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !kvrxml::TagIs(root, "Cursors")) {
        KVR_LOG_ERROR(L"No root Cursors in file %s", file);
        return -1;
    }
    for (TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Cursor", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Cursor", e)) {
        SImage img;
        if (!kvrxml::AttrW(e, "Name", img.name) || img.name.empty()) {
            KVR_LOG_WARNING(L"Cursor without name in file %s", file);
            continue;
        }
        kvrxml::AttrW(e, "File", img.file);
        img.hotX = kvrxml::AttrInt(e, "HotX", 0);
        img.hotY = kvrxml::AttrInt(e, "HotY", 0);
        img.frames = kvrxml::AttrInt(e, "Frames", 1);
        // The count is a divisor in Render and in the frame step of Update, so it must be at least
        // 1.
        if (img.frames < 1 || img.frames > 256) {
            KVR_LOG_WARNING(L"Cursor %s: frame count out of range, 1 used", img.name.c_str());
            img.frames = 1;
        }
        img.frameTime = kvrxml::AttrFloat(e, "FrameTime", 0.1f);
        // Written as a negation so that NaN is replaced too. A frame time of 0 would keep the loop
        // in Update from ending.
        if (!(img.frameTime > 0.0f)) img.frameTime = 0.1f;
        if (img.file.empty() || img.texture.LoadFromFile(img.file, true) < 0) {
            KVR_LOG_ERROR(L"Load cursor image %s (%s)", img.name.c_str(), img.file.c_str());
            // The entry stays in the list, so its name can still be chosen; Render sees the empty
            // texture and draws nothing.
            img.texture.Release();
        }
        m_images.push_back(std::move(img));
    }
    for (TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Hint", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Hint", e)) {
        SHint h;
        if (!kvrxml::AttrW(e, "Name", h.name) || h.name.empty()) continue;
        kvrxml::AttrW(e, "Font", h.font);
        h.fontSize = kvrxml::AttrInt(e, "FontSize", 16);
        if (h.fontSize < 4 || h.fontSize > 256) h.fontSize = 16;
        h.color = kvrxml::AttrDword(e, "Color", h.color);
        h.backColor = kvrxml::AttrDword(e, "BackColor", h.backColor);
        h.padX = kvrxml::AttrFloat(e, "PadX", h.padX);
        h.padY = kvrxml::AttrFloat(e, "PadY", h.padY);
        h.offsetX = kvrxml::AttrFloat(e, "OffsetX", h.offsetX);
        h.offsetY = kvrxml::AttrFloat(e, "OffsetY", h.offsetY);
        m_hints.push_back(std::move(h));
    }
    if (m_images.empty()) {
        KVR_LOG_ERROR(L"No cursor image in file %s", file);
        return -1;
    }
    // Starts with "cur_def", or with the first image of the file when that name is missing.
    m_current = FindImage(L"cur_def");
    if (m_current < 0) m_current = 0;
    return 0;
}

// The exact pass comes first, so names differing only in case stay distinct. Of equal names the
// first one loaded is found.
int CMouseCursor::FindImage(const std::wstring& name) const {
    for (size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i].name == name) return static_cast<int>(i);
    for (size_t i = 0; i < m_images.size(); ++i)
        if (kvrcore::EqualsNoCase(m_images[i].name, name)) return static_cast<int>(i);
    return -1;
}

int CMouseCursor::FindHint(const std::wstring& name) const {
    for (size_t i = 0; i < m_hints.size(); ++i)
        if (m_hints[i].name == name) return static_cast<int>(i);
    for (size_t i = 0; i < m_hints.size(); ++i)
        if (kvrcore::EqualsNoCase(m_hints[i].name, name)) return static_cast<int>(i);
    return -1;
}

void CMouseCursor::SetPosition(float x, float y, int warp) {
    m_x = x;
    m_y = y;
    // The position set holds until the pointer moves again, warped here or not.
    if (kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr)
        m_movesTaken = input->GetMouseMoveCount();
    if (!warp || !m_core || !m_core->GetWindow()) return;
    kvrcore::KVRHWND hwnd = m_core->GetWindow()->GetHWND();
    // Warps only while this window has the mouse focus, so the pointer is not pulled out of
    // another window. The logical position above is set either way.
    if (hwnd && SDL_GetMouseFocus() == kvrcore::SdlWindow(hwnd))
        SDL_WarpMouseInWindow(kvrcore::SdlWindow(hwnd), static_cast<int>(x), static_cast<int>(y));
}

Vec3f CMouseCursor::GetPosition(int reference) const {
    if (!reference) return {m_x, m_y, 0.0f};
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    float dx = m_x, dy = m_y;
    // Without an initialized render system there is no mapping, and the window position is
    // returned unchanged.
    if (render && render->IsInit()) render->WindowToDesign(m_x, m_y, dx, dy);
    return {dx, dy, 0.0f};
}

Vec3f CMouseCursor::GetPosition3D(int reference) const {
    Vec3f p = GetPosition(reference);
    // Moves the origin to the design centre and turns y down into z up: design (512, 384) gives
    // (0, 0, 0), and (612, 284) gives (100, 0, 100).
    return {p.x - 512.0f, 0.0f, 384.0f - p.y};
}

// The reverse of GetPosition3D with reference 1: (100, 0, 100) gives design (612, 284), which is
// then mapped to window pixels. The y of the point is not used.
void CMouseCursor::SetPosition3D(const Vec3f& point, int) {
    float dx = point.x + 512.0f, dy = 384.0f - point.z;
    float wx = dx, wy = dy;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (render && render->IsInit()) render->DesignToWindow(dx, dy, wx, wy);
    SetPosition(wx, wy, 1);
}

void CMouseCursor::UpdatePosition() {
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    // Compares the move count and not the coordinates, so a position set by SetPosition is kept
    // while the pointer rests elsewhere.
    if (!input || input->GetMouseMoveCount() == m_movesTaken) return;
    m_movesTaken = input->GetMouseMoveCount();
    m_x = static_cast<float>(input->GetMouseX());
    m_y = static_cast<float>(input->GetMouseY());
}

bool CMouseCursor::IsWindow() const {
    if (!m_core || !m_core->GetWindow()) return false;
    kvrcore::KVRHWND hwnd = m_core->GetWindow()->GetHWND();
    if (!hwnd || SDL_GetMouseFocus() != kvrcore::SdlWindow(hwnd)) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(kvrcore::SdlWindow(hwnd), &w, &h);
    // Tests the stored position, not the system pointer's, besides the focus. The right and bottom
    // edges are outside: at width 800, x 799.5 is in and 800 is out.
    return m_x >= 0.0f && m_y >= 0.0f && m_x < w && m_y < h;
}

bool CMouseCursor::SetCursor(const std::wstring& name, int restart) {
    int i = FindImage(name);
    if (i < 0) return false;
    // Choosing the current image again without restart leaves its animation running, so this may
    // be called every frame. A different image must start at 0, since m_frame could lie beyond its
    // last frame.
    if (i != m_current || restart) {
        m_frame = 0;
        m_frameTimer = 0.0f;
    }
    m_current = i;
    return true;
}

bool CMouseCursor::SetCursor(int number, int restart) {
    if (number < 0 || number >= 6) return false;
    return SetCursor(kCursorNumbers[number], restart);
}

const std::wstring& CMouseCursor::GetCursorName() const {
    return m_current >= 0 ? m_images[m_current].name : g_none;
}

void CMouseCursor::SetWindowsCursor(int on) {
    m_windowsCursor = on;
    // Own mode wins over the player's option. The flag is read at this moment and SetOwnCursorMode
    // only stores it, so set the mode before calling this.
    SDL_ShowCursor(on && !m_ownMode ? SDL_ENABLE : SDL_DISABLE);
}

void CMouseCursor::SetHint(const Vec3f& position, const std::wstring& style, const std::wstring& text, int,
                           int) {
    // The style is kept as an index. An unknown style gives -1, and RenderHint then draws nothing
    // although IsHintVisible returns true.
    m_hintStyle = FindHint(style);
    m_hintText = text;
    m_hintPos = position;
    m_hintVisible = true;
    m_hintSetThisFrame = true;
}

void CMouseCursor::ClearHint() {
    m_hintVisible = false;
    m_hintSetThisFrame = false;
    m_hintText.clear();
}

long CMouseCursor::Update(float dt, CMouseCursor*) {
    // The first Update after SetHint finds the flag set and clears it; the next one finds it clear
    // and hides the hint. This comes before the image check so that hints expire without a cursor
    // image too.
    if (!m_hintSetThisFrame) m_hintVisible = false;
    m_hintSetThisFrame = false;
    if (m_current < 0) return 0;
    const SImage& img = m_images[m_current];
    if (img.frames > 1 && dt > 0.0f) {
        m_frameTimer += dt;
        // Bounded: a long pause advances at most one full cycle.
        if (m_frameTimer > img.frameTime * img.frames)
            m_frameTimer = std::fmod(m_frameTimer, img.frameTime * img.frames);
        // One long step can pass several frames, and the rest is kept for the next call. With 4
        // frames of 0.1 a timer of 1.05 is first cut to 0.25, then moves two frames on and leaves
        // 0.05.
        while (m_frameTimer >= img.frameTime) {
            m_frameTimer -= img.frameTime;
            m_frame = (m_frame + 1) % img.frames;
        }
    }
    return 0;
}

long CMouseCursor::Render() {
    // Comes before the returns below, so hints show even when the image is hidden or the system
    // cursor is used.
    RenderHint();
    if (!m_visible || m_current < 0) return 0;
    if (m_windowsCursor && !m_ownMode) return 0;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    const SImage& img = m_images[m_current];
    if (!render || img.texture.Empty()) return 0;
    int tw = img.texture.GetWidth(), th = img.texture.GetHeight();
    if (tw <= 0 || th <= 0) return 0;
    // The frames lie side by side in the texture: a strip 128 wide with 4 frames gives a quad 32
    // wide, and frame 2 takes u from 0.5 to 0.75.
    float fw = static_cast<float>(tw) / img.frames;
    // Rounds down to a whole pixel before the hot spot is subtracted, so the image does not sit
    // between pixels: x 100.7 with hotX 4 gives 96.
    float x0 = std::floor(m_x) - img.hotX, y0 = std::floor(m_y) - img.hotY;
    float u0 = static_cast<float>(m_frame) / img.frames, u1 = static_cast<float>(m_frame + 1) / img.frames;
    uint32_t c = 0xFFFFFFFFu;
    STexturedVertex q[4] = {{x0, y0, 0, c, u0, 0},
                            {x0 + fw, y0, 0, c, u1, 0},
                            {x0 + fw, y0 + th, 0, c, u1, 1},
                            {x0, y0 + th, 0, c, u0, 1}};
    render->SetTransform(kvrcore::TS_WORLD, Mat4f::Identity());
    render->Begin2DDraw(0);
    int r = DrawTexturedQuad(render, img.texture, q);
    render->End2DDraw(0);
    return r < 0 ? r : 0;
}

long CMouseCursor::RenderHint() {
    if (!m_hintVisible || m_hintText.empty() || m_hintStyle < 0) return 0;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render) return 0;
    SHint& h = m_hints[m_hintStyle];
    if (!h.fontTried) {
        // Set before the attempt, so a font that cannot be created is tried and logged once per
        // loaded style and not on every frame.
        h.fontTried = true;
        SInitInfoFont info = GetDefInitFont();
        if (!h.font.empty()) info.Name = h.font;
        info.Height = h.fontSize;
        if (CreateFontFromInfo(render, info, h.fontObj) < 0) {
            KVR_LOG_WARNING(L"Hint %s: font %s", h.name.c_str(), info.Name.c_str());
        }
    }
    if (h.fontObj.Empty()) return 0;
    // Bubble in design units centred above the point.
    float w = h.fontObj.GetTextWidth(m_hintText) + 2 * h.padX;
    float ht = h.fontObj.GetMaxHChar() + 2 * h.padY;
    // The same mapping as in SetPosition3D, plus the style's offset. The world origin with the
    // default offsets gives (512, 360), which is 24 units above the design centre.
    float cx = m_hintPos.x + 512.0f + h.offsetX, cy = 384.0f - m_hintPos.z + h.offsetY;
    kvrcore::SFRect rect;
    rect.left = cx - w / 2;
    rect.right = cx + w / 2;
    rect.top = cy - ht / 2;
    rect.bottom = cy + ht / 2;
    // The back: a quad on the interface plane under the design camera.
    render->SetTransform(kvrcore::TS_WORLD, Mat4f::Identity());
    float y = 1000.0f;
    // Takes the design rectangle back to plane coordinates: a left edge of 456 becomes x -56, and
    // a top of 348 becomes z 36.
    SSolidVertex back[4] = {{rect.left - 512.0f, y, 384.0f - rect.top, h.backColor},
                            {rect.right - 512.0f, y, 384.0f - rect.top, h.backColor},
                            {rect.right - 512.0f, y, 384.0f - rect.bottom, h.backColor},
                            {rect.left - 512.0f, y, 384.0f - rect.bottom, h.backColor}};
    DrawSolidQuad(render, back);
    // The text is laid out in the design rectangle itself, not in plane coordinates, so the
    // transform is switched first. It is drawn after the back to lie over it.
    render->SetTransform2DWorld2D(Mat4f::Identity(), 0);
    render->DrawTextW(h.fontObj, rect, m_hintText.c_str(), 0, h.color, 2 | 16);
    return 0;
}

} // namespace kvrgame
