// The scene's saved object state: the accessors into the current profile (a level's own list, a region's
// group in its parent's record), the reset before a start, the application of the saved records and the
// story's progress counters.
#include "KVRGame/GUIForm.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Reads and writes the saved state of a scene's objects in the global profile and turns it back
// into live entry state. Whether the scene has a parent decides the place: with one, the record is
// found by the parent's name and the scene's own name, without one by the scene's name alone.
// Operations on one object go from a name to an entry index and then through SaveCall, which makes
// that choice for them. ResetObjects gives the start state, and ApplySavedState then overrides
// only what the records hold. The progress counters follow the same split by parent.
const wchar_t* NameOrNull(const std::wstring& name) {
    // The pointer belongs to the string passed in, so it is good only while that string lives
    // unchanged. An empty name becomes null, which tells the profile that the entry has no such
    // name.
    return name.empty() ? nullptr : name.c_str();
}

} // namespace

// Calls the level form (scene, name, altName, ...) or the region form (parent, scene, name, altName, ...)
// of a profile operation for entry index; an index outside the entries does nothing.
template <class R, class... P, class... A>
R CBaseBack::SaveCall(R (CPlayerProfile::*own)(const wchar_t*, const wchar_t*, const wchar_t*, P...),
                      R (CPlayerProfile::*region)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, P...),
                      int index, A&&... args) {
    // R() also works for void, so the clearing operations share this template. For the bool
    // operations it gives false, the same answer as a failed profile call.
    if (!IsValidIndex(index)) return R();
    const SBackRenderObject& e = entries[static_cast<size_t>(index)];
    // Both names of the entry are passed, so the profile can match a record by either one.
    const wchar_t* name = NameOrNull(e.nameModel);
    const wchar_t* alt = NameOrNull(e.nameTriangle);
    // Both member pointers take the same extra arguments P, so the call differs only in the
    // parent's name put in front.
    if (parent)
        return (g_profile.*region)(parent->GetName().c_str(), GetName().c_str(), name, alt,
                                   std::forward<A>(args)...);
    return (g_profile.*own)(GetName().c_str(), name, alt, std::forward<A>(args)...);
}

// Creates the record when there is none yet, so use HasSavedState to ask whether one exists. The
// pointer leads into the profile's own data, not to a copy.
SBaseSaveInfo* CBaseBack::GetSaveRecord() {
    if (parent) return &g_profile.GetOrCreateRegionSave(parent->GetName().c_str(), GetName().c_str());
    return &g_profile.GetOrCreateBackSave(GetName().c_str()).own;
}

bool CBaseBack::HasSavedState() {
    return parent ? g_profile.HasRegionSave(parent->GetName().c_str(), GetName().c_str())
                  : g_profile.HasBackSave(GetName().c_str());
}

// Stores a whole record under the name it carries. Unlike the by-index setters, it does not check
// that the scene has such an entry.
bool CBaseBack::PutSavedRecord(const SObjectSaveState& record) {
    return parent ? g_profile.PutRegionRecord(parent->GetName().c_str(), GetName().c_str(), record)
                  : g_profile.PutBackRecord(GetName().c_str(), record);
}

// The record is both input and output: it goes to the profile by reference, and the result tells
// whether it was found.
bool CBaseBack::GetSavedRecord(SObjectSaveState& record) {
    return parent ? g_profile.GetRegionRecord(parent->GetName().c_str(), GetName().c_str(), record)
                  : g_profile.GetBackRecord(GetName().c_str(), record);
}

// Drops the whole saved state of this scene or region. For a single object use RemoveSavedObject.
void CBaseBack::EraseSavedState() {
    if (parent)
        g_profile.EraseRegionSave(parent->GetName().c_str(), GetName().c_str());
    else
        g_profile.EraseBackSave(GetName().c_str());
}

