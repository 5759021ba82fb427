/*
 * Shows named hints one at a time through a single message box and an optional arrow that all
 * hints share. Load fills the name table, SelectHint picks an entry, and ShowHint appends a copy
 * of the current settings to the queue. Update drives the front entry through its states, and the
 * box is filled and placed only when that entry opens, because an earlier hint may still be using
 * it. m_modal is true while the box is open for input; a hint that is fading out is still drawn
 * although m_modal is already false.
 */
#include "Interface/HintMenu.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GUIMessageBox.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/ModelAnimation3D.h"
#include "KVRGame/ModelAnimationManager.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "Logic/StoryXml.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Box rectangles are measured on this 1024 by 768 screen. PlaceBox also falls back on these sizes
// when the renderer is absent or reports no size.
constexpr float kDesignW = 1024.0f;
constexpr float kDesignH = 768.0f;

// The arrow's turn about the vertical axis by the box's anchors (h 0/1/2, v 0/4/8); false: no arrow.
bool ArrowAngle(int h, int v, float& angle) {
    static const float kAngles[3][3] = {
        {-3.0f * kPi / 4.0f, -kPi / 2.0f, -kPi / 4.0f},
        {-kPi, 0.0f, 0.0f},
        {3.0f * kPi / 4.0f, kPi / 2.0f, kPi / 4.0f},
    };
    // Values other than the listed ones count as the middle. For example h 2 with v 4 gives row 2,
    // column 1, a turn of pi/2; the middle of both axes has no direction, so the function returns
    // false and leaves angle untouched.
    int row = (h == 0 || h == 2) ? h : 1;
    int col = v == 0 ? 0 : (v == 8 ? 2 : 1);
    if (row == 1 && col == 1) return false;
    angle = kAngles[row][col];
    return true;
}

// The direction a box with these anchors lies in, seen from its point, reversed (not normalised).
kvrmath::Vec3<float> AnchorVector(int h, int v) {
    float x = h == 0 ? -1.0f : (h == 2 ? 1.0f : 0.0f);
    float z = v == 0 ? 1.0f : (v == 8 ? -1.0f : 0.0f);
    return {x, 0.0f, z};
}

} // namespace

// A null core is accepted here; Load then returns false, so no box is ever created and ShowHint
// returns 0.
CHintMenu::CHintMenu(kvrgame::CGameCore* core)
    : m_core(core), m_render(core ? core->GetRender() : nullptr) {}

CHintMenu::~CHintMenu() {
    Release();
}

void CHintMenu::Release() {
    // Closing comes first, while the box still exists to be told. The core, the renderer and the
    // file name survive, so the menu can be loaded again.
    Close(1, 0.0f);
    m_box.reset();
    m_arrowModel.reset();
    m_arrowAnim.reset();
    m_animName.clear();
    m_table.clear();
    m_queue.clear();
    m_current = SHintQueueEntry();
    // Without this reset, a new file would inherit default texts and widths from the file loaded
    // before it.
    m_defaults = SHintText();
    m_arrowLength = 0.0f;
    m_bobOn = 0;
    m_bobDelta = m_bobSpeed = m_bobPhase = 0.0f;
    m_arrowShown = false;
    m_modal = false;
}

