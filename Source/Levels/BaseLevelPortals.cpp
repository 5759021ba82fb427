// The level's own object prefixes: "region" objects open a close-up region, "portal" objects lead to
// another scene (with a sound by the portal's depth and a camera move toward its "TPOC_" target).
#include <algorithm>

#include "Interface/GamePanel.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Regions/BaseRegion.h"

namespace {

// A portal deeper than this leads back to the previous scene.
constexpr float kBackPortalDepth = -200.0f;
// The camera move toward a portal's target: zoom, overlay scale, speed, no overlay.
constexpr float kPortalZoom = 1.5f;
constexpr float kPortalOverlayScale = 1.5f;
constexpr float kPortalCameraSpeed = 0.5f;

} // namespace

// Base handling runs first and its result is returned unchanged; this override only adds
// bookkeeping for "simple" objects, either a hover flag on a portal's marker or the opener name
// for a region.
int CBaseLevel::OnObjectHover(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name) {
    // Cleared before the base call so that a name from an earlier hover can't carry over to
    // another object. OpenRegion hands this name to the region it opens, and a window closing in
    // mode 12 deletes the owner's "region" task by it.
    openerName.clear();
    const int result = CBaseBack::OnObjectHover(index, kind, prefix, name);
    if (!kind || !prefix || !name || std::wstring(kind) != L"simple") return result;
    const std::wstring key = prefix;
    if (key == L"portal") {
        const std::wstring* foundPrefix = nullptr;
        SSimpleObjectInfo* object = nullptr;
        // Markers are keyed by entry index, so the object's ind is passed on. A portal entry
        // without a marker is left unchanged.
        if (FindSimpleObjectByKey(index, foundPrefix, object) && object) MarkPortalHovered(object->ind);
    } else if (key == L"region") {
        SpareHookB();
        openerName = name;
    }
    return result;
}

void CBaseLevel::SetPanelModeForPrefix(const wchar_t* prefix, int index) {
    const std::wstring key = prefix ? prefix : L"";
    // A null prefix has become an empty string here, so it takes the base path like any other
    // foreign prefix.
    if (key != L"region" && key != L"portal") return CBaseBack::SetPanelModeForPrefix(prefix, index);
    CGamePanel* panel = GetGamePanel();
    if (!panel) return;
    if (key == L"region") return panel->SetCursorMode(4, nullptr, nullptr);
    // Only a portal that OpenSimpleObject has given a marker changes the cursor. Without a marker
    // the panel keeps its current mode.
    const auto marker = std::find_if(portalMarkers.begin(), portalMarkers.end(),
                                     [&](const SPortalMarker& m) { return m.entry == index; });
    if (marker == portalMarkers.end() || !IsValidIndex(index)) return;
    const SBackRenderObject& e = entries[static_cast<size_t>(index)];
    panel->SetCursorMode(6, e.object, e.triangle);
}

int CBaseLevel::OnObjectClick(int index, const wchar_t* kind, const wchar_t* prefix, const wchar_t* name) {
    // The base call must come first: the lists it runs can put the episode into its ending state,
    // which the IsEnding check below reads.
    const int result = CBaseBack::OnObjectClick(index, kind, prefix, name);
    if (!kind || !prefix || !name || std::wstring(prefix) != L"portal") return result;
    // Only a click whose lists made the episode leave this scene goes through the portal.
    if (!owner || !owner->IsEnding()) return result;
    kvrgame::CTriangleObject3D* triangle =
        IsValidIndex(index) ? entries[static_cast<size_t>(index)].triangle : nullptr;
    // The comparison is strict: a portal at z -250 plays the back sound, while one at exactly
    // -200, or an entry without a triangle, plays the forward one.
    const bool back = triangle && triangle->GetPosition3D().z < kBackPortalDepth;
    if (m_core && m_core->GetSound())
        m_core->GetSound()->Play(back ? L"Perehod_na_predyduschii_bek" : L"Perehod_na_sleduyuschii_bek", 0.0f, 1);
    const auto target = portalTriangles.find(index);
    // The move needs an idle camera, a target triangle recorded for this portal and a nonzero
    // answer from the owner's list. For a portal named "hall" that list is
    // "beg_camera_portal_hall"; it isn't fired at all when the first two conditions fail.
    if (cameraState == 0 && target != portalTriangles.end()) {
        const std::wstring list = L"beg_camera_" + std::wstring(prefix) + L"_" + name;
        if (owner->FireEvent(list.c_str(), 0, nullptr, -1) && IsValidIndex(target->second)) {
            if (kvrgame::CTriangleObject3D* aim = entries[static_cast<size_t>(target->second)].triangle) {
                const Vec3f position = aim->GetPosition3D();
                StartCameraMove(&position, kPortalZoom, kPortalOverlayScale, kPortalCameraSpeed, 0);
            }
        }
    }
    if (CGamePanel* panel = GetGamePanel()) panel->SetCursorMode(0, nullptr, nullptr);
    return result;
}

