/*
 * Runs the game map: it loads the board and its locations from XML, marks where the player is and
 * where something is left to do, and finds the portal that leads there. LoadProperty must come
 * first, since it fills the location list that the rest walks. OpenFromDiary refreshes the flags
 * and starts the fade-in; then Animate moves the fade, Update handles hover and buttons once the
 * fade is over, and Render draws. m_state links them: 1 is opening, 0 at rest, -1 and -2 closing
 * by one button or the other. FindWayPortal uses the same list and flags without opening the map.
 */
#include "Interface/Map.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "Game.h"
#include "Interface/FormMenuHolder.h"
#include "Interface/HintMenuHolder.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TextManager.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/PlayerProfile.h"
#include "Xml/XmlUtil.h"

namespace {

using Vec3f = kvrmath::Vec3<float>;

// Each name is both the model looked up in the main file and its key in m_models. The drawing code
// asks for the same strings, so a spelling changed here alone makes that model silently vanish
// from the board.
const wchar_t* const kMapModels[] = {L"Map_back",          L"Oboznacheniya_back", L"Ghost_object_counter",
                                     L"Vosklznak_podlojka", L"Nogi_podlojka",      L"Dvoynaya_podlojka",
                                     L"Lokaciya_name_right", L"Lokaciya_name_left", L"Alpha_sprava",
                                     L"Alpha_sleva",        L"Lokaciya_name_back"};
const wchar_t* const kMainFile = L"BK_MAP.KVRM";
const wchar_t* const kBonusFile = L"BK_MAP_KE.KVRM";
const wchar_t* const kMainTriggers = L"BK_MAP.KVRT";
const wchar_t* const kBonusTriggers = L"BK_MAP_KE.KVRT";

// A model of a file, or null (the engine logs the miss).
std::unique_ptr<kvrgame::CStaticObject3D> LoadStatic(kvrgame::CGameCore* core, const wchar_t* file,
                                                     const std::wstring& name, unsigned long flags) {
    // A zero from LoadModel counts as failure: the model is freed on return and the caller gets
    // null, which the drawing code takes as nothing to draw.
    auto model = std::make_unique<kvrgame::CStaticObject3D>(core);
    if (!model->LoadModel(file, name.c_str(), flags, 0)) return nullptr;
    return model;
}

bool IsMainStory() {
    return g_profile.playMode == 1;
}

// The bonus board shows for any play mode but -1, 0 and 1.
bool IsBonusBoard() {
    return g_profile.playMode != -1 && g_profile.playMode != 0 && g_profile.playMode != 1;
}

} // namespace

CMap::CMap(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent) : kvrgame::CGUIForm(core, parent) {}

// In a destructor a virtual call runs this class's own version, so this is CMap::Release, which in
// turn calls the base one.
CMap::~CMap() {
    Release(0);
}

// Frees what the map owns, then clears the borrowed pointers to controls and episode before the
// base class releases its part, so no stale pointer stays here. The fade state is left alone;
// LoadProperty resets it.
long CMap::Release(int flags) {
    m_locations.clear();
    m_models.clear();
    for (auto& frame : m_footFrames) frame.reset();
    m_bonusBoard.reset();
    m_close = m_dnevnik = m_caption = m_counter = nullptr;
    for (auto*& label : m_labels) label = nullptr;
    m_episode = nullptr;
    return kvrgame::CGUIForm::Release(flags);
}

