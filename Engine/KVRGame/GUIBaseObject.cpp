/*
 * Builds a GUI element from XML, places it on the interface plane, tests the cursor against it and
 * draws its models, text and children. Load starts from the parent's context, takes the placement
 * from the first model found and ends in the LoadOwn hook. Placement then flows through
 * UpdateTempMatrix into models, trigger and children, and both hit tests and drawing rely on the
 * resulting m_temp. Update turns the mouse state into event bits and hook calls, and the pressed
 * and over flags it leaves behind choose the model that RenderContent draws.
 */
#include "KVRGame/GUIBaseObject.h"

#include <cmath>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/EngineSetings.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "KVRGame/TriangleObject3D.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {
// Gives GetFirstNameModel something lasting to return by reference when the object has no model.
const std::wstring g_noName;

// Local layout (x right, y down) -> local interface plane (x right, z up).
Mat4f LayoutToPlane() {
    // Vectors are rows here, so (x, y, z) becomes (x, z, -y): layout point (10, 20, 0) lands at
    // (10, 0, -20) on the plane.
    Mat4f a = Mat4f::Identity();
    a.m[5] = 0.0f;
    a.m[6] = -1.0f;
    a.m[9] = 1.0f;
    a.m[10] = 0.0f;
    return a;
}
// Interface plane -> design units (x right, y down, origin at the top-left of the design area).
Mat4f PlaneToDesign() {
    // Gives x + 512 and 384 - z and drops the depth, so plane point (10, 0, -20) becomes design
    // point (522, 404).
    Mat4f b = Mat4f::Zero();
    b.m[0] = 1.0f;
    b.m[9] = -1.0f;
    b.m[12] = 512.0f;
    b.m[13] = 384.0f;
    b.m[15] = 1.0f;
    return b;
}
} // namespace

CGUIBaseObject::CGUIBaseObject(CGameCore* core, CGUIBaseObject* parent)
    : CBaseGeometryObject(core, 0), m_parent(parent) {
    m_fontInfo = GetDefInitFont();
    m_context.Font = GetDefInitFont();
}

CGUIBaseObject::~CGUIBaseObject() = default;

uint32_t CGUIBaseObject::ScaleAlpha(uint32_t argb, float alpha) {
    // The negated test also turns a NaN into 0. The 0.5 added below rounds to nearest: alpha 0xFF
    // at 0.5 gives 128, not 127.
    if (!(alpha > 0.0f)) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    uint32_t a = static_cast<uint32_t>((argb >> 24) * alpha + 0.5f);
    return (argb & 0x00FFFFFFu) | (a << 24);
}

// Zero while the parent's reference point is the design centre, and also without a parent. A
// reference point of (100, 84) gives (-412, 0, 300).
Vec3f CGUIBaseObject::RefOffset() const {
    Vec3f ref = m_parent ? m_parent->m_ref : Vec3f{512.0f, 384.0f, 0.0f};
    return {ref.x - 512.0f, 0.0f, 384.0f - ref.y};
}

void CGUIBaseObject::CreateFont(const SInitInfoFont& info) {
    // Stored before the checks below, so ReInit can build the font later even when there is no
    // renderer yet.
    m_fontInfo = info;
    m_font.Release();
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render || info.Name.empty()) return;
    if (CreateFontFromInfo(render, info, m_font) < 0) {
        m_font.Release();
        KVR_LOG_WARNING(L"Create font %s for %s", info.Name.c_str(), m_name.c_str());
    }
}