// Region and portal objects belong to the level itself, so they are opened here and not passed on
// to the regions. Other prefixes go to the base class and then to each region.
void CBaseLevel::OpenSimpleObject(const wchar_t* prefix, const wchar_t* name, const wchar_t* source, int alwaysPick) {
    const std::wstring key = prefix ? prefix : L"";
    if (key != L"region" && key != L"portal") {
        CBaseBack::OpenSimpleObject(prefix, name, source, alwaysPick);
        ForEachRegion([&](CBaseRegion& r) { r.OpenSimpleObject(prefix, name, source, alwaysPick); });
        return;
    }
    SSimpleObjectInfo* object = FindSimpleObject(prefix, name);
    if (!object || !IsValidIndex(object->ind)) return;
    const int index = object->ind;
    SBackRenderObject& e = entries[static_cast<size_t>(index)];
    const bool portal = key == L"portal";
    // A portal's model stays hidden; only its trigger is picked.
    e.enabled = portal ? 0 : 1;
    e.interactive = 1;
    e.pickState = 1;
    e.alwaysPick = alwaysPick;
    PlaceEntry(e, 1);
    if (portal) AddPortalMarker(index);
    // The saved state repeats what was just set on the entry: a portal is stored with its object
    // hidden but its triangle visible, a region object with both visible.
    SaveObjectVisible(index, portal ? 0 : 1);
    SaveTriangleVisible(index, 1);
    SaveObjectState(index, 1);
    SaveObjectFlag5(index, alwaysPick);
    if (!portal) HighlightFound(index, 0);
}

void CBaseLevel::DeleteSimpleObject(const wchar_t* prefix, const wchar_t* name) {
    if (prefix && std::wstring(prefix) == L"portal") {
        // The marker is removed while the object can still be looked up, before the base class
        // deletes it.
        if (SSimpleObjectInfo* object = FindSimpleObject(prefix, name)) RemovePortalMarker(object->ind);
        return CBaseBack::DeleteSimpleObject(prefix, name);
    }
    CBaseBack::DeleteSimpleObject(prefix, name);
    ForEachRegion([&](CBaseRegion& r) { r.DeleteSimpleObject(prefix, name); });
}

// ---- portal markers

void CBaseLevel::AddPortalMarker(int entry) {
    for (const SPortalMarker& m : portalMarkers)
        if (m.entry == entry) return;
    // A portal without a triangle gets no marker, so it can neither be flagged as hovered nor
    // change the cursor.
    if (!IsValidIndex(entry) || !entries[static_cast<size_t>(entry)].triangle) return;
    portalMarkers.push_back({0, entry});
}

void CBaseLevel::RemovePortalMarker(int entry) {
    const auto it = std::find_if(portalMarkers.begin(), portalMarkers.end(),
                                 [&](const SPortalMarker& m) { return m.entry == entry; });
    if (it != portalMarkers.end()) portalMarkers.erase(it);
}

void CBaseLevel::MarkPortalHovered(int entry) {
    for (SPortalMarker& m : portalMarkers)
        if (m.entry == entry) {
            m.hovered = 1;
            // Stopping at the first match is enough, because AddPortalMarker refuses a second
            // marker for the same entry.
            return;
        }
}

// MarkPortalHovered only sets flags, so they add up from hover to hover until this resets them.
void CBaseLevel::ClearPortalHover() {
    for (SPortalMarker& m : portalMarkers) m.hovered = 0;
}
