/*
 * Runs a window with three sections, the concept pictures, the guide and the wallpapers, of which
 * the guide is shown first. LoadProperty creates the models and reads the guide pages, Show resets
 * the state, and then Update hands the input to the current section and Render draws it. The two
 * meet in shared values: Update moves the hover and zoom numbers, and Render turns them into
 * positions, scales and alphas. The opening and closing motion and a visible wallpaper notice both
 * hold back the rest of the input.
 */
#include "Interface/ExtrasMenu.h"

#include <algorithm>

#include "Game.h"
#include "GameApp.h"
#include "Interface/WallpaperMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "KVRGame/TriangleObject3D.h"
#include "Profiles/PlayerProfile.h"
#include "Wallpaper.h"
#include "WinMain.h"

// Zero-based first page of each chapter, in the order of kChapterNames. The third entry, 3, opens
// the page numbered 4 on screen.
const std::array<int, CExtrasMenu::kChapters> CExtrasMenu::kChapterPages = {0, 2, 3, 14, 28, 46, 66, 76};

namespace {
const wchar_t kModelFile[] = L"Extras_window.KVRM";
const wchar_t kTriggerFile[] = L"Extras_window.KVRT";
const wchar_t* const kChapterNames[CExtrasMenu::kChapters] = {
    L"B_obshiePodskazki", L"B_glava1", L"B_glava2", L"B_glava3",
    L"B_glava4",          L"B_glava5", L"B_glava6", L"B_bonusniyLevel"};
const wchar_t* const kWallpaperSizes[2] = {L"1024x768", L"1280x800"};
constexpr int kBonusChapter = CExtrasMenu::kChapters - 1;
constexpr unsigned long kModelFlags = 9;
constexpr unsigned long kPictureFlags = 3;

// Update here does not call the form's own update, so a child gets input only when it is passed to
// this function. Leaving a child out is how a section keeps it inactive.
bool Clicked(kvrgame::CGUIBaseObject* child, float dt, kvrgame::CMouseCursor* cursor) {
    if (!child) return false;
    child->Update(dt, cursor);
    return child->GetEvent() & kvrgame::GUI_EVENT_CLICK;
}

void RenderChild(kvrgame::CGUIBaseObject* child) {
    if (child) child->Render();
}

// Moves by at most step and stops at the target: 0.9 towards 1.0 with step 0.2 gives 1.0.
float Approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

std::unique_ptr<kvrgame::CStaticObject3D> LoadStatic(kvrgame::CGameCore* core, const std::wstring& name) {
    auto model = std::make_unique<kvrgame::CStaticObject3D>(core);
    // This LoadModel reports success with a nonzero value, while the one in LoadTrigger reports it
    // with 0. Both helpers return null on failure, and the code using the models tests for that.
    if (!model->LoadModel(kModelFile, name.c_str(), kModelFlags, 0)) model.reset();
    return model;
}

std::unique_ptr<kvrgame::CTriangleObject3D> LoadTrigger(kvrgame::CGameCore* core, const std::wstring& name) {
    auto trigger = std::make_unique<kvrgame::CTriangleObject3D>(core);
    if (trigger->LoadModel(kTriggerFile, name.c_str(), kModelFlags, 0) != 0) trigger.reset();
    return trigger;
}
} // namespace

CExtrasMenu::CExtrasMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_FADE, DIALOG_OVERLAY) {}

CExtrasMenu::~CExtrasMenu() {
    // Virtual calls in a destructor do not reach a derived class; the qualified name makes that
    // plain.
    CExtrasMenu::Release(0);
}

long CExtrasMenu::Release(int flags) {
    // Pictures, shots and their textures are members of this class, so they are dropped here
    // before the base class releases the form. A second call finds them empty.
    for (SGallery* g : {&m_concepts, &m_wallpapers}) g->pictures.clear();
    for (auto& s : m_shots) s.reset();
    for (auto& t : m_shotTriggers) t.reset();
    for (auto& t : m_shotTextures) t.Release();
    m_shotBig.reset();
    return CDialogMenu::Release(flags);
}