// The hint arrives already filled: with the built-in values when the DefaultProperty element is
// read, with a copy of m_defaults when a Text element is read. The present widths and wrap
// settings are passed on as fallbacks, so an element needs to give only what differs.
void CHintMenu::ReadHint(const TiXmlElement* element, SHintText& hint) const {
    kvrgame::CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
    // The section comes from the box, so the box has to be loaded before any hint is read.
    const std::wstring section = m_box ? m_box->GetDefaultKeyText() : std::wstring();
    // A literal text wins over a key of the box's text section.
    auto text = [&](const char* literal, const char* key, std::wstring& out) {
        if (kvrxml::AttrW(element, literal, out)) return true;
        std::wstring k;
        if (!kvrxml::AttrW(element, key, k)) return false;
        // A key counts as found even when there is no text manager; the text is then emptied
        // instead of keeping the default.
        out = texts ? texts->GetText(section, k) : std::wstring();
        return true;
    };
    text("Value", "NameText", hint.text);
    text("Title", "NameTitle", hint.title);
    kvrxml::AttrW(element, "ButtonOk", hint.buttonOk);
    kvrxml::AttrW(element, "ButtonCancel", hint.buttonCancel);
    kvrxml::AttrW(element, "ButtonClose", hint.buttonClose);
    // This can only switch the check box on. A hint whose defaults have a check text therefore
    // keeps the check box, whatever its own element says.
    if (text("CheckText", "CheckNameText", hint.checkText)) hint.checkOn = 1;
    hint.textWidth = story::FiniteFloat(element, "MaxLenghtText", hint.textWidth, m_file);
    hint.titleWidth = story::FiniteFloat(element, "MaxLenghtTitle", hint.titleWidth, m_file);
    hint.textWrap = kvrxml::AttrInt(element, "PerenosText", hint.textWrap);
    hint.titleWrap = kvrxml::AttrInt(element, "PerenosTitle", hint.titleWrap);
    kvrxml::AttrW(element, "SoundOpen", hint.soundOpen);
    kvrxml::AttrW(element, "SoundClose", hint.soundClose);
}

// The previous contents are released before the new file is looked at, so a failed load leaves no
// hints rather than the old ones. A missing DefaultProperty or a failing arrow is no reason to
// fail.
bool CHintMenu::Load(const wchar_t* file) {
    Release();
    if (!m_core || !file) return false;
    // Set before parsing because ReadHint and LoadArrow pass it along with each float attribute
    // they read.
    m_file = file;
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, file)) {
        KVR_LOG_ERROR(L"Load info hint menu for xml %s", file);
        return false;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !kvrxml::TagIs(root, "HintMenu")) {
        KVR_LOG_ERROR(L"No find teg <HintMenu> in %s", file);
        return false;
    }
    TiXmlElement* boxElement = kvrxml::FirstChildElementUpper(root, "MessageBox");
    TiXmlElement* defaults = kvrxml::FirstChildElementUpper(root, "DefaultProperty");
    if (!boxElement) {
        KVR_LOG_ERROR(L"No find teg <MessageBox> for xml hint menu");
        return false;
    }
    m_box = std::make_unique<kvrgame::CGUIMessageBox>(m_core);
    if (m_box->Load(boxElement, 3) < 0) {
        KVR_LOG_ERROR(L"Load message box for hint menu.");
        // A box that failed to load must not stay, since a non-null m_box is what ShowHint takes
        // as permission to queue.
        m_box.reset();
        return false;
    }
    // The defaults have to be complete before the loop below, which copies them into each hint.
    if (defaults) ReadHint(defaults, m_defaults);
    for (TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Text", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Text", e)) {
        std::wstring name;
        if (!kvrxml::AttrW(e, "Name", name) || name.empty()) continue;
        if (m_table.count(name)) continue; // the first of a name stays
        SHintText hint = m_defaults;
        ReadHint(e, hint);
        m_table.emplace(name, std::move(hint));
    }
    if (TiXmlElement* arrow = kvrxml::FirstChildElementUpper(root, "Arrow")) LoadArrow(arrow);
    return true;
}