// Order matters: the base class reads the element before GetChild looks for the controls, and the
// neighbour links are checked last, when all location names are known.
long CMap::LoadProperty(TiXmlElement* element, unsigned long flags) {
    m_state = 0;
    m_factor = 0.0f;
    long result = kvrgame::CGUIForm::LoadProperty(element, flags);
    m_close = GetChild(L"BClose");
    m_dnevnik = GetChild(L"BDnevnik");
    m_caption = GetChild(L"LLocation");
    m_counter = GetChild(L"L_counter");
    const wchar_t* labels[4] = {L"L_textObjectsFound", L"L_dnevnikLable", L"L_tekushayaLokaciya",
                                L"L_LokaciyaDeystviya"};
    for (int i = 0; i < 4; ++i) m_labels[i] = GetChild(labels[i]);
    LoadModels(flags);

    m_locations.clear();
    m_locations.reserve(kMaxLocations);
    int count = 0;
    for (TiXmlElement* level = kvrxml::IterateChildrenElementUpper(element, "Level", nullptr); level;
         level = kvrxml::IterateChildrenElementUpper(element, "Level", level)) {
        // The counter is tested before it grows, so kMaxLocations entries are loaded and the next
        // one gives a single warning. FindWayPortal bounds its lists and loops by the same limit.
        if (count++ >= kMaxLocations) {
            KVR_LOG_WARNING(L"Map: more than %d locations; the rest are ignored.", kMaxLocations);
            break;
        }
        LoadLocation(level, flags);
    }
    // A second pass, because a location may name a neighbour that comes later in the XML. A
    // location called Cave gets Data\Level\Cave.xml, the path that RefreshFlags and
    // SetCurrentLocationName compare with. An unknown neighbour stays in the list, and the path
    // search skips it.
    for (SMapLocation& location : m_locations) {
        location.dataFile = L"Data\\Level\\" + location.name + L".xml";
        for (const auto& [name, portal] : location.neighbours)
            if (FindLocation(name) < 0)
                KVR_LOG_WARNING(L"Map: the location %s names the unknown neighbour %s.", location.name.c_str(),
                                name.c_str());
    }
    return result;
}

void CMap::LoadModels(unsigned long flags) {
    m_models.clear();
    for (const wchar_t* name : kMapModels)
        if (auto model = LoadStatic(m_core, kMainFile, name, flags)) m_models[name] = std::move(model);
    // Frames count from 0 here but from 1 in the file: index 0 loads O_nogi_01 and index 15 loads
    // O_nogi_16.
    for (int i = 0; i < 16; ++i)
        m_footFrames[i] = LoadStatic(m_core, kMainFile, kvrcore::FormatW(L"O_nogi_%.2d", i + 1), flags);
    // Kept outside m_models because its name, Map_back, is already the key of the main board
    // there.
    m_bonusBoard = LoadStatic(m_core, kBonusFile, L"Map_back", flags);
}