long CGUIBaseObject::Load(TiXmlElement* element, unsigned long flags) {
    if (!element) {
        KVR_LOG_ERROR(L"Null xml element.");
        return E_FAIL;
    }
    for (auto& m : m_models) m.reset();
    m_trigger.reset();
    m_loadFlags = flags;
    m_kind = kvrcore::Utf8ToWide(element->Value() ? element->Value() : "");
    m_name = kvrxml::AttrW(element, "Name");

    // Copied before the attributes are read, so the element's own values override the inherited
    // ones and its children inherit the result. Without a parent, a context given through
    // SetContext stays in force.
    if (m_parent) m_context = m_parent->GetContext();
    kvrxml::AttrW(element, "FileModel", m_context.FileModel);
    kvrxml::AttrW(element, "FileTriangle", m_context.FileTriangle);
    kvrxml::AttrW(element, "DefaultKeyText", m_context.KeyText);

    // Text: literal, or a key of the text section.
    m_text.clear();
    // A Text attribute wins even when it is empty; NameText is looked up only when Text is absent.
    // KeyText replaces the default section for this one lookup and is not handed on to children.
    if (!kvrxml::AttrW(element, "Text", m_text)) {
        std::wstring key;
        if (kvrxml::AttrW(element, "NameText", key) && m_core && m_core->GetTextManager()) {
            std::wstring section = m_context.KeyText;
            kvrxml::AttrW(element, "KeyText", section);
            m_text = m_core->GetTextManager()->GetText(section, key);
        }
    }
    // A local copy: Font, FontSize and Bold on this element do not change the context that its
    // children start from.
    SInitInfoFont font = m_context.Font;
    kvrxml::AttrW(element, "Font", font.Name);
    font.Height = kvrxml::AttrInt(element, "FontSize", font.Height);
    font.Bold = kvrxml::AttrInt(element, "Bold", font.Bold);
    if (font.Height < 0 || font.Height > 512) font.Height = 0;
    m_textColor = kvrxml::AttrDword(element, "Color", m_context.Color);
    std::wstring align = kvrxml::AttrW(element, "Align");
    // RenderLetter tests the bits 4 (left) and 8 (right) again to find where the text starts; with
    // neither set it centres.
    if (kvrcore::EqualsNoCase(align, L"left"))
        m_textFormat = 4 | 16;
    else if (kvrcore::EqualsNoCase(align, L"right"))
        m_textFormat = 8 | 16;
    else
        m_textFormat = 2 | 16;
    m_command = kvrxml::AttrW(element, "Command");
    m_visible = kvrxml::AttrBool(element, "Visible", true) ? 1 : 0;
    m_enable = kvrxml::AttrBool(element, "Enable", true) ? 1 : 0;
    m_w = kvrxml::AttrFloat(element, "W", 0.0f);
    m_h = kvrxml::AttrFloat(element, "H", 0.0f);
    // Written as a negated comparison so that NaN is caught along with negative sizes. Zero means
    // there is no hit rectangle.
    if (!(m_w >= 0.0f) || m_w > 100000.0f) m_w = 0.0f;
    if (!(m_h >= 0.0f) || m_h > 100000.0f) m_h = 0.0f;

    // Models of the states and the pick triangles.
    static const char* const kModelAttr[4] = {"Model", "ModelHover", "ModelPress", "ModelDisable"};
    const Mat4f* anchor = nullptr;
    for (int i = 0; i < 4; ++i) {
        std::wstring name;
        if (!kvrxml::AttrW(element, kModelAttr[i], name) || name.empty()) continue;
        auto model = std::make_unique<CStaticObject3D>(m_core);
        if (m_context.FileModel.empty() ||
            model->LoadModel(m_context.FileModel.c_str(), name.c_str(), flags, 0) <= 0) {
            KVR_LOG_ERROR(L"Load model %s for GUI object %s", name.c_str(), m_name.c_str());
            return E_FAIL;
        }
        m_models[i] = std::move(model);
        // The first model present, in the order default, hover, press, disabled, supplies the
        // placement. The pointer stays valid because the model lives on the heap and m_models owns
        // it until the next Load or Release.
        if (!anchor) anchor = &m_models[i]->GetMesh().GetTransform();
    }
    std::wstring triangle;
    if (kvrxml::AttrW(element, "Triangle", triangle) && !triangle.empty()) {
        m_trigger = std::make_unique<CTriangleObject3D>(m_core);
        if (m_context.FileTriangle.empty() ||
            m_trigger->LoadModel(m_context.FileTriangle.c_str(), triangle.c_str(), flags, 0) < 0) {
            KVR_LOG_ERROR(L"Load triangle %s for GUI object %s", triangle.c_str(), m_name.c_str());
            m_trigger.reset();
            return E_FAIL;
        }
    }
    Mat4f anchorM = Mat4f::Identity();
    if (anchor)
        anchorM = *anchor;
    else if (m_trigger)
        anchorM = m_trigger->GetPlacementMatrix();
    Mat4f inverse = Mat4f::Identity();
    // A matrix that can't be inverted falls back to identity, which leaves the models' stored
    // placement uncancelled.
    if (!anchorM.Inverse(inverse)) inverse = Mat4f::Identity();

    m_location = Mat4f::Identity();
    m_world = m_parent ? m_parent->GetTempMatrix3D() : Mat4f::Identity();
    SetPlacementFromMatrix(anchorM);
    bool hasX = kvrxml::HasAttr(element, "X"), hasY = kvrxml::HasAttr(element, "Y");
    Vec3f pos = m_position;
    // X and Y name the top left corner while m_position holds the centre, hence the half sizes.
    // X=100 with W=200 gives 100 + 100 - 512 = -312; Y=50 with H=40 gives 384 - 70 = 314. An axis
    // without its attribute keeps the model's placement.
    if (hasX) pos.x = kvrxml::AttrFloat(element, "X", 0.0f) + m_w / 2 - 512.0f;
    if (hasY) pos.z = 384.0f - (kvrxml::AttrFloat(element, "Y", 0.0f) + m_h / 2);
    pos.y = kvrxml::AttrFloat(element, "Depth", pos.y);
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) pos = {0, 0, 0};
    // Up to here pos is measured from the design centre; m_position is kept relative to the
    // parent's reference point.
    m_position = pos - RefOffset();

    // The anchor's placement now lives in the object itself, so it has to be cancelled in the
    // models or it would count twice. All of them get the same inverse, which preserves any offset
    // between one state model and another.
    m_anchorInverse = inverse;
    for (auto& m : m_models)
        if (m) m->SetLocationMatrix3D(inverse);
    if (m_trigger) m_trigger->SetLocationMatrix3D(inverse);
    // m_position was written directly, so the matrices of the models and the trigger must be
    // refreshed before LoadOwn, where LoadExtraModel may read m_temp.
    UpdateTempMatrix();

    CreateFont(font);
    return LoadOwn(element, flags);
}