void CExtrasMenu::FindChildren() {
    m_close = GetChild(L"BClose");
    m_closeSmall = GetChild(L"BCloseSmall");
    m_fon = GetChild(L"BFon");
    m_titleBack = GetChild(L"Podlojka_title");
    m_backs = {GetChild(L"Concept_back"), GetChild(L"Guide_back"), GetChild(L"Wallpapers_back")};
    m_dark = GetChild(L"Window_dark");
    m_tabs = {GetChild(L"B1"), GetChild(L"B2"), GetChild(L"B3")};
    for (int i = 0; i < kChapters; ++i) m_chapters[static_cast<size_t>(i)] = GetChild(kChapterNames[i]);
    m_left = GetChild(L"BLeft");
    m_right = GetChild(L"BRight");
    m_home = GetChild(L"BHome");
    m_pageFrame = GetChild(L"BFonPage");
    m_number = GetChild(L"LNomer");
    m_text = GetChild(L"LGuideText");
    m_title = GetChild(L"Title");
    m_wallpaperTitle = GetChild(L"L_textZagolovok");
    for (int i = 0; i < kWallpaperButtons; ++i)
        for (int s = 0; s < 2; ++s)
            m_wallpaperButtons[static_cast<size_t>(i)][static_cast<size_t>(s)] =
                GetChild(kvrcore::FormatW(L"L_wallpaper%i_%s", i + 1, kWallpaperSizes[s]));
}

long CExtrasMenu::LoadProperty(TiXmlElement* element, unsigned long flags) {
    const long result = CDialogMenu::LoadProperty(element, flags);
    LoadPictures(m_concepts, L"QV_concept", kConcepts);
    LoadPictures(m_wallpapers, L"QV_wallpaper", kWallpapers);
    ReadGuidePages(element, m_pages);
    // Starts as the full count; Show lowers it while the bonus pages are locked.
    m_pageCount = static_cast<int>(m_pages.size());
    LoadShots();
    return result;
}

void CExtrasMenu::LoadPictures(SGallery& gallery, const wchar_t* stem, int count) {
    // Assigning a new gallery drops the models of an earlier load together with its hover and zoom
    // values.
    gallery = SGallery();
    gallery.pictures.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SPicture& p = gallery.pictures[static_cast<size_t>(i)];
        // Index 0 of the concepts loads QV_concept1, QV_concept1_big and QV_concept1_T. A model
        // that fails to load leaves a null in its slot, so the index still matches the number.
        const std::wstring name = kvrcore::FormatW(L"%s%i", stem, i + 1);
        p.thumb = LoadStatic(m_core, name);
        p.big = LoadStatic(m_core, name + L"_big");
        p.trigger = LoadTrigger(m_core, name + L"_T");
    }
}

void CExtrasMenu::LoadShots() {
    for (int i = 0; i < kShots; ++i) {
        const std::wstring name = kvrcore::FormatW(L"Screen_small_0%i", i + 1);
        auto& shot = m_shots[static_cast<size_t>(i)];
        shot = LoadStatic(m_core, name);
        // The rest positions are kept as the two ends of the zoom path that RenderGuide draws.
        if (shot) m_shotRest[static_cast<size_t>(i)] = shot->GetPosition3D();
        m_shotTriggers[static_cast<size_t>(i)] = LoadTrigger(m_core, name + L"_T");
    }
    m_shotBig = LoadStatic(m_core, L"Screen_big");
    if (m_shotBig) m_shotBigRest = m_shotBig->GetPosition3D();
}

// Only calls Load or UnLoad on the models; the objects and their triggers stay until Release.
void CExtrasMenu::SetPicturesLoaded(SGallery& gallery, bool load) {
    for (SPicture& p : gallery.pictures)
        for (kvrgame::CStaticObject3D* model : {p.thumb.get(), p.big.get()})
            if (model) {
                if (load)
                    model->Load(kPictureFlags);
                else
                    model->UnLoad(kPictureFlags);
            }
}

int CExtrasMenu::Show() {
    Show(0);
    return 1;
}