// Builds one location and moves it into the list. A location that is not inMap gets no caption,
// marker or trigger, yet it still takes part in the path search through its neighbours and parent.
void CMap::LoadLocation(TiXmlElement* level, unsigned long) {
    SMapLocation location;
    location.name = kvrxml::AttrW(level, "Name");
    if (location.name.empty()) KVR_LOG_WARNING(L"Map: a location without a name.");
    if (TiXmlElement* e = kvrxml::FirstChildElementUpper(level, "InMap"))
        location.inMap = kvrxml::AttrInt(e, "Value", 1);
    if (TiXmlElement* e = kvrxml::FirstChildElementUpper(level, "Bonus"))
        location.bonus = kvrxml::AttrInt(e, "Value", 0);
    kvrgame::CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
    if (location.inMap && texts) location.caption = texts->GetText(L"k_map", location.name);
    if (TiXmlElement* e = kvrxml::FirstChildElementUpper(level, "ParentBack"))
        location.parent = kvrxml::AttrW(e, "Name");
    for (TiXmlElement* e = kvrxml::IterateChildrenElementUpper(level, "Sosed", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(level, "Sosed", e))
        location.neighbours.emplace_back(kvrxml::AttrW(e, "Name"), kvrxml::AttrW(e, "Portal"));
    // -1 is the fully hidden end of the range that Update moves this value through.
    location.captionRise = -1.0f;
    // The location's own name is the default, and a Model element can replace it. The other names
    // derive from it: Hall leads to Hall_ef1, Hall_ef2 and, in the trigger file, Hall_T.
    location.markerName = location.name;
    if (location.inMap) {
        if (TiXmlElement* e = kvrxml::FirstChildElementUpper(level, "Model"))
            kvrxml::AttrW(e, "Name", location.markerName);
        const wchar_t* file = location.bonus ? kBonusFile : kMainFile;
        location.marker = LoadStatic(m_core, file, location.markerName, 11);
        location.markerEffect1 = LoadStatic(m_core, file, location.markerName + L"_ef1", 11);
        location.markerEffect2 = LoadStatic(m_core, file, location.markerName + L"_ef2", 11);
        auto trigger = std::make_unique<kvrgame::CTriangleObject3D>(m_core);
        // The trigger gives the location its position as well as its hover area. Without one, the
        // location has no caption, badge or footsteps, though its marker can still be drawn.
        if (trigger->LoadModel(location.bonus ? kBonusTriggers : kMainTriggers,
                               (location.markerName + L"_T").c_str(), 11, 0) >= 0)
            location.trigger = std::move(trigger);
    }
    m_locations.push_back(std::move(location));
}

kvrgame::CStaticObject3D* CMap::GetModel(const std::wstring& name) const {
    auto it = m_models.find(name);
    return it == m_models.end() ? nullptr : it->second.get();
}

// The match is exact and case-sensitive, and the first of two equal names wins. Callers must test
// for -1 before they index with the result.
int CMap::FindLocation(const std::wstring& name) const {
    for (size_t i = 0; i < m_locations.size(); ++i)
        if (m_locations[i].name == name) return static_cast<int>(i);
    return -1;
}

// Recomputes the flags of every location. One is marked for action only if it is opened and a back
// of the episode has its data file and a hint target. With a null episode actionHere stays 0,
// while the other flags still follow the profile.
void CMap::RefreshFlags(CBaseEpisod* episode) {
    std::vector<CBaseBack*> backs;
    if (episode) episode->GetBacks(backs);
    for (SMapLocation& location : m_locations) {
        location.opened = location.actionHere = location.current = 0;
        location.shown = 1;
        // Mode 1 hides the bonus locations and mode 2 the ordinary ones; other modes hide neither.
        // The shown flag limits drawing and hover, not the path search.
        if (location.bonus && g_profile.playMode == 1) location.shown = 0;
        if (!location.bonus && g_profile.playMode == 2) location.shown = 0;
        const auto& opened = g_profile.mapLocations;
        if (std::find(opened.begin(), opened.end(), location.name) != opened.end()) location.opened = 1;
        if (location.name == g_profile.mapLocation) location.current = 1;
        if (!episode || !location.opened) continue;
        for (CBaseBack* back : backs) {
            if (back && kvrcore::EqualsNoCase(back->GetXmlFileName(), location.dataFile) && back->HasHintTarget()) {
                location.actionHere = 1;
                break;
            }
        }
    }
}

// The flags must be refreshed before Animate, because ApplyAlpha dims a marker by its opened flag.
// The zero step puts alpha 0 on the board at once, so no frame shows the alpha left from before.
// The episode is only borrowed.
void CMap::OpenFromDiary(CBaseEpisod* episode) {
    g_profile.mapHintShown = 1;
    for (SMapLocation& location : m_locations) location.captionRise = -1.0f;
    m_time = 0.0f;
    m_episode = episode;
    RefreshFlags(episode);
    if (m_counter) m_counter->SetText(kvrcore::FormatW(L"%i/42", static_cast<int>(g_profile.ghostCount)));
    m_factor = 0.0f;
    m_state = 1;
    Animate(0.0f);
}

// Takes a full path such as Data\Level\Cave.xml, in any letter case, and stores the bare name Cave
// in the profile. Without a match among the inMap locations the earlier name stays, so the
// player's mark remains at the last place known to the map.
void CMap::SetCurrentLocationName(const std::wstring& dataFile) {
    for (const SMapLocation& location : m_locations) {
        if (location.inMap && kvrcore::EqualsNoCase(location.dataFile, dataFile)) {
            g_profile.mapLocation = location.name;
            return;
        }
    }
}

// Returns 1 when the fade-out started by m_close ends, 2 for the one started by m_dnevnik, and
// otherwise 0. With steps of 0.1 an opening factor goes 0.4, 0.8, then 1.2 cut to 1, and m_state
// becomes 0. Closing runs at half that speed and leaves m_state negative, so Update goes on
// ignoring input.
int CMap::Animate(float dt) {
    m_time += dt;
    int result = 0;
    if (m_state == 1) {
        m_factor += 4.0f * dt;
        if (m_factor >= 1.0f) {
            m_factor = 1.0f;
            m_state = 0;
        }
        ApplyAlpha(1.0f);
    } else if (m_state < 0) {
        m_factor -= 2.0f * dt;
        if (m_factor < 0.0f) {
            m_factor = 0.0f;
            result = m_state == -2 ? 2 : 1;
        }
        ApplyAlpha(1.0f);
    }
    return result;
}

// Stores the product as well as applying it, because RenderCaption multiplies it into each
// caption's own alpha. That is why m_caption is missing from the list of controls.
void CMap::ApplyAlpha(float factor) {
    m_appliedAlpha = m_factor * factor;
    const float a = m_appliedAlpha;
    for (kvrgame::CGUIBaseObject* child : {m_close, m_dnevnik, m_counter, m_labels[0], m_labels[1], m_labels[2],
                                           m_labels[3]})
        if (child) child->SetAlpha(a);
    for (auto& [name, model] : m_models) model->SetAlpha(a);
    for (auto& frame : m_footFrames)
        if (frame) frame->SetAlpha(a);
    if (m_bonusBoard) m_bonusBoard->SetAlpha(a);
    for (SMapLocation& location : m_locations) {
        if (!location.inMap) continue;
        if (location.markerEffect1) location.markerEffect1->SetAlpha(a);
        if (location.markerEffect2) location.markerEffect2->SetAlpha(a);
        // A location not yet opened stays faintly visible: at a fade of 0.5 its marker gets 0.15.
        if (location.marker) location.marker->SetAlpha(location.opened ? a : 0.3f * a);
    }
}

// The footstep phase advances even during a fade, but hover and clicks wait for m_state 0. The
// result is 1 in the frame m_close is clicked and otherwise 0.
long CMap::Update(float dt, kvrgame::CMouseCursor* cursor) {
    m_footPhase -= 1.2f * dt;
    // Subtracting the floor wraps the falling phase into the range 0 to 1: -0.07 has the floor -1
    // and becomes 0.93.
    m_footPhase -= std::floor(m_footPhase);
    if (m_state != 0) return 0;

    const bool hintUp = UpdateFirstHintBox(dt, cursor);

    for (SMapLocation& location : m_locations) {
        if (!location.inMap || !location.opened || !location.shown || !location.trigger || !cursor) continue;
        if (location.trigger->PickOrthoPointY(cursor->GetPosition3D(1))) {
            // The value runs from -1 to 1.01 and the caption is drawn only above 0.01, so the
            // climb from -1 works as a delay of about 0.2 time units under the cursor. The sound
            // plays at the crossing of 0, once per rise. Falling goes twice as fast.
            float before = location.captionRise;
            location.captionRise = std::min(location.captionRise + 5.0f * dt, 1.01f);
            if (before <= 0.0f && location.captionRise > 0.0f && dt != 0.0f && m_core && m_core->GetSound())
                m_core->GetSound()->Play(L"Poyavlenie_vyplyvayuschego_hinta", 0.0f, 1);
        } else {
            location.captionRise = std::max(location.captionRise - 10.0f * dt, -1.0f);
        }
    }

    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    // m_time grows in Animate, so the wait of 2 passes only if Animate is also called while the
    // map is at rest. hintUp keeps its value after the box closes, so the same click does not
    // reach the buttons below in this frame.
    if (m_time > 2.0f && hintUp && input && input->IsButton(0, 4)) CloseFirstHintBox();

    if (!hintUp) {
        if (m_close) {
            m_close->Update(dt, cursor);
            if (m_close->GetEvent() & kvrgame::GUI_EVENT_CLICK) {
                m_state = -1;
                m_close->ClearState();
                return 1;
            }
        }
        if (m_dnevnik) {
            m_dnevnik->Update(dt, cursor);
            if (m_dnevnik->GetEvent() & kvrgame::GUI_EVENT_CLICK) {
                m_state = -2;
                m_dnevnik->ClearState();
            }
        }
    }
    return 0;
}

void CMap::RenderModel(const wchar_t* name) const {
    if (kvrgame::CStaticObject3D* model = GetModel(name)) model->Render();
}

// One model serves many locations, so it is moved and drawn in one go; a later call moves it
// again. A negative alpha keeps the alpha the model already has.
void CMap::RenderModelAt(const wchar_t* name, const Vec3f& point, float alpha) const {
    kvrgame::CStaticObject3D* model = GetModel(name);
    if (!model) return;
    model->SetPosition3D(point);
    if (alpha >= 0.0f) model->SetAlpha(alpha);
    model->Render();
}

void CMap::RenderChild(kvrgame::CGUIBaseObject* child) const {
    if (child) child->Render();
}

// The location must have a trigger, which Render checks before the call. The text is set before
// its width is read, because m_caption is shared by all locations. With a width of 100 at x 200,
// the side pieces go to 250 and 150; without m_caption both sit at 200.
void CMap::RenderCaption(SMapLocation& location) {
    const float alpha = std::min(location.captionRise, 1.0f) * m_appliedAlpha;
    Vec3f point = location.trigger->GetPosition3D();
    point.z += 50.0f;
    float w = 0.0f;
    if (m_caption) {
        m_caption->SetText(location.caption);
        m_caption->SetPosition3D(point);
        m_caption->SetAlpha(alpha);
        w = m_caption->GetTextWidth();
    }
    const Vec3f right{point.x + w / 2.0f, point.y + 10.0f, point.z};
    const Vec3f left{point.x - w / 2.0f, point.y + 10.0f, point.z};
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (render && render->GetZEnable()) {
        for (auto [name, at] : {std::pair{L"Alpha_sprava", right}, std::pair{L"Alpha_sleva", left}}) {
            if (kvrgame::CStaticObject3D* model = GetModel(name)) {
                model->SetPosition3D(at);
                model->RenderTruncateTexture();
            }
        }
        RenderModelAt(L"Lokaciya_name_back", point, alpha);
    } else {
        RenderModelAt(L"Lokaciya_name_right", right, alpha);
        RenderModelAt(L"Lokaciya_name_left", left, alpha);
        RenderChild(m_caption);
    }
}

// The order of drawing is the layering: board, markers, effects, badges and footsteps, then
// buttons, captions and the hint form.
long CMap::Render() {
    if (IsBonusBoard()) {
        if (m_bonusBoard) m_bonusBoard->Render();
    } else {
        RenderModel(L"Map_back");
    }
    RenderModel(L"Oboznacheniya_back");
    RenderChild(m_labels[2]);
    RenderChild(m_labels[3]);
    if (IsMainStory()) {
        RenderModel(L"Ghost_object_counter");
        RenderChild(m_counter);
        RenderChild(m_labels[0]);
    }

    // All markers are drawn before the first effect, so the marker of one location cannot be drawn
    // after the effect of another.
    for (SMapLocation& location : m_locations)
        if (location.inMap && location.shown && location.marker) location.marker->Render();
    for (SMapLocation& location : m_locations) {
        if (!location.inMap || !location.shown) continue;
        if (location.actionHere && !location.current && location.markerEffect1) location.markerEffect1->Render();
        if (location.current && location.markerEffect2) location.markerEffect2->Render();
    }

    // The factor just under 16 keeps the index in range even when rounding makes the phase exactly
    // 1: that gives 15, and 0.5 gives 7.
    const int frame = static_cast<int>(m_footPhase * 15.999f);
    for (SMapLocation& location : m_locations) {
        if (!location.inMap || !location.shown || !location.trigger) continue;
        const Vec3f at = location.trigger->GetPosition3D();
        if (location.actionHere && !location.current && location.markerEffect1) {
            RenderModelAt(L"Vosklznak_podlojka", at);
        } else if (location.current && location.markerEffect2) {
            kvrgame::CStaticObject3D* foot = m_footFrames[std::clamp(frame, 0, 15)].get();
            Vec3f footAt = at;
            // A current location that also needs action gets the double backing, with the feet
            // moved 7 to the left: from x 100 to 93.
            if (location.actionHere) {
                RenderModelAt(L"Dvoynaya_podlojka", at);
                footAt.x -= 7.0f;
            } else {
                RenderModelAt(L"Nogi_podlojka", at);
            }
            if (foot) {
                foot->SetPosition3D(footAt);
                foot->Render();
            }
        }
    }

    RenderChild(m_close);
    RenderChild(m_dnevnik);
    RenderChild(m_labels[1]);

    for (SMapLocation& location : m_locations)
        if (location.inMap && location.shown && location.trigger && location.captionRise > 0.01f)
            RenderCaption(location);

    if (CHintMenu* hint = GetHintMenu(0)) hint->Render();
    return 0;
}

// Searches from the current back, over opened locations, for one that needs action, and returns
// the portal of the first step towards it. The result is empty if there is no current back, the
// back is not in the list, or no such location can be reached. The flags are refreshed first
// because the search relies on opened and actionHere.
std::wstring CMap::FindWayPortal(CBaseEpisod* episode) {
    RefreshFlags(episode);
    CBaseBack* back = episode ? episode->GetCurrentBack() : nullptr;
    if (!back) return L"";
    int start = -1;
    for (size_t i = 0; i < m_locations.size(); ++i) {
        if (kvrcore::EqualsNoCase(m_locations[i].name + L".xml", back->GetName())) {
            start = static_cast<int>(i);
            break;
        }
    }
    if (start < 0) return L"";

    // A location also counts if another one that names it as parent needs action, so a place that
    // is entered through its parent can still be a goal.
    auto needsAction = [this](const std::wstring& name) {
        for (const SMapLocation& location : m_locations)
            if ((location.name == name || location.parent == name) && location.actionHere) return true;
        return false;
    };
    std::vector<int> open, closed;
    // The reference stays valid because the search never changes the size of m_locations. Search
    // fields of other locations need no reset: they are written when a location is queued, before
    // they are read.
    SMapLocation& first = m_locations[static_cast<size_t>(start)];
    first.g = 0.0f;
    first.h = 1.0f;
    first.f = 1.0f;
    first.searchParent = -1;
    open.push_back(start);
    int goal = -1;
    // Every step closes a location or drops a duplicate entry; the bound only guards the loop.
    for (int steps = 0; goal < 0 && !open.empty() && steps < kMaxLocations * kMaxLocations; ++steps) {
        size_t best = 0;
        for (size_t i = 1; i < open.size(); ++i)
            if (m_locations[static_cast<size_t>(open[i])].f < m_locations[static_cast<size_t>(open[best])].f) best = i;
        const int entry = open[best];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        const bool isClosed = std::find(closed.begin(), closed.end(), entry) != closed.end();
        if (!isClosed && static_cast<int>(closed.size()) < kMaxLocations) closed.push_back(entry);
        const SMapLocation& from = m_locations[static_cast<size_t>(entry)];
        for (const auto& [name, portal] : from.neighbours) {
            const int n = FindLocation(name);
            if (n < 0 || !m_locations[static_cast<size_t>(n)].opened) continue;
            if (std::find(closed.begin(), closed.end(), n) != closed.end()) continue;
            SMapLocation& next = m_locations[static_cast<size_t>(n)];
            if (static_cast<int>(open.size()) < kMaxLocations) open.push_back(n);
            next.searchParent = entry;
            // Each link adds 2 to f, since h is a constant 1: the start has 1, its neighbour 3,
            // the next one 5.
            next.g = from.f + 1.0f;
            next.h = 1.0f;
            next.f = next.g + 1.0f;
            if (needsAction(name)) {
                goal = n;
                break;
            }
        }
    }
    if (goal < 0) return L"";
    // Back from the goal to the location right after the start.
    int step = goal;
    // For a chain start, A, B with the goal B, the parent of B is A, so step moves to A; the
    // parent of A is the start, so it stops there. A goal next to the start ends the loop at once.
    for (int guard = 0; guard < kMaxLocations; ++guard) {
        const int parent = m_locations[static_cast<size_t>(step)].searchParent;
        if (parent == start || parent < 0) break;
        step = parent;
    }
    // The portal belongs to the link, not to the target, so it is read from the start's own
    // neighbour list.
    for (const auto& [name, portal] : first.neighbours)
        if (name == m_locations[static_cast<size_t>(step)].name) return portal;
    return L"";
}

// The pointer is borrowed from the holder g_map; the caller must not delete it.
CMap* GetMap() {
    return GetHeldForm<CMap>(g_map.get());
}