// Depends on m_anchorInverse and m_temp, so it is of use from LoadOwn onwards. The caller owns the
// result and must pass on later changes of m_temp, because UpdateTempMatrix reaches only m_models,
// the trigger and the children.
std::unique_ptr<CStaticObject3D> CGUIBaseObject::LoadExtraModel(const std::wstring& name,
                                                                unsigned long flags) {
    auto model = std::make_unique<CStaticObject3D>(m_core);
    if (m_context.FileModel.empty() ||
        model->LoadModel(m_context.FileModel.c_str(), name.c_str(), flags, 0) <= 0) {
        KVR_LOG_ERROR(L"Load model %s for GUI object %s", name.c_str(), m_name.c_str());
        return nullptr;
    }
    model->SetLocationMatrix3D(m_anchorInverse);
    model->SetWorldMatrix3D(m_temp);
    return model;
}

int CGUIBaseObject::Load(unsigned long flags) {
    for (auto& m : m_models)
        if (m) m->Load(flags);
    for (auto& c : m_children) c->Load(flags);
    return 1;
}

int CGUIBaseObject::UnLoad(unsigned long flags) {
    for (auto& m : m_models)
        if (m) m->UnLoad(flags);
    for (auto& c : m_children) c->UnLoad(flags);
    return 1;
}

long CGUIBaseObject::Release(int) {
    // m_fontInfo is not cleared below, so a later ReInit can make the font again; the children are
    // destroyed and need a new load.
    ++m_generation;
    for (auto& m : m_models) m.reset();
    m_trigger.reset();
    m_children.clear();
    m_font.Release();
    m_event = 0;
    m_pressed = m_over = false;
    return 0;
}

long CGUIBaseObject::ReInit() {
    if (m_font.Empty() && !m_fontInfo.Name.empty()) CreateFont(m_fontInfo);
    for (auto& m : m_models)
        if (m) m->Load(m_loadFlags | 3);
    for (auto& c : m_children) c->ReInit();
    return 0;
}

void CGUIBaseObject::ClearState() {
    m_event = 0;
    m_pressed = false;
    m_over = false;
    for (auto& c : m_children) c->ClearState();
}

void CGUIBaseObject::SetEnable(int enable) {
    m_enable = enable;
    // Dropping the press here keeps a button release after re-enabling from counting as a click.
    if (!enable) {
        m_pressed = false;
        m_event = 0;
    }
}

void CGUIBaseObject::SetRender2D(int render2D) {
    CBaseObject::SetRender2D(render2D);
    for (auto& m : m_models)
        if (m) m->SetRender2D(render2D);
    for (auto& c : m_children) c->SetRender2D(render2D);
}

void CGUIBaseObject::UpdateTempMatrix() {
    // The base call must come first, since the models, trigger and children below all take the new
    // m_temp as their world matrix.
    CBaseGeometryObject::UpdateTempMatrix();
    for (auto& m : m_models)
        if (m) m->SetWorldMatrix3D(m_temp);
    if (m_trigger) m_trigger->SetWorldMatrix3D(m_temp);
    for (auto& c : m_children) c->SetWorldMatrix3D(m_temp);
}