// The model's position wins over the trigger's when an entry has both. An invalid index, or an
// entry with neither, gives a default vector.
CBaseBack::Vec3f CBaseBack::CurrentPosition(int index) const {
    if (!IsValidIndex(index)) return Vec3f();
    const SBackRenderObject& e = entries[static_cast<size_t>(index)];
    if (e.object) return e.object->GetPosition3D();
    if (e.triangle) return e.triangle->GetPosition3D();
    return Vec3f();
}

// By-index forms through SaveCall; by-name forms find the entry (model map, then trigger map) first.
#define KVR_SAVE_SETTER(Op, Type, Own, Region)                                                               \
    bool CBaseBack::Op(int index, Type value) {                                                              \
        return SaveCall(&CPlayerProfile::Own, &CPlayerProfile::Region, index, value);                        \
    }                                                                                                        \
    void CBaseBack::Op(const wchar_t* name, Type value) {                                                    \
        const int i = FindEntry(name);                                                                       \
        if (i >= 0) Op(i, value);                                                                            \
    }
// The value is passed by reference down to the profile. When the name or index is unknown it is
// left untouched, so callers must test the result before using it.
#define KVR_SAVE_GETTER(Op, Type, Own, Region)                                                               \
    bool CBaseBack::Op(int index, Type& value) {                                                             \
        return SaveCall(&CPlayerProfile::Own, &CPlayerProfile::Region, index, value);           \
    }                                                                                                        \
    bool CBaseBack::Op(const wchar_t* name, Type& value) {                                                   \
        const int i = FindEntry(name);                                                                       \
        return i >= 0 && Op(i, value);                                                                       \
    }
// The casts-free void form drops nothing but a missing entry: an unknown name or index is silently
// ignored. The profile's reset methods take no value, so the extra arguments of SaveCall are
// empty.
#define KVR_SAVE_CLEAR(Op, Own, Region)                                                                      \
    void CBaseBack::Op(int index) {                                                                          \
        SaveCall(&CPlayerProfile::Own, &CPlayerProfile::Region, index);                                      \
    }                                                                                                        \
    void CBaseBack::Op(const wchar_t* name) {                                                                \
        const int i = FindEntry(name);                                                                       \
        if (i >= 0) Op(i);                                                                                   \
    }

// These three tables must agree with each other and with ApplySavedState on the slot behind each
// operation. Flag 0 is restored to enabled, flag 1 to interactive, flag 2 to update, flag 3 to
// render2D, flag 4 to renderKind, flag 5 to alwaysPick and the nibble to pickState. Moving a
// setter to another slot without its getter, its reset and the restore code would bring back the
// wrong property.
KVR_SAVE_SETTER(SaveObjectVisible, int, SetBackFlag0, SetRegionFlag0)
KVR_SAVE_SETTER(SaveObjectState, int, SetBackNibble, SetRegionNibble)
KVR_SAVE_SETTER(SaveTriangleVisible, int, SetBackFlag1, SetRegionFlag1)
KVR_SAVE_SETTER(SaveObjectUpdate, int, SetBackFlag2, SetRegionFlag2)
KVR_SAVE_SETTER(SaveObjectRender2D, int, SetBackFlag3, SetRegionFlag3)
KVR_SAVE_SETTER(SaveObjectTopRender, int, SetBackFlag4, SetRegionFlag4)
KVR_SAVE_SETTER(SaveObjectFlag5, int, SetBackFlag5, SetRegionFlag5)
KVR_SAVE_SETTER(SaveObjectInt, int32_t, SetBackInt, SetRegionInt)
KVR_SAVE_SETTER(SaveObjectFloat, float, SetBackFloat, SetRegionFloat)
KVR_SAVE_SETTER(SaveObjectPosition, const Vec3f&, SetBackPosition, SetRegionPosition)