void CExtrasMenu::Show(int fromGame) {
    kvrgame::CGUIBaseObject* bonus = m_chapters[kBonusChapter];
    // Locked, the bonus pages stay out of reach (a form with fewer pages keeps its own count).
    m_pageCount = g_bonusUnlocked ? static_cast<int>(m_pages.size())
                                  : std::min(kLockedPages, static_cast<int>(m_pages.size()));
    if (bonus) bonus->SetAlpha(g_bonusUnlocked ? 1.0f : 0.5f);
    // Opened from the game, the window has no tabs, so only the guide can be reached, and its
    // buttons are not shifted.
    m_fromGame = fromGame ? 1 : 0;
    SetVisible(1);
    m_motion.Open(*this, nullptr);
    if (m_title && m_tabs[1]) m_title->SetText(m_tabs[1]->GetText());
    for (SGallery* g : {&m_concepts, &m_wallpapers}) {
        g->zoom = 0.0f;
        g->zoomed = -1;
        g->closing = 0;
    }
    m_section = SECTION_GUIDE;
    m_chapterList = 0;
    // The page last read is kept between openings unless it now lies beyond the count, as a bonus
    // page does once locked.
    if (m_page >= m_pageCount) m_page = 0;
    ShowPage();
    // A zero step sets m_alpha before the first Render.
    Animate(0.0f);
}

void CExtrasMenu::ShowPage() {
    if (m_number) m_number->SetText(kvrcore::FormatW(L"%i", m_page + 1));
    const SGuidePage* page = CurrentPage();
    if (m_text) {
        kvrgame::CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
        m_text->SetText(page && texts ? texts->GetText(L"k_guide", page->key) : std::wstring());
    }
    // Hover and zoom belong to the shots of the old page, so they start again with each page.
    m_shotHover.fill(0);
    m_shotHoverValue.fill(0.0f);
    m_shotZoomed = 0;
    m_shotZoom = 0.0f;
    if (!page) return;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    for (int i = 0; i < kShots; ++i) {
        const int number = page->scr[static_cast<size_t>(i)];
        // Number 0 marks a slot without a shot. Its old texture may remain, but UpdateShots and
        // RenderGuide skip the slot.
        if (number == 0) continue;
        kvrcore::CTexture& texture = m_shotTextures[static_cast<size_t>(i)];
        texture.Release();
        // The number is padded to three digits: 7 loads scr007.jpg.
        if (!render || render->LoadTexture(kvrcore::FormatW(L"scr%.3d.jpg", number).c_str(), texture, true, false) < 0)
            continue;
        if (auto& shot = m_shots[static_cast<size_t>(i)])
            if (shot->GetMesh().GetSubMeshCount() > 0) shot->GetMesh().SetTexture(0, 0, texture);
    }
}

void CExtrasMenu::JumpToPage(int page) {
    // A chapter that starts beyond the available pages is ignored, and the chapter list stays
    // open.
    if (page < 0 || page >= m_pageCount) return;
    m_page = page;
    m_chapterList = 0;
    ShowPage();
}

int CExtrasMenu::Animate(float dt) {
    // A nonzero step means the closing has finished. The galleries are unloaded only then, so the
    // pictures remain while the window fades.
    if (m_motion.Step(*this, dt, nullptr)) {
        SetVisible(0);
        SetPicturesLoaded(m_concepts, false);
        SetPicturesLoaded(m_wallpapers, false);
    }
    m_alpha = GetAlpha();
    // The locked bonus chapter is held at half the window's alpha: 0.8 gives 0.4.
    if (kvrgame::CGUIBaseObject* bonus = m_chapters[kBonusChapter])
        bonus->SetAlpha(g_bonusUnlocked ? m_alpha : m_alpha * 0.5f);
    return 0;
}

// Null when the index lies outside the list, for example when the form has no guide pages.
const SGuidePage* CExtrasMenu::CurrentPage() const {
    return m_page >= 0 && m_page < static_cast<int>(m_pages.size()) ? &m_pages[static_cast<size_t>(m_page)] : nullptr;
}

bool CExtrasMenu::IsMouse(int state) const {
    return m_core && m_core->GetInput() && m_core->GetInput()->IsButton(0, state);
}