CGUIBaseObject* CGUIBaseObject::GetChild(const std::wstring& name) const {
    // Two full passes, so an exact match late in the list beats an earlier one that differs in
    // case: with children "ok" and "OK", asking for "OK" returns the second.
    for (const auto& c : m_children)
        if (c->GetName() == name) return c.get();
    for (const auto& c : m_children)
        if (kvrcore::EqualsNoCase(c->GetName(), name)) return c.get();
    return nullptr;
}

CGUIBaseObject* CGUIBaseObject::IterateChild(const CGUIBaseObject* prev) const {
    if (!prev) return m_children.empty() ? nullptr : m_children.front().get();
    // Searches from the front on every step. A pointer that is not a child gives null, and writing
    // i + 1 keeps the bound correct for an empty list.
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (m_children[i].get() == prev) return m_children[i + 1].get();
    return nullptr;
}

CGUIBaseObject* CGUIBaseObject::GetChildAt(int i) const {
    if (i < 0 || i >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[i].get();
}

CGUIBaseObject* CGUIBaseObject::AddChild(std::unique_ptr<CGUIBaseObject> child) {
    if (!child) return nullptr;
    child->m_parent = this;
    // Places the child at once instead of at the form's next matrix update. The returned pointer
    // survives later AddChild calls, because growing the vector moves only the owning pointers.
    child->SetWorldMatrix3D(m_temp);
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

const std::wstring& CGUIBaseObject::GetFirstNameModel() const {
    for (const auto& m : m_models)
        if (m) return m->GetNameModel();
    return g_noName;
}

void CGUIBaseObject::GetListModelName(std::vector<std::wstring>& names) const {
    for (const auto& m : m_models)
        if (m && !m->GetNameModel().empty()) names.push_back(m->GetNameModel());
    for (const auto& c : m_children) c->GetListModelName(names);
}

std::vector<std::wstring> CGUIBaseObject::GetListModelName() const {
    std::vector<std::wstring> names;
    GetListModelName(names);
    return names;
}

CStaticObject3D* CGUIBaseObject::GetModel(int state) const {
    if (state < 0 || state > 3) return nullptr;
    return m_models[state].get();
}

void CGUIBaseObject::SetPosition2D(const Vec3f& point, int) {
    // Design (612, 284) becomes x 100, z 100; the depth is kept. GetPosition2D runs the same steps
    // backwards.
    Vec3f p{point.x - 512.0f, m_position.y, 384.0f - point.y};
    if (m_parent) p = p - RefOffset();
    SetPosition3D(p);
}

Vec3f CGUIBaseObject::GetPosition2D() {
    Vec3f p = m_position;
    if (m_parent) p = p + RefOffset();
    return {p.x + 512.0f, 384.0f - p.z, 0.0f};
}

void CGUIBaseObject::KorectOpornPoint2D(const Vec3f& point, int applyX, int applyY) {
    Vec3f old = m_ref;
    if (applyX) m_ref.x = point.x;
    if (applyY) m_ref.y = point.y;
    float dx = m_ref.x - old.x, dy = m_ref.y - old.y;
    if (dx == 0.0f && dy == 0.0f) return;
    // Children are stored relative to the reference point, so they move against the shift while
    // the object moves with it. A shift of 100 in x gives them -100 and the object +100, which
    // cancels out while the object is neither scaled nor turned. The y signs flip because plane z
    // points up.
    for (auto& c : m_children) c->AddPosition3D({-dx, 0.0f, dy});
    AddPosition3D({dx, 0.0f, -dy});
}

void CGUIBaseObject::SetDirection2D(const Vec3f& direction) {
    // A zero vector has no angle, so the current direction is kept. (0, 1) gives angle 0 and (1,
    // 0) gives minus a quarter turn.
    if (direction.x == 0.0f && direction.y == 0.0f) return;
    SetAngleAxisY(std::atan2(-direction.x, direction.y)); // the object's D becomes (x, 0, y)
}

float CGUIBaseObject::GetTextWidth(const std::wstring& text) const {
    if (m_font.Empty()) return 0.0f;
    return m_font.GetTextWidth(text);
}
float CGUIBaseObject::GetTextWidth() const {
    return GetTextWidth(m_text);
}

void CGUIBaseObject::GetTextRect(kvrcore::SFRect& rect) const {
    // Works from the stored position, not from m_temp, so scaling or turning of the form does not
    // show in the rectangle.
    Vec3f p = m_position + RefOffset();
    float cx = p.x + 512.0f, cy = 384.0f - p.z;
    rect.left = cx - m_w / 2;
    rect.right = cx + m_w / 2;
    rect.top = cy - m_h / 2;
    rect.bottom = cy + m_h / 2;
    rect.scaleX = rect.scaleY = 1.0f;
}

void CGUIBaseObject::SetTextRect(const kvrcore::SFRect& rect) {
    // Swapped edges are accepted. Left 100, right 300, top 50, bottom 90 gives size 200 x 40 and
    // centre (200, 70), which is (-312, 314) on the plane.
    m_w = std::fabs(rect.right - rect.left);
    m_h = std::fabs(rect.bottom - rect.top);
    Vec3f p{(rect.left + rect.right) / 2 - 512.0f, m_position.y, 384.0f - (rect.top + rect.bottom) / 2};
    SetPosition3D(p - RefOffset());
}

void CGUIBaseObject::SetSize(float w, float h) {
    m_w = w > 0.0f ? w : 0.0f;
    m_h = h > 0.0f ? h : 0.0f;
}

float CGUIBaseObject::GetEffectiveAlpha() const {
    float a = GetDrawAlpha();
    for (const CGUIBaseObject* p = m_parent; p; p = p->m_parent) a *= p->GetDrawAlpha();
    return a;
}

Vec3f CGUIBaseObject::ToLocal(const Vec3f& worldPoint) const {
    Mat4f inv;
    // A matrix without an inverse, such as one scaled to zero, yields a point far outside any
    // rectangle, so the hit test fails.
    if (!m_temp.Inverse(inv)) return {1e30f, 0.0f, 1e30f};
    // The point is moved to the object's own depth, so the distance between cursor and object
    // along y has no effect.
    Vec3f p{worldPoint.x, m_temp.m[13], worldPoint.z};
    return inv.TransformCoord(p);
}

bool CGUIBaseObject::HitTest(const Vec3f& worldPoint) {
    // The most specific shape decides alone: the trigger if there is one, then the W x H
    // rectangle, then a model's box. A miss on one is not retried on the next.
    if (m_trigger) return m_trigger->PickOrthoPointY(worldPoint) != 0;
    if (m_w > 0.0f && m_h > 0.0f) {
        Vec3f l = ToLocal(worldPoint);
        return std::fabs(l.x) <= m_w / 2 && std::fabs(l.z) <= m_h / 2;
    }
    for (const auto& m : m_models) {
        if (!m || !m->IsLoaded()) continue;
        Mat4f inv;
        // Models that are absent, not loaded or not invertible are passed over, so the hover
        // model's box can decide when there is no default model.
        if (!m->GetTempMatrix3D().Inverse(inv)) continue;
        Vec3f l = inv.TransformCoord({worldPoint.x, m->GetTempMatrix3D().m[13], worldPoint.z});
        const kvrcore::SAABBox& box = m->GetMesh().GetBox();
        if (l.x >= box.Min.x && l.x <= box.Max.x && l.z >= box.Min.z && l.z <= box.Max.z) return true;
        break; // the default model decides
    }
    return false;
}

long CGUIBaseObject::Update(float, CMouseCursor* cursor) {
    m_event = 0;
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    if (!m_visible || !m_enable || !cursor) {
        m_over = false;
        // A missing cursor alone keeps the press, so an ongoing drag can continue when the cursor
        // returns; hiding or disabling ends it.
        if (!m_enable || !m_visible) m_pressed = false;
        return 0;
    }
    Vec3f p = cursor->GetPosition3D(1);
    m_over = HitTest(p);
    Vec3f local = ToLocal(p);
    bool down = input && input->IsButton(kvrcore::MOUSE_LEFT, kvrcore::INPUT_PRESSED);
    bool up = input && input->IsButton(kvrcore::MOUSE_LEFT, kvrcore::INPUT_RELEASED);
    bool held = input && input->IsButton(kvrcore::MOUSE_LEFT, kvrcore::INPUT_HELD);
    if (m_over) m_event |= GUI_EVENT_HOVER;
    // Press, drag and release are handled in this order, so a press and release reported in the
    // same frame still make a full click, with event bits 0x01 | 0x02 | 0x10 = 0x13. Children are
    // not visited here.
    if (down && m_over) {
        m_event |= GUI_EVENT_PRESS;
        m_pressed = true;
        OnPress(local);
    }
    if (m_pressed && held) OnDrag(local);
    if (up && m_pressed) {
        // Cleared before the hooks run, so OnClick and OnReleaseOutside already see the button as
        // released.
        m_pressed = false;
        if (m_over) {
            m_event |= GUI_EVENT_CLICK;
            OnClick(local);
        } else {
            OnReleaseOutside();
        }
    }
    return static_cast<long>(m_event);
}

int CGUIBaseObject::GetDrawState() const {
    if (!m_enable) return 3;
    // Dragging off a pressed object shows the default model again, and coming back shows the
    // pressed one, as the click counts only if released over it.
    if (m_pressed && m_over) return 2;
    if (m_over) return 1;
    return 0;
}

long CGUIBaseObject::RenderContent(float alpha) {
    int state = GetDrawState();
    // The state is used as an index unchecked, so overrides of GetDrawState must return 0 to 3. A
    // missing press model falls back to hover and then default; a missing hover or disabled model
    // goes straight to default.
    CStaticObject3D* model = m_models[state].get();
    if (!model && state == 2) model = m_models[1].get();
    if (!model) model = m_models[0].get();
    if (model) {
        model->SetAlpha(alpha);
        model->Render();
    }
    if (!m_text.empty()) {
        kvrcore::SFRect r;
        r.left = -m_w / 2;
        r.right = m_w / 2;
        r.top = -m_h / 2;
        r.bottom = m_h / 2;
        DrawText(m_text, r, m_textColor, m_textFormat, alpha);
    }
    return 0;
}

long CGUIBaseObject::Render() {
    // Returns before the children, so hiding a form hides everything in it.
    if (!m_visible) return 0;
    float alpha = GetEffectiveAlpha();
    RenderContent(alpha);
    for (auto& c : m_children) c->Render();
    return 0;
}

long CGUIBaseObject::RenderAlways() {
    float alpha = GetEffectiveAlpha();
    RenderContent(alpha);
    for (auto& c : m_children) c->RenderAlways();
    return 0;
}

long CGUIBaseObject::DrawText(const std::wstring& text, const kvrcore::SFRect& localRect, uint32_t color,
                              unsigned format, float alpha) {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render || m_font.Empty() || text.empty() || !(alpha > 0.0f)) return 0;
    // Applied left to right: layout to plane, then the object's placement, then plane to design
    // units. Callers can therefore give rectangles about the object's centre and still get scaled
    // or turned text.
    Mat4f m = LayoutToPlane() * m_temp * PlaneToDesign();
    render->SetTransform2DWorld2D(m, m_render2D);
    int r = render->DrawTextW(m_font, localRect, text.c_str(), 0, ScaleAlpha(color, alpha), format);
    return r < 0 ? r : 0;
}

long CGUIBaseObject::DrawRect(float left, float top, float right, float bottom, uint32_t color, float alpha) {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render || !(alpha > 0.0f)) return 0;
    uint32_t c = ScaleAlpha(color, alpha);
    // Corners run from the top left through top right and bottom right; y is negated because plane
    // z points up.
    SSolidVertex q[4] = {
        {left, 0, -top, c}, {right, 0, -top, c}, {right, 0, -bottom, c}, {left, 0, -bottom, c}};
    render->SetTransform(kvrcore::TS_WORLD, m_temp);
    int r = DrawSolidQuad(render, q);
    return r < 0 ? r : 0;
}

long CGUIBaseObject::RenderLetter(int i) {
    if (i < 0 || i >= static_cast<int>(m_text.size()) || m_font.Empty()) return 0;
    float total = GetTextWidth(m_text);
    // The offset comes from measuring the whole text before the letter. Right aligned with width
    // 200, total 60 and 20 before it, the start is 100 - 60 = 40 and the letter's left edge is 60.
    // Without a width every alignment uses the centred start.
    float before = GetTextWidth(m_text.substr(0, i));
    float own = GetTextWidth(m_text.substr(i, 1));
    float start = -total / 2;
    if ((m_textFormat & 4) && m_w > 0) start = -m_w / 2;
    if ((m_textFormat & 8) && m_w > 0) start = m_w / 2 - total;
    kvrcore::SFRect r;
    r.left = start + before;
    r.right = r.left + own;
    r.top = -m_h / 2;
    r.bottom = m_h / 2;
    // Drawn left aligned, since the rectangle already begins at the letter's own place.
    return DrawText(m_text.substr(i, 1), r, m_textColor, 4 | 16, GetEffectiveAlpha());
}

} // namespace kvrgame