KVR_SAVE_GETTER(GetSavedVisible, int32_t, GetBackFlag0, GetRegionFlag0)
KVR_SAVE_GETTER(GetSavedState, uint32_t, GetBackNibble, GetRegionNibble)
KVR_SAVE_GETTER(GetSavedPosition, Vec3f, GetBackPosition, GetRegionPosition)
KVR_SAVE_GETTER(GetSavedTriangleVisible, int32_t, GetBackFlag1, GetRegionFlag1)
KVR_SAVE_GETTER(GetSavedUpdate, int32_t, GetBackFlag2, GetRegionFlag2)
KVR_SAVE_GETTER(GetSavedRender2D, int32_t, GetBackFlag3, GetRegionFlag3)
KVR_SAVE_GETTER(GetSavedTopRender, int32_t, GetBackFlag4, GetRegionFlag4)
KVR_SAVE_GETTER(GetSavedFlag5, int32_t, GetBackFlag5, GetRegionFlag5)
KVR_SAVE_GETTER(GetSavedInt, int32_t, GetBackInt, GetRegionInt)
KVR_SAVE_GETTER(GetSavedFloat, float, GetBackFloat, GetRegionFloat)

KVR_SAVE_CLEAR(ClearSavedVisible, ResetBackFlag0, ResetRegionFlag0)
KVR_SAVE_CLEAR(ClearSavedState, ResetBackNibble, ResetRegionNibble)
KVR_SAVE_CLEAR(ClearSavedPosition, ResetBackPosition, ResetRegionPosition)
KVR_SAVE_CLEAR(ClearSavedTriangleVisible, ResetBackFlag1, ResetRegionFlag1)
KVR_SAVE_CLEAR(ClearSavedUpdate, ResetBackFlag2, ResetRegionFlag2)
KVR_SAVE_CLEAR(ClearSavedRender2D, ResetBackFlag3, ResetRegionFlag3)
KVR_SAVE_CLEAR(ClearSavedTopRender, ResetBackFlag4, ResetRegionFlag4)
KVR_SAVE_CLEAR(ClearSavedFlag5, ResetBackFlag5, ResetRegionFlag5)
KVR_SAVE_CLEAR(ClearSavedInt, ResetBackInt, ResetRegionInt)
KVR_SAVE_CLEAR(ClearSavedFloat, ResetBackFloat, ResetRegionFloat)

#undef KVR_SAVE_SETTER
#undef KVR_SAVE_GETTER
#undef KVR_SAVE_CLEAR

bool CBaseBack::SaveObjectPosition(int index) {
    // An invalid index saves nothing: CurrentPosition returns a default vector for it, but
    // SaveCall then refuses the same index.
    return SaveObjectPosition(index, CurrentPosition(index));
}

void CBaseBack::SaveObjectPosition(const wchar_t* name) {
    const int i = FindEntry(name);
    if (i >= 0) SaveObjectPosition(i);
}

// Asks for a record of any kind for the entry, not for one particular field.
bool CBaseBack::HasSavedObject(int index) {
    return SaveCall(&CPlayerProfile::BackContains, &CPlayerProfile::RegionContains, index);
}

bool CBaseBack::HasSavedObject(const wchar_t* name) {
    const int i = FindEntry(name);
    return i >= 0 && HasSavedObject(i);
}

// Removes the object's whole record, while the ClearSaved operations reset one field each.
bool CBaseBack::RemoveSavedObject(int index) {
    return SaveCall(&CPlayerProfile::RemoveBackRecord, &CPlayerProfile::RemoveRegionRecord, index);
}

void CBaseBack::RemoveSavedObject(const wchar_t* name) {
    const int i = FindEntry(name);
    if (i >= 0) RemoveSavedObject(i);
}

// ---- start state and saved state

