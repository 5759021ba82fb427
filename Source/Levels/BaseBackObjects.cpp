// The scene's entries: update, camera transform, alpha, the two render passes and the operations on one
// entry by name, with the typed getters.
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "KVRGame/VideoObject3D.h"
#include "Levels/BaseBack.h"
#include "Objects/AnimObject3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/ROMoveTexture.h"
#include "Sparkwork/source/ParticleEffect.h"

// Turns object names into positions in one shared entries array and applies updates, camera
// placement, alpha and drawing to what is found there. Models and triangles have separate name
// tables that lead into the same array; this lookup tries models first and turns to triangles only
// when the model name is absent, not when its index is invalid. A failed lookup gives -1 or null,
// and the by-name setters then do nothing. Some setters change only the live entry, while others
// also pass the new value to a Save call. Drawing takes two passes, split by renderKind.
int CBaseBack::FindEntry(const wchar_t* name) const {
    if (!name) return -1;
    auto it = modelNames.find(name);
    if (it == modelNames.end()) {
        it = triangleNames.find(name);
        if (it == triangleNames.end()) return -1;
    }
    return IsValidIndex(it->second) ? it->second : -1;
}

// Searches the model table alone, so a name known only as a triangle gives -1 here although
// FindEntry would find it.
int CBaseBack::GetObjectIndex(const wchar_t* name) {
    if (!name) return -1;
    auto it = modelNames.find(name);
    return it != modelNames.end() && IsValidIndex(it->second) ? it->second : -1;
}

int CBaseBack::GetTriangleIndex(const wchar_t* name) {
    if (!name) return -1;
    auto it = triangleNames.find(name);
    return it != triangleNames.end() && IsValidIndex(it->second) ? it->second : -1;
}

kvrgame::CBaseGeometryObject* CBaseBack::GetObjectByName(const wchar_t* name) {
    const int i = GetObjectIndex(name);
    // Null can mean an unknown name or an entry that has no object, so callers cannot tell the two
    // apart.
    return i < 0 ? nullptr : entries[static_cast<size_t>(i)].object;
}

// The reload flag governs only the object; a triangle reloads its transform on each call. The
// camera matrix goes on after the reload, and form-bound objects are left alone.
void CBaseBack::PlaceEntry(SBackRenderObject& e, int reload) {
    if (e.object && !e.formBound) {
        if (reload) e.object->LoadTransformForMesh();
        e.object->SetWorldMatrix3D(cameraTransform);
    }
    if (e.triangle) {
        e.triangle->LoadTransformForMesh();
        e.triangle->SetWorldMatrix3D(cameraTransform);
    }
}

// ---- every entry

namespace {

// The scene matrix on the lent particle system and the form.
void PlaceShared(CBaseBack& back) {
    const kvrmath::Mat4<float>& m = back.cameraTransform;
    if (back.levelParticles) back.levelParticles->SetWorldMatrix3D(m);
    if (back.form) {
        // Elements 12 and 14 serve as the X and Z offsets, and diagonal elements 0 and 10 as the
        // two scales. With m[0] = m[10] = 2, m[12] = 5 and m[14] = 7 the form lands at X 5, Z 7
        // with scale (2, 2, 1).
        back.form->SetPositionZ3D(m.m[14]);
        back.form->SetPositionX3D(m.m[12]);
        back.form->SetScale(kvrmath::Vec3<float>(m.m[0], m.m[10], 1.0f));
    }
}

} // namespace

// Does the same rotate-and-update step as UpdateCursor, but with no cursor. Running both in one
// frame would advance the entries twice.
void CBaseBack::UpdateObjects(float dt) {
    for (SBackRenderObject& e : entries) {
        if (!e.enabled || !e.object || !e.update) continue;
        // The speed is scaled by dt: 0.5 with a dt of 0.1 turns the object by 0.05.
        if (e.rotationSpeed != 0.0f) e.object->RotateAxisY(e.rotationSpeed * dt);
        e.object->Update(dt, nullptr);
    }
}

// Disabled entries get the matrix too, so they are already in place when something enables them.
void CBaseBack::ApplyCameraToObjects() {
    for (SBackRenderObject& e : entries) {
        if (e.object && !e.formBound) e.object->SetWorldMatrix3D(cameraTransform);
        if (e.triangle) e.triangle->SetWorldMatrix3D(cameraTransform);
    }
    PlaceShared(*this);
}

void CBaseBack::ApplyCameraTransform() {
    for (SBackRenderObject& e : entries) {
        // Entries without cameraFollow keep their last matrix, while the particles and the form
        // below move in either case.
        if (!e.cameraFollow) continue;
        if (e.object && !e.formBound) e.object->SetWorldMatrix3D(cameraTransform);
        if (e.triangle) e.triangle->SetWorldMatrix3D(cameraTransform);
    }
    PlaceShared(*this);
}

void CBaseBack::SetObjectsAlpha(float alpha) {
    for (SBackRenderObject& e : entries)
        if (e.object) e.object->SetAlpha(alpha);
    if (levelParticles) levelParticles->SetAlpha(alpha);
    SetHighlightsAlpha(alpha);
}