// A shot that is shrinking has a negative m_shotZoomed and a closing picture keeps its index, so
// both still count as zoomed.
bool CExtrasMenu::NothingZoomed() const {
    return m_concepts.zoomed < 0 && m_wallpapers.zoomed < 0 && m_shotZoomed == 0;
}

long CExtrasMenu::Update(float dt, kvrgame::CMouseCursor* cursor) {
    if (!GetVisible()) return 0;
    if (m_motion.Moving()) {
        Animate(dt);
        return 0;
    }
    if (CWallpaperMenu* notice = GetWallpaperMenu(); notice && notice->GetVisible()) {
        notice->Update(dt, cursor);
        return 0;
    }
    if (!m_fromGame && NothingZoomed()) UpdateTabs(dt, cursor);
    // The zoom values are tested too, so the window cannot be closed while a picture is still on
    // its way back.
    if (NothingZoomed() && m_concepts.zoom < 0.001f && m_wallpapers.zoom < 0.001f &&
        Clicked(m_close, dt, cursor)) {
        Close();
        return 0;
    }
    if (m_section == SECTION_GUIDE) {
        UpdateGuide(dt, cursor);
    } else {
        SGallery& gallery = GetGallery(m_section);
        UpdateGallery(gallery, dt, cursor);
        // Tested after the gallery's update, so a click that has just opened a picture does not
        // also reach a size button.
        if (m_section == SECTION_WALLPAPERS && gallery.zoomed < 0) UpdateWallpaperButtons(dt, cursor);
    }
    return 0;
}

void CExtrasMenu::EnterSection(int section, kvrgame::CGUIBaseObject* tab) {
    if (m_title && tab) m_title->SetText(tab->GetText());
    m_section = section;
    if (section == SECTION_GUIDE) return;
    SGallery& gallery = GetGallery(section);
    // Pictures are loaded on entering their section and stay loaded when another tab is chosen;
    // Animate unloads them after the window closes.
    SetPicturesLoaded(gallery, true);
    gallery.zoomed = -1;
    gallery.zoom = 0.0f;
}

void CExtrasMenu::UpdateTabs(float dt, kvrgame::CMouseCursor* cursor) {
    // Tab index 0 to 2 stands for section 1 to 3.
    for (int i = 0; i < 3; ++i)
        if (Clicked(m_tabs[static_cast<size_t>(i)], dt, cursor)) EnterSection(i + 1, m_tabs[static_cast<size_t>(i)]);
}

// Works in three phases: a closing picture shrinks, a zoomed one grows and then takes clicks, and
// otherwise the thumbnails are checked for hover and click. Each of the first two returns early,
// so thumbnails never react under a zoomed picture.
void CExtrasMenu::UpdateGallery(SGallery& gallery, float dt, kvrgame::CMouseCursor* cursor) {
    const int count = static_cast<int>(gallery.pictures.size());
    if (gallery.closing) {
        gallery.zoom -= 2.0f * dt;
        if (gallery.zoom < 0.0f) {
            if (gallery.zoomed >= 0)
                if (auto& big = gallery.pictures[static_cast<size_t>(gallery.zoomed)].big) big->UnLoad(kPictureFlags);
            gallery.closing = 0;
            gallery.zoom = 0.0f;
            gallery.zoomed = -1;
        }
        return;
    }
    if (gallery.zoomed >= 0) {
        gallery.zoom = std::min(gallery.zoom + dt, 1.0f);
        // Zoom rises by 1 per second, so input waits for nearly a second after a picture is
        // opened.
        if (gallery.zoom <= 0.95f) return;
        if (Clicked(m_closeSmall, dt, cursor)) {
            gallery.closing = 1;
            // RenderGallery already draws full size at 0.5, so starting there makes the picture
            // shrink at once. At 2 per second it is gone in a quarter of a second.
            gallery.zoom = 0.5f;
        } else if (IsMouse(kvrcore::INPUT_RELEASED) && count > 0) {
            if (auto& big = gallery.pictures[static_cast<size_t>(gallery.zoomed)].big) big->UnLoad(kPictureFlags);
            // A release outside the small close button moves on to the next picture and wraps
            // after the last: of 5 pictures, index 4 leads to 0. Zoom is kept, so the new one
            // appears at full size.
            gallery.zoomed = (gallery.zoomed + 1) % count;
            if (auto& big = gallery.pictures[static_cast<size_t>(gallery.zoomed)].big) big->Load(kPictureFlags);
        }
        return;
    }
    if (gallery.zoom >= 0.001f) return;
    int hovered = -1;
    const bool pointed = cursor != nullptr;
    const Vec3f at = pointed ? cursor->GetPosition3D(1) : Vec3f{0, 0, 0};
    for (int i = 0; i < count; ++i) {
        SPicture& p = gallery.pictures[static_cast<size_t>(i)];
        p.hover = 0;
        // Where triggers overlap the last hit wins, which leaves at most one picture hovered.
        if (pointed && p.trigger && p.trigger->PickOrthoPointY(at)) hovered = i;
    }
    if (hovered >= 0) gallery.pictures[static_cast<size_t>(hovered)].hover = 1;
    for (SPicture& p : gallery.pictures) p.hoverValue = Approach(p.hoverValue, p.hover ? 1.0f : 0.0f, 4.0f * dt);
    if (hovered >= 0 && IsMouse(kvrcore::INPUT_RELEASED)) {
        gallery.zoom = 0.0f;
        gallery.zoomed = hovered;
        if (auto& big = gallery.pictures[static_cast<size_t>(hovered)].big) big->Load(kPictureFlags);
        // Drops the state the button kept from the previous picture.
        if (m_closeSmall) m_closeSmall->ClearState();
    }
}