void CBaseBack::ResetObjects() {
    // One identity matrix serves all the entries.
    const Mat4f identity = Mat4f::Identity();
    for (SBackRenderObject& e : entries) {
        e.enabled = 1;
        e.interactive = 1;
        e.pickState = 0;
        e.depthTest = 0;
        e.customRender = 0;
        e.update = 1;
        e.render2D = 1;
        e.alwaysPick = 0;
        if (e.object) {
            // The mesh transform is loaded first, since the world matrix set next must have the
            // last word.
            e.object->LoadTransformForMesh();
            // An object bound to the form keeps its world matrix. Resetting it would cut it loose
            // from the placement the form gives it.
            if (!e.formBound) e.object->SetWorldMatrix3D(identity);
            e.object->Stop(0);
            e.object->SetAlpha(1.0f);
            // The object holds its own copy of the 2D setting, so it is set together with
            // e.render2D. ApplySavedState keeps the two in step the same way.
            e.object->SetRender2D(1);
        }
        if (e.triangle) {
            e.triangle->LoadTransformForMesh();
            e.triangle->SetWorldMatrix3D(identity);
        }
    }
    // The form is optional. Its offset in X and Z and its scale go back to neutral.
    if (form) {
        form->SetPositionZ3D(0.0f);
        form->SetPositionX3D(0.0f);
        form->SetScale(Vec3f(1.0f, 1.0f, 1.0f));
    }
}

// Lays the saved records over the state ResetObjects has set. A field is applied only when its
// getter returns true, so properties that were never saved keep their start values.
void CBaseBack::ApplySavedState() {
    SBaseSaveInfo* save = GetSaveRecord();
    if (!save) return;
    for (const SObjectSaveState& r : save->records) {
        bool byTrigger = false;
        auto it = modelNames.find(r.name);
        if (it == modelNames.end()) {
            it = triangleNames.find(r.name);
            // A record whose name is in neither map is passed over, and the remaining records are
            // still applied.
            if (it == triangleNames.end()) continue;
            byTrigger = true;
        }
        if (!IsValidIndex(it->second)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(it->second)];
        // Shared by the flag reads below, so it may be used only right after a getter has returned
        // true.
        int32_t v = 0;
        if (r.GetFlag0(v)) e.enabled = v;
        if (r.GetFlag1(v)) e.interactive = v;
        uint32_t nibble = 0;
        if (r.GetNibble(nibble)) e.pickState = static_cast<int>(nibble);
        Vec3f position;
        if (r.GetPosition(position)) {
            if (e.object) e.object->SetPosition3D(position);
            // The trigger moves only when the record was found by the trigger's name. A record
            // found by the model's name moves the model and leaves the trigger where it is.
            if (byTrigger && e.triangle) e.triangle->SetPosition3D(position);
        }
        if (r.GetFlag2(v)) e.update = v;
        if (r.GetFlag3(v)) {
            e.render2D = v;
            if (e.object) e.object->SetRender2D(v);
        }
        // Only a saved 1 acts here and for flag 5. A saved 0 leaves the entry as it was, unlike
        // flags 0 to 3, whose value is copied whatever it is.
        if (r.GetFlag4(v) && v == 1) e.renderKind = 2;
        if (r.GetFlag5(v) && v == 1) e.alwaysPick = 1;
    }
}

// ---- progress counters

void CBaseBack::MarkBackBegunSelf() {
    // A region is counted as an item of its parent, a level under its own name.
    if (parent)
        g_logicSave.DecCounterItemB(parent->GetName().c_str(), GetName().c_str());
    else
        g_logicSave.DecCounterB(GetName().c_str());
}

// A null or empty name means this scene itself. Otherwise the name is an item of the level: region
// R under level L marking "X" counts (L, X), a sibling of R, and level L marking "X" counts the
// same pair.
void CBaseBack::MarkBackBegun(const wchar_t* name) {
    if (!name || !*name) return MarkBackBegunSelf();
    g_logicSave.DecCounterItemB((parent ? parent : this)->GetName().c_str(), name);
}

// Mirrors MarkBackBegunSelf on the other pair of counters, the ones without the B.
void CBaseBack::MarkBackEndedSelf() {
    if (parent)
        g_logicSave.DecCounterItem(parent->GetName().c_str(), GetName().c_str());
    else
        g_logicSave.DecCounter(GetName().c_str());
}

void CBaseBack::MarkBackEnded(const wchar_t* name) {
    // The empty name must be handled first, or the item counter would be asked for an item without
    // a name.
    if (!name || !*name) return MarkBackEndedSelf();
    g_logicSave.DecCounterItem((parent ? parent : this)->GetName().c_str(), name);
}