void CBaseBack::SetRender2DAll(int value) {
    // Only entries flagged render2D are touched; SetObjectRender2D is what sets that flag by name.
    for (SBackRenderObject& e : entries)
        if (e.render2D && e.object) e.object->SetRender2D(value);
}

void CBaseBack::SetRender2D(int index, int value) {
    if (!IsValidIndex(index)) return;
    if (kvrgame::CBaseGeometryObject* object = entries[static_cast<size_t>(index)].object)
        object->SetRender2D(value);
}

void CBaseBack::RenderObjects(int pass) {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    for (SBackRenderObject& e : entries) {
        if (!e.enabled || !e.object) continue;
        // With g_hideFlag at 1, only entries whose pickState is 1 are drawn.
        const bool hidden = g_hideFlag == 1 && e.pickState != 1;
        if (e.depthTest && render) render->SetZEnable(1);
        if (!hidden) RenderObject(e, pass);
        // Depth testing is switched off again after the entry, so the next one does not inherit
        // it.
        if (e.depthTest && render) render->SetZEnable(0);
    }
}

void CBaseBack::RenderObject(SBackRenderObject& e, int pass) {
    const bool top = e.renderKind == 2 || e.renderKind == 3;
    // Kinds 2 and 3 belong to the non-zero pass and the rest to pass 0. Kind 2 in pass 0 compares
    // true with false and returns, so each entry is drawn in just one of the two passes.
    if (top != (pass != 0) || !e.object) return;
    // Custom rendering wins over a mask: an entry with both never reaches the mask branch.
    if (e.customRender) {
        RenderObjectCustom(e);
    } else if (e.maskObject) {
        kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
        if (render) render->SetZEnable(1);
        // The mask is rendered before the object it belongs to, with depth testing on for both.
        e.maskObject->RenderTruncateTexture();
        e.object->Render();
        if (render) render->SetZEnable(0);
    } else {
        e.object->Render();
    }
}

void CBaseBack::RenderObjectCustom(SBackRenderObject& e) {
    if (!e.object) return;
    // Kinds 0 and 2 draw plainly, 1 and 3 highlighted; the pass was already settled by
    // RenderObject. Other kinds draw nothing here.
    if (e.renderKind == 0 || e.renderKind == 2)
        e.object->Render();
    else if (e.renderKind == 1 || e.renderKind == 3)
        RenderHighlighted(e.object);
}

// ---- one entry by name

namespace {

// The entry of a model name, or null.
template <class Back> SBackRenderObject* ByModel(Back& back, const wchar_t* name) {
    const int i = back.GetObjectIndex(name);
    // The pointer leads into entries, so use it at once and do not keep it across a change to that
    // array.
    return i < 0 ? nullptr : &back.entries[static_cast<size_t>(i)];
}

} // namespace

void CBaseBack::SetObjectCustomRender(const wchar_t* name, int value) {
    if (SBackRenderObject* e = ByModel(*this, name)) e->customRender = value;
}

void CBaseBack::SetObjectDepthTest(const wchar_t* name, int value) {
    if (SBackRenderObject* e = ByModel(*this, name)) e->depthTest = value;
}

void CBaseBack::SetRender2DByName(const wchar_t* name, int value) {
    if (SBackRenderObject* e = ByModel(*this, name))
        if (e->object) e->object->SetRender2D(value);
}

void CBaseBack::SetObjectEnabled(const wchar_t* name, int value) {
    if (SBackRenderObject* e = ByModel(*this, name)) e->enabled = value;
}

void CBaseBack::SetObjectUpdateNoSave(const wchar_t* name, int value) {
    // Changes only the live flag; SetObjectUpdate is the variant that also saves it.
    if (SBackRenderObject* e = ByModel(*this, name)) e->update = value;
}

void CBaseBack::SetTriangleVisibleNoSave(const wchar_t* name, int value) {
    const int i = GetTriangleIndex(name);
    // Unlike SetTriangleVisible, this neither saves the value nor reloads the triangle's
    // transform.
    if (i >= 0) entries[static_cast<size_t>(i)].interactive = value;
}

void CBaseBack::SetObjectUpdate(const wchar_t* name, int value) {
    const int i = GetObjectIndex(name);
    if (i < 0) return;
    entries[static_cast<size_t>(i)].update = value;
    SaveObjectUpdate(i, value);
}

void CBaseBack::SetObjectRender2D(const wchar_t* name, int value) {
    const int i = GetObjectIndex(name);
    if (i < 0) return;
    SBackRenderObject& e = entries[static_cast<size_t>(i)];
    e.render2D = value;
    SaveObjectRender2D(i, value);
    if (e.object) e.object->SetRender2D(value);
}

void CBaseBack::SetObjectTopRender(const wchar_t* name, int value) {
    const int i = GetObjectIndex(name);
    if (i < 0) return;
    // The previous kind is overwritten, so a highlighted kind 1 or 3 becomes a plain 2 or 0.
    entries[static_cast<size_t>(i)].renderKind = value ? 2 : 0;
    SaveObjectTopRender(i, value);
}