void CExtrasMenu::UpdateWallpaperButtons(float dt, kvrgame::CMouseCursor* cursor) {
    for (int i = 0; i < kWallpaperButtons; ++i)
        for (int s = 0; s < 2; ++s) {
            // The indices pair with those in FindChildren: i = 1 and s = 1 choose
            // QV_wallpaper2_1280x800.jpg.
            if (!Clicked(m_wallpaperButtons[static_cast<size_t>(i)][static_cast<size_t>(s)], dt, cursor)) continue;
            // From the game's own folder, whatever the working folder is, and never cut.
            const std::wstring path = kvrcore::FormatW(L"%s\\DataLoc\\Wallpapers\\QV_wallpaper%i_%s.jpg",
                                                       g_startDir.c_str(), i + 1, kWallpaperSizes[s]);
            SetDesktopWallpaper(path.c_str(), 0, 0);
        }
}

// Moves the three page buttons for a moment. Each call needs a matching one with the opposite
// sign, or the buttons drift further with every frame.
void CExtrasMenu::ShiftNavigation(float dz) {
    if (m_fromGame) return;
    for (kvrgame::CGUIBaseObject* b : {m_left, m_right, m_home})
        if (b) b->SetPosition3D(b->GetPosition3D() + Vec3f{0.0f, 0.0f, dz});
}

void CExtrasMenu::UpdateGuide(float dt, kvrgame::CMouseCursor* cursor) {
    if (m_chapterList) {
        for (int i = 0; i < kChapters; ++i) {
            if (!Clicked(m_chapters[static_cast<size_t>(i)], dt, cursor)) continue;
            if (i == kBonusChapter && !g_bonusUnlocked) continue;
            JumpToPage(kChapterPages[static_cast<size_t>(i)]);
        }
        return;
    }
    // RenderGuide applies the same shift, so the buttons are hit where they are drawn. All three
    // clicks are read before the shift is undone, ahead of any return.
    ShiftNavigation(kGuideShift);
    const bool left = Clicked(m_left, dt, cursor);
    const bool right = Clicked(m_right, dt, cursor);
    const bool home = Clicked(m_home, dt, cursor);
    ShiftNavigation(-kGuideShift);
    if (m_pageCount > 0 && (left || right)) {
        // Pages wrap at both ends: with 10 pages, left from index 0 gives 9 and right from 9 gives
        // 0.
        if (left) m_page = m_page > 0 ? m_page - 1 : m_pageCount - 1;
        if (right) m_page = m_page + 1 < m_pageCount ? m_page + 1 : 0;
        ShowPage();
    }
    if (home) {
        m_chapterList = 1;
        return;
    }
    UpdateShots(dt, cursor);
}