// Sets up at most one kind of arrow. Animation3D is considered only when Object3D is absent or has
// no model name; a model that is named but fails to load does not fall back to the animation.
void CHintMenu::LoadArrow(const TiXmlElement* arrow) {
    const TiXmlElement* object = kvrxml::FirstChildElementUpper(arrow, "Object3D");
    std::wstring modelName;
    if (object && kvrxml::AttrW(object, "NameModel", modelName) && m_box) {
        auto model = std::make_unique<kvrgame::CStaticObject3D>(m_core);
        if (model->LoadModel(m_box->GetDefaultFileModel().c_str(), modelName.c_str(), 11, 0)) {
            kvrcore::SAABBox box = model->GetAABBox(1);
            model->SetRender2D(0);
            // The arrow's length is its extent along x: a box from -10 to 30 gives 40. PlaceArrow
            // uses it as the gap between the target point and the message box.
            m_arrowLength = std::fabs(box.Max.x - box.Min.x);
            m_arrowModel = std::move(model);
        } else {
            KVR_LOG_WARNING(L"Hint menu: the arrow model %s is left out.", modelName.c_str());
        }
    } else if (const TiXmlElement* anim = kvrxml::FirstChildElementUpper(arrow, "Animation3D")) {
        std::wstring fileAnim;
        kvrgame::CModelAnimationManager* manager = m_core->GetAnimModelManager();
        if (kvrxml::AttrW(anim, "FileAnim", fileAnim) && manager && !manager->LoadFile(fileAnim.c_str()))
            KVR_LOG_WARNING(L"Hint menu: the arrow animation file %s did not load.", fileAnim.c_str());
        if (kvrxml::AttrW(anim, "NameAnim", m_animName)) {
            auto animation = std::make_unique<kvrgame::CModelAnimation3D>(m_core);
            if (animation->LoadAnimation(m_animName.c_str(), 3, 2) >= 0) {
                kvrcore::SAABBox box = animation->GetAABBox(m_animName.c_str(), 1);
                m_arrowLength = std::fabs(box.Max.x - box.Min.x);
                animation->SetAllSmooth(0);
                m_arrowAnim = std::move(animation);
            } else {
                KVR_LOG_WARNING(L"Hint menu: the arrow animation %s is left out.", m_animName.c_str());
                // The name is kept only together with a loaded animation, because PlaceArrow plays
                // the loop by this name.
                m_animName.clear();
            }
        }
    }
    // An explicit Width overrides the measured length; otherwise the measured one is the fallback,
    // or 0 when no arrow was loaded.
    m_arrowLength = story::FiniteFloat(arrow, "Width", m_arrowLength, m_file);
    if (const TiXmlElement* move = kvrxml::FirstChildElementUpper(arrow, "Move")) {
        if (kvrxml::HasAttr(move, "Delta")) {
            m_bobDelta = story::FiniteFloat(move, "Delta", 0.0f, m_file);
            // A zero Delta leaves the bobbing off, and Speed is then not read.
            if (m_bobDelta != 0.0f) {
                m_bobOn = 1;
                m_bobSpeed = story::FiniteFloat(move, "Speed", 0.0f, m_file);
            }
        }
    }
}

const SHintText* CHintMenu::FindHint(const std::wstring& name) const {
    auto it = m_table.find(name);
    return it == m_table.end() ? nullptr : &it->second;
}

int CHintMenu::SelectHint(const std::wstring& name) {
    if (FindHint(name)) {
        m_current.name = name;
        return 1;
    }
    // Clearing the name makes a following ShowHint return 0 instead of showing the hint selected
    // earlier.
    m_current.name.clear();
    return 0;
}

// Works on m_current and queues a copy of it, so the selection stays and the same hint can be
// queued again with other settings without a new SelectHint.
int CHintMenu::ShowHint(const Vec3f& point, int clearQueue, int withArrow, int autoPlace, float distance,
                        float fadeSpeed, int anchorH, int anchorV) {
    if (!m_box || m_current.name.empty()) return 0;
    // Played when the hint is queued, even if it has to wait; the hint's own opening sound follows
    // when it reaches the front.
    PlaySound(L"Poyavlenie_hinta");
    if (clearQueue) m_queue.clear();
    m_current.point = point;
    m_current.withArrow = withArrow;
    m_current.autoPlace = autoPlace;
    m_current.distance = distance;
    m_current.fadeSpeed = fadeSpeed;
    m_current.anchorH = anchorH;
    m_current.anchorV = anchorV;
    m_current.state = -1;
    m_current.alpha = 0.0f;
    m_queue.push_back(m_current);
    // If the queue was empty, this opens the hint within the call, so its box is placed before the
    // next frame. If another hint is in front, a zero time step moves neither its fade nor its
    // bobbing.
    Update(0.0f, nullptr);
    return 1;
}