void CBaseBack::SetObjectVisible(const wchar_t* name, int value, const wchar_t* alphaSpec, int reload) {
    // FindEntry is used here, so a triangle's name also reaches its entry.
    const int i = FindEntry(name);
    if (i < 0) return;
    SBackRenderObject& e = entries[static_cast<size_t>(i)];
    e.enabled = value;
    if (e.object && !e.formBound) {
        if (reload) e.object->LoadTransformForMesh();
        e.object->SetWorldMatrix3D(cameraTransform);
    }
    SaveObjectVisible(i, value);
    // A null or empty spec ends the call with visibility changed and saved but alpha untouched.
    // The word "camera", in any letter case, goes to SetListAlpha, and other text to AnimateAlpha.
    if (!alphaSpec || !*alphaSpec) return;
    if (kvrcore::EqualsNoCase(alphaSpec, L"camera"))
        SetListAlpha(L"object", L"", name);
    else
        AnimateAlpha(i, alphaSpec);
}

void CBaseBack::SetTriangleVisible(const wchar_t* name, int value) {
    const int i = GetTriangleIndex(name);
    if (i < 0) return;
    SBackRenderObject& e = entries[static_cast<size_t>(i)];
    e.interactive = value;
    SaveTriangleVisible(i, value);
    if (e.triangle) {
        e.triangle->LoadTransformForMesh();
        e.triangle->SetWorldMatrix3D(cameraTransform);
    }
}

void CBaseBack::ResetObjectTransform(const wchar_t* name) {
    const int i = FindEntry(name);
    if (i >= 0) PlaceEntry(entries[static_cast<size_t>(i)], 1);
}

bool CBaseBack::IsObjectUpdating(const wchar_t* name) {
    const int i = FindEntry(name);
    return i >= 0 && entries[static_cast<size_t>(i)].update == 1;
}

bool CBaseBack::IsObjectEnabled(const wchar_t* name) {
    const int i = FindEntry(name);
    return i >= 0 && entries[static_cast<size_t>(i)].enabled == 1;
}

bool CBaseBack::IsTriangleVisible(const wchar_t* name) {
    int i = GetTriangleIndex(name);
    // A triangle name counts as visible from 1 upwards, while the fallback through a model name
    // needs exactly 1.
    if (i >= 0) return entries[static_cast<size_t>(i)].interactive >= 1;
    i = GetObjectIndex(name);
    return i >= 0 && entries[static_cast<size_t>(i)].interactive == 1;
}

// ---- typed getters

template <class T> T* CBaseBack::TypedObject(const wchar_t* name) {
    // The template's body lives in this source file, so a further type needs its own getter below.
    // An unknown name returns null silently; only a wrong type is logged.
    kvrgame::CBaseGeometryObject* object = GetObjectByName(name);
    if (!object) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    // The name cannot be null here, since a null name finds no object and has already returned.
    if (!typed)
        KVR_LOG_ERROR(L"Invalid dynamic cast.!!! BackName = %s ObjectName = %s", GetName().c_str(), name);
    return typed;
}

kvrgame::CStaticObject3D* CBaseBack::GetStaticObject(const wchar_t* name) {
    return TypedObject<kvrgame::CStaticObject3D>(name);
}

kvrgame::CParticleSystem* CBaseBack::GetParticleSystem(const wchar_t* name) {
    return TypedObject<kvrgame::CParticleSystem>(name);
}

kvrgame::CVideoObject3D* CBaseBack::GetVideoObject(const wchar_t* name) {
    return TypedObject<kvrgame::CVideoObject3D>(name);
}

kvrgame::CBaseGeometryObject* CBaseBack::GetGeometryObject(const wchar_t* name) {
    // A cast to the pointer's own type cannot fail, so this getter never logs.
    return TypedObject<kvrgame::CBaseGeometryObject>(name);
}

Sparkwork::CParticleEffect* CBaseBack::GetParticleEffect(const wchar_t* name) {
    return TypedObject<Sparkwork::CParticleEffect>(name);
}

// ---- typed getters of the effect objects

CMaxAnim* CBaseBack::GetMaxAnim(const wchar_t* name) {
    return TypedObject<CMaxAnim>(name);
}

CAnimObject3D* CBaseBack::GetAnimObject3D(const wchar_t* name) {
    return TypedObject<CAnimObject3D>(name);
}

CROAnimModelLoop* CBaseBack::GetAnimModelLoop(const wchar_t* name) {
    return TypedObject<CROAnimModelLoop>(name);
}

CROModelAnimatoinList* CBaseBack::GetModelAnimatoinList(const wchar_t* name) {
    return TypedObject<CROModelAnimatoinList>(name);
}

CROMoveTexture* CBaseBack::GetMoveTexture(const wchar_t* name) {
    return TypedObject<CROMoveTexture>(name);
}