// The sign of m_shotZoomed holds the phase: 0 is none, n is shot n growing or shown, and -n is the
// same shot shrinking back.
void CExtrasMenu::UpdateShots(float dt, kvrgame::CMouseCursor* cursor) {
    const SGuidePage* page = CurrentPage();
    if (m_shotZoomed == 0) {
        const bool pointed = cursor != nullptr;
        const Vec3f at = pointed ? cursor->GetPosition3D(1) : Vec3f{0, 0, 0};
        for (int i = 0; i < kShots; ++i) {
            auto& trigger = m_shotTriggers[static_cast<size_t>(i)];
            const bool shown = page && page->scr[static_cast<size_t>(i)] != 0;
            m_shotHover[static_cast<size_t>(i)] = shown && pointed && trigger && trigger->PickOrthoPointY(at) ? 1 : 0;
        }
        for (int i = 0; i < kShots; ++i) {
            float& v = m_shotHoverValue[static_cast<size_t>(i)];
            // The highlight comes up in 0.2 s and fades in 0.5 s.
            v = m_shotHover[static_cast<size_t>(i)] ? std::min(v + 5.0f * dt, 1.0f) : std::max(v - 2.0f * dt, 0.0f);
        }
        for (int i = 0; i < kShots; ++i) {
            if (!m_shotHover[static_cast<size_t>(i)] || !IsMouse(kvrcore::INPUT_PRESSED)) continue;
            m_shotZoomed = i + 1;
            m_shotZoom = 0.0f;
            // The large shot borrows the small one's texture, so no second file is loaded.
            if (m_shotBig && m_shotBig->GetMesh().GetSubMeshCount() > 0)
                m_shotBig->GetMesh().SetTexture(0, 0, m_shotTextures[static_cast<size_t>(i)]);
            break;
        }
    } else if (m_shotZoomed > 0) {
        m_shotZoom = std::min(m_shotZoom + 3.0f * dt, 1.0f);
        // A press anywhere starts the shrinking; the sign flips and the number still tells which
        // slot to return to.
        if (IsMouse(kvrcore::INPUT_PRESSED)) m_shotZoomed = -m_shotZoomed;
    } else {
        m_shotZoom -= 6.0f * dt;
        if (m_shotZoom <= 0.0f) {
            m_shotZoom = 0.0f;
            m_shotZoomed = 0;
        }
    }
}

long CExtrasMenu::Render() {
    if (!GetVisible()) return 0;
    RenderChild(m_fon);
    // The clamp keeps the index within the three backgrounds.
    RenderChild(m_backs[static_cast<size_t>(std::clamp(m_section, 1, 3) - 1)]);
    RenderChild(m_titleBack);
    RenderChild(m_title);
    if (!m_fromGame)
        for (kvrgame::CGUIBaseObject* tab : m_tabs) RenderChild(tab);
    RenderChild(m_close);
    if (m_section == SECTION_GUIDE) {
        RenderGuide();
    } else {
        if (m_section == SECTION_WALLPAPERS) {
            RenderChild(m_wallpaperTitle);
            for (auto& pair : m_wallpaperButtons)
                for (kvrgame::CGUIBaseObject* b : pair) RenderChild(b);
        }
        RenderGallery(GetGallery(m_section));
    }
    // Drawn last so that the notice lies over the whole window.
    if (CWallpaperMenu* notice = GetWallpaperMenu(); notice && notice->GetVisible()) notice->Render();
    return 0;
}