void CHintMenu::PlaySound(const std::wstring& name) const {
    if (name.empty() || !m_core || !m_core->GetSound()) return;
    m_core->GetSound()->Play(name.c_str(), 0.0f, 1);
}

void CHintMenu::SetAlphaAll(float alpha) {
    if (m_box) m_box->SetAlpha(alpha);
    if (m_arrowModel) m_arrowModel->SetAlpha(alpha);
    if (m_arrowAnim) m_arrowAnim->SetAlpha(alpha);
}

void CHintMenu::DropFront() {
    if (!m_queue.empty()) m_queue.erase(m_queue.begin());
}

// Returning false makes Update drop the entry. That happens when the name is no longer in the
// table or there is no box.
bool CHintMenu::OpenFront(SHintQueueEntry& entry) {
    const SHintText* hint = FindHint(entry.name);
    if (!hint || !m_box) return false;
    m_box->Clear();
    m_box->SetText(hint->text, hint->textWrap, L"", hint->textWidth, 1);
    m_box->SetTitle(hint->title, hint->titleWrap, L"", hint->titleWidth, 1);
    m_box->SetButtonProperty(hint->buttonOk, hint->buttonCancel, hint->buttonClose);
    m_box->SetCheckProperty(hint->checkOn, hint->checkText);
    // The sounds are copied into the entry so that Update can play them without another table
    // lookup.
    entry.soundOpen = hint->soundOpen;
    entry.soundClose = hint->soundClose;
    return PlaceBox(entry);
}

// Needs a loaded arrow and a box, both of which PlaceBox has checked; neither is tested again
// here.
void CHintMenu::PlaceArrow(const Vec3f& point, float angle) {
    kvrgame::CBaseGeometryObject* parts[2] = {m_arrowModel.get(), m_arrowAnim.get()};
    for (kvrgame::CBaseGeometryObject* part : parts) {
        if (!part) continue;
        part->SetPosition3D(point);
        // The turn has to be set before GetDirection3D is read below, since the box position and
        // the bobbing line both follow from that direction.
        part->SetAngleAxisY(angle);
    }
    if (m_arrowAnim) m_arrowAnim->PlayLoop(m_animName.c_str(), 1, 0, 0.0f, nullptr, nullptr);
    kvrgame::CBaseGeometryObject* arrow = parts[0] ? parts[0] : parts[1];
    Vec3f back = -arrow->GetDirection3D();
    back.Normalize();
    m_bobDirection = back;
    // The bobbing starts one Delta away from the target, on the box's side, and runs back up to
    // it. The box stands one arrow length away on the same side.
    m_bobBase = point - back * m_bobDelta;
    m_box->SetPosition3D(point - back * m_arrowLength);
    m_arrowShown = true;
}

// Chooses the anchors and position for the front hint. With an arrow and autoPlace the anchors are
// worked out here; otherwise those of the entry are used. The entry itself keeps its point and
// anchors, because all changes go to local copies.
bool CHintMenu::PlaceBox(SHintQueueEntry& entry) {
    if (!m_box) return false;
    Vec3f p = entry.point;
    int h = entry.anchorH;
    int v = entry.anchorV;
    const bool arrow = entry.withArrow && HasArrow();
    m_arrowShown = false;
    if (arrow && entry.autoPlace) {
        // The box is laid out with middle anchors first, only to measure it; the chosen anchors
        // are applied further down.
        m_box->VisibleBox(1, 4);
        kvrcore::SFRect r;
        m_box->GetRenderRect(r);
        const float W = m_render && m_render->GetWidth() > 0 ? static_cast<float>(m_render->GetWidth()) : kDesignW;
        const float H = m_render && m_render->GetHeight() > 0 ? static_cast<float>(m_render->GetHeight()) : kDesignH;
        // Converts the measured size from design units to render pixels: a box 400 wide becomes
        // 500 on a screen 1280 wide.
        const float bw = (r.right - r.left) * W / kDesignW;
        const float bh = (r.bottom - r.top) * H / kDesignH;
        const float a = m_arrowLength;
        // A target outside the screen is pulled to the nearest edge, so the arrow points at that
        // edge.
        p.x = std::clamp(p.x, -W / 2.0f, W / 2.0f);
        p.z = std::clamp(p.z, -H / 2.0f, H / 2.0f);
        v = p.z < 0.0f ? 8 : 0;
        const float room = p.z < 0.0f ? H - p.z : H + p.z;
        if (bh + a > room) {
            v = 4;
            h = p.x <= 0.0f ? 0 : 2;
        } else if (p.x <= 0.0f) {
            h = (W - p.x < bw + a) ? 1 : 0;
        } else {
            h = (W + p.x >= bw + a) ? 2 : 1;
        }
    }
    m_box->VisibleBox(h, v);
    float angle = 0.0f;
    // With middle anchors there is no arrow direction. The box then goes straight to the point,
    // the arrow stays hidden and distance is ignored.
    if (arrow && ArrowAngle(h, v, angle)) {
        PlaceArrow(p, angle);
    } else if (arrow || entry.distance == 0.0f) {
        m_box->SetPosition3D(p);
        if (!arrow && entry.autoPlace) {
            // Kept inside the design screen.
            kvrcore::SFRect r;
            m_box->GetRenderRect(r);
            float dx = r.left < 0.0f ? -r.left : (r.right > kDesignW ? kDesignW - r.right : 0.0f);
            // The rectangle's y grows downwards while z grows upwards, hence the minus sign below.
            // A bottom edge at 788 gives dy = -20, which raises z by 20. If both edges stick out,
            // the top one is the one corrected, and likewise the left one for dx.
            float dy = r.top < 0.0f ? -r.top : (r.bottom > kDesignH ? kDesignH - r.bottom : 0.0f);
            m_box->SetPosition3D({p.x + dx, p.y, p.z - dy});
        }
    } else {
        Vec3f unit = AnchorVector(h, v);
        unit.Normalize();
        // The vector is subtracted, so the offset runs opposite to the anchor side. Anchors h 0
        // and v 4 with distance 50 give the unit vector (-1, 0, 0) and put the box 50 to the right
        // of the point.
        m_box->SetPosition3D(p - unit * entry.distance);
    }
    m_modal = true;
    return true;
}

// Advances only the front entry. An empty queue reports kHintClosed on each call, not just once.
// Where the front is dropped the function returns at once, because the reference to it is no
// longer valid; the next hint opens in the following call.
unsigned CHintMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_queue.empty()) {
        m_modal = false;
        m_arrowShown = false;
        return kHintClosed;
    }
    SHintQueueEntry& front = m_queue.front();
    if (front.state == -1) {
        if (!OpenFront(front)) {
            DropFront();
            return 0;
        }
        PlaySound(front.soundOpen);
        // Without a fade speed the hint is fully shown at once; with one it starts invisible.
        // Either way this call ends before the box handles input.
        if (front.fadeSpeed <= 0.0f) {
            front.state = 1;
            front.alpha = 1.0f;
        } else {
            front.state = 0;
            front.alpha = 0.0f;
        }
        SetAlphaAll(front.alpha);
        return 0;
    }
    if (front.state == 0) {
        // A fade speed of 2 takes half a second from 0 to 1.
        front.alpha += dt * front.fadeSpeed;
        if (front.alpha >= 1.0f) {
            front.alpha = 1.0f;
            front.state = 1;
        }
        SetAlphaAll(front.alpha);
    } else if (front.state == 2) {
        front.alpha -= dt * front.fadeSpeed;
        if (front.alpha <= 0.0f) {
            SetAlphaAll(0.0f);
            DropFront();
            return 0;
        }
        SetAlphaAll(front.alpha);
    }
    // During a fade-out m_modal is already false, so the arrow stops moving and the box receives
    // no input.
    if (!m_modal) return 0;
    if (m_arrowShown) {
        if (m_arrowAnim) m_arrowAnim->Update(dt, nullptr);
        if (m_bobOn) {
            m_bobPhase += dt * m_bobSpeed;
            // Keeps the phase in 0..1, so it does not lose precision over a long display; the
            // floor also handles a negative speed.
            m_bobPhase -= std::floor(m_bobPhase);
            // The sine is mapped to 0..Delta. With Delta 10, phase 0 gives 5, phase 0.25 gives 10,
            // which is the target point itself, and phase 0.75 gives 0, the farthest place.
            float s = 0.5f * m_bobDelta * (1.0f + std::sin(2.0f * kPi * m_bobPhase));
            Vec3f at = m_bobBase + m_bobDirection * s;
            if (m_arrowModel) m_arrowModel->SetPosition3D(at);
            if (m_arrowAnim) m_arrowAnim->SetPosition3D(at);
        }
    }
    // The box is updated only at full opacity, so a click during the fade-in does nothing.
    if (front.state != 1) return 0;
    unsigned flags = m_box ? m_box->UpdateBox(dt, cursor) : 0u;
    if (flags & kHintClosed) {
        m_modal = false;
        PlaySound(front.soundClose);
        // The entry stays in the queue until its alpha reaches 0, because Render needs it to draw
        // the fade-out.
        if (front.fadeSpeed > 0.0f) front.state = 2;
    }
    return flags;
}