void CExtrasMenu::RenderGallery(SGallery& gallery) {
    // The first pass draws the plain thumbnails and the second the hovered one, so its shadow and
    // highlight lie over its neighbours.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < static_cast<int>(gallery.pictures.size()); ++i) {
            SPicture& p = gallery.pictures[static_cast<size_t>(i)];
            // The zoomed picture's thumbnail is left out because the large model takes its place.
            if (!p.thumb || i == gallery.zoomed || p.hover != pass) continue;
            const float h = p.hoverValue;
            p.thumb->RenderShadow(15.0f * h, -15.0f * h, m_alpha * 0.5f);
            p.thumb->SetAlpha(m_alpha);
            p.thumb->Render();
            p.thumb->RenderAsOverlay(h * 0.2f * m_alpha);
        }
    if (gallery.zoomed < 0 || gallery.zoom <= 0.001f) return;
    // The picture is full size halfway through the zoom: 0.25 gives k = 0.5, and 0.5 or more gives
    // 1.
    const float k = std::min(2.0f * gallery.zoom, 1.0f);
    if (m_dark) {
        m_dark->SetAlpha(k);
        m_dark->Render();
    }
    SPicture& p = gallery.pictures[static_cast<size_t>(gallery.zoomed)];
    if (p.big) {
        const Vec3f rest = p.big->GetPosition3D();
        const Vec3f from = p.thumb ? p.thumb->GetPosition3D() : rest;
        const Vec3f scale = p.big->GetScale();
        p.big->SetAlpha(k);
        p.big->SetPosition3D(from * (1.0f - k) + rest * k);
        p.big->SetScale({k, scale.y, k});
        p.big->Render();
        // Scale and position are put back because the next frame reads the rest position from the
        // model itself.
        p.big->SetScale(scale);
        p.big->SetPosition3D(rest);
    }
    if (m_closeSmall) {
        // The small close button appears only in the second half of the zoom: 0.75 gives an alpha
        // of 0.5.
        m_closeSmall->SetAlpha(std::max((gallery.zoom - 0.5f) * 2.0f, 0.0f));
        m_closeSmall->Render();
    }
}

void CExtrasMenu::RenderGuide() {
    if (m_chapterList) {
        for (kvrgame::CGUIBaseObject* c : m_chapters) RenderChild(c);
        return;
    }
    ShiftNavigation(kGuideShift);
    for (kvrgame::CGUIBaseObject* b : {m_left, m_right, m_home}) RenderChild(b);
    ShiftNavigation(-kGuideShift);
    RenderChild(m_number);
    RenderChild(m_text);
    RenderChild(m_pageFrame);
    const SGuidePage* page = CurrentPage();
    if (!page) return;
    // The absolute value covers a shrinking shot as well, so its small copy stays hidden until it
    // is back.
    const int zoomed = m_shotZoomed < 0 ? -m_shotZoomed : m_shotZoomed;
    for (int i = 0; i < kShots; ++i) {
        auto& shot = m_shots[static_cast<size_t>(i)];
        if (!shot || page->scr[static_cast<size_t>(i)] == 0 || zoomed == i + 1) continue;
        shot->SetAlpha(m_alpha);
        shot->Render();
        const float hover = m_shotHoverValue[static_cast<size_t>(i)];
        if (hover > 0.01f) shot->RenderAsOverlay(hover * 0.5f * m_alpha);
    }
    if (zoomed == 0) return;
    if (m_dark) {
        m_dark->SetAlpha(m_shotZoom);
        m_dark->Render();
    }
    if (!m_shotBig) return;
    const float z = m_shotZoom;
    // The large shot starts at 0.3 of its size and grows to full: z = 0.5 gives 0.65. Meanwhile it
    // travels from the small shot's place to its own.
    const float s = 0.3f + 0.7f * z;
    const Vec3f scale = m_shotBig->GetScale();
    m_shotBig->SetPosition3D(m_shotRest[static_cast<size_t>(zoomed - 1)] * (1.0f - z) + m_shotBigRest * z);
    m_shotBig->SetScale({s, scale.y, s});
    m_shotBig->Render();
    const float hover = m_shotHoverValue[static_cast<size_t>(zoomed - 1)];
    if (hover > 0.01f) m_shotBig->RenderAsOverlay(hover * 0.5f);
    m_shotBig->SetScale(scale);
    m_shotBig->SetPosition3D(m_shotBigRest);
}

// Null while there is no menu or when the held object is of another type.
CExtrasMenu* GetExtrasMenu() {
    return dynamic_cast<CExtrasMenu*>(g_extrasMenu.get());
}