// Neither way of closing plays the hint's closing sound; Update does that when the box itself
// reports being closed.
void CHintMenu::Close(int all, float fadeSpeed) {
    if (all) {
        m_queue.clear();
        if (m_box) m_box->CloseBox();
    } else if (!m_queue.empty()) {
        if (fadeSpeed > 0.0f) {
            // The given speed replaces the hint's own. The fade starts from the present alpha, so
            // a hint closed halfway through its fade-in goes down from there without a jump.
            m_queue.front().fadeSpeed = fadeSpeed;
            m_queue.front().state = 2;
        } else {
            DropFront();
            if (m_box) m_box->CloseBox();
        }
    }
    m_modal = false;
}

void CHintMenu::Render() {
    if (m_queue.empty() || !m_box) return;
    if (m_modal) {
        m_box->Render();
        if (m_arrowShown) {
            if (m_arrowModel) m_arrowModel->Render();
            if (m_arrowAnim) m_arrowAnim->Render();
        }
    } else if (m_queue.front().state == 2) {
        // A hint that is fading out has m_modal false, so it is drawn through a separate call
        // rather than the ordinary Render of the box.
        m_box->RenderAlways();
        if (m_arrowShown) {
            if (m_arrowModel) m_arrowModel->Render();
            if (m_arrowAnim) m_arrowAnim->Render();
        }
    }
}

int CHintMenu::IsChecked() const {
    return m_box ? m_box->GetCheck() : 0;
}

SScreenRect CHintMenu::GetRect() const {
    if (m_queue.empty() || !m_box) return SScreenRect();
    kvrcore::SFRect r;
    m_box->GetRenderRect(r);
    SScreenRect rect(r.left, r.top, r.right, r.bottom);
    rect.scaleX = r.scaleX;
    rect.scaleY = r.scaleY;
    return rect;
}

void CHintMenu::ReInit() {
    if (m_box) m_box->ReInit();
    if (m_arrowModel) m_arrowModel->Load(11);
    if (m_arrowAnim) m_arrowAnim->ReInit();
}

CHintMenu::Vec3f CHintMenu::GetArrowPosition() const {
    // The model is asked first, in the same order of preference as PlaceArrow uses for the
    // direction.
    if (m_arrowModel) return m_arrowModel->GetPosition3D();
    if (m_arrowAnim) return m_arrowAnim->GetPosition3D();
    return {0.0f, 0.0f, 0.0f};
}

float CHintMenu::GetArrowAngle() const {
    if (m_arrowModel) return m_arrowModel->GetAngleAxisY();
    if (m_arrowAnim) return m_arrowAnim->GetAngleAxisY();
    return 0.0f;
}
