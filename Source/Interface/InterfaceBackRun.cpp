// The background scene at run time: start, update, picking, drawing, fades, path groups and by-name access.
#include <cwchar>

#include "Game.h"
#include "Interface/InterfaceBack.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/Camera.h"
#include "KVRGame/MouseCursor.h"

namespace {

// Starting value for the depth search in UpdateCursor. A hit has to lie above it to count.
constexpr float kNoDepth = -10000.0f;

} // namespace

// The range check lets callers pass the -1 of a failed name lookup straight in and test for null.
// The pointer is good only until m_entries changes size.
CInterfaceBack::SBackObject* CInterfaceBack::Entry(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<size_t>(index)];
}

// The objects' own results are dropped, so 1 does not prove that each of them loaded.
int CInterfaceBack::Load(unsigned long flags) {
    for (SBackObject& e : m_entries) {
        if (e.object) e.object->Load(flags);
        if (e.triangle) e.triangle->Load(flags);
    }
    return 1;
}

int CInterfaceBack::UnLoad(unsigned long flags) {
    for (SBackObject& e : m_entries) {
        if (e.object) e.object->UnLoad(flags);
        if (e.triangle) e.triangle->UnLoad(flags);
    }
    return 1;
}

// Running groups are forgotten without their end states being applied, since ResetObjects then
// overwrites the flags and transforms anyway. That reset also puts every entry into the 2D group,
// which is why SetRender2DAll afterwards reaches them all.
int CInterfaceBack::Start() {
    m_sceneMatrix = Mat4f::Identity();
    m_running.clear();
    m_fades.clear();
    ResetObjects();
    SetRender2DAll(1);
    return 1;
}

// Discards flag changes made since loading, and also makes every entry enabled and pickable
// whatever it held before. The rotation speed and followsScene are kept.
void CInterfaceBack::ResetObjects() {
    for (SBackObject& e : m_entries) {
        e.enabled = 1;
        e.pickable = 1;
        e.depthTest = 0;
        e.customRender = 0;
        e.update = 1;
        e.render2DGroup = 1;
        if (e.object) {
            e.object->LoadTransformForMesh();
            e.object->SetWorldMatrix3D(Mat4f::Identity());
            e.object->Stop(0);
            e.object->SetAlpha(1.0f);
            e.object->SetRender2D(1);
        }
        if (e.triangle) {
            e.triangle->LoadTransformForMesh();
            e.triangle->SetWorldMatrix3D(Mat4f::Identity());
        }
    }
}

// Picking comes first, so it sees flags and transforms as the previous frame's paths and fades
// left them. The hit result of UpdateCursor is not passed on; the hover and click hooks are where
// a derived class learns of it.
long CInterfaceBack::Update(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateCursor(dt, cursor);
    UpdatePathObjects(dt);
    UpdateObjectsAlpha(dt);
    return 0;
}

// Moves the entries and picks in the same pass, so a triangle is tested right after its own model
// has been updated. The greatest depth wins: with hits at 5, 12 and 12 the first entry at 12 is
// chosen, because an equal depth does not replace it.
int CInterfaceBack::UpdateCursor(float dt, kvrgame::CMouseCursor* cursor) {
    Vec3f pick{0, 0, 0};
    // Without a cursor or camera the point stays at the origin and the triangles are still tested
    // against it.
    if (cursor && g_camera) pick = g_camera->OrthoScreenToWorld(1024, 768, cursor->GetPosition(1), 1);
    float best = kNoDepth;
    int bestIndex = -1;
    const int click = g_inputSystem && g_inputSystem->IsButton(0, 1) ? 1 : 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        SBackObject& e = m_entries[i];
        if (e.enabled && e.object) {
            // Scaling by dt makes rotationSpeed an angle per second, independent of the frame
            // rate.
            if (e.rotationSpeed != 0.0f) e.object->RotateAxisY(e.rotationSpeed * dt);
            if (e.update) e.object->Update(dt, cursor);
        }
        if (e.triangle && e.pickable) {
            float depth = kNoDepth;
            if (e.triangle->PickOrthoPointY(pick, depth) && depth > best) {
                best = depth;
                bestIndex = static_cast<int>(i);
            }
        }
    }
    return HitTestObject(bestIndex, click, cursor);
}

// Does the movement half of UpdateCursor without picking and with a null cursor. Running both in
// one frame would advance the objects twice.
void CInterfaceBack::UpdateObjects(float dt) {
    for (SBackObject& e : m_entries) {
        if (!e.enabled || !e.object) continue;
        if (e.rotationSpeed != 0.0f) e.object->RotateAxisY(e.rotationSpeed * dt);
        if (e.update) e.object->Update(dt, nullptr);
    }
}

int CInterfaceBack::OnObjectHover(int, int, int, int) {
    return 0;
}

int CInterfaceBack::OnObjectClick(int, int, int, int) {
    return 0;
}

// A click is reported after the hover for the same entry, and the two results are combined bit by
// bit.
int CInterfaceBack::HoverAndClick(int index, int click) {
    int result = OnObjectHover(index, 0, 0, 0);
    if (click == 1) result |= OnObjectClick(index, 0, 0, 0);
    return result;
}

// An index of -1 means that no triangle was hit, so neither hook runs.
int CInterfaceBack::HitTestObject(int index, int click, kvrgame::CMouseCursor*) {
    return index == -1 ? 0 : HoverAndClick(index, click);
}

int CInterfaceBack::SpareHookA(int) {
    return 0;
}

int CInterfaceBack::SpareHookB() {
    return 0;
}

long CInterfaceBack::Render() {
    RenderObjects();
    return 0;
}

// Drawing order is list order. Depth testing is switched on around a single entry and off again,
// so entries without the flag simply paint over what came before.
void CInterfaceBack::RenderObjects() {
    for (SBackObject& e : m_entries) {
        if (!e.enabled || !e.object) continue;
        if (e.depthTest && g_renderSystem) g_renderSystem->SetZEnable(1);
        RenderObject(e);
        if (e.depthTest && g_renderSystem) g_renderSystem->SetZEnable(0);
    }
}

// Expects entry.object to be set, which RenderObjects has checked. The custom path is a hook for
// derived classes and here draws the same way.
long CInterfaceBack::RenderObject(SBackObject& entry) {
    return entry.customRender ? RenderObjectCustom(entry) : entry.object->Render();
}

long CInterfaceBack::RenderObjectCustom(SBackObject& entry) {
    return entry.object->Render();
}

// ---- fades

void CInterfaceBack::AnimateAlphaByName(const std::wstring& name, const wchar_t* spec) {
    const int index = GetObjectIndex(name);
    if (index >= 0) AnimateAlpha(index, spec);
}

// An entry has at most one fade: an earlier one is removed before the text is examined. An
// unrecognised text therefore still cancels the running fade, while a null one changes nothing.
void CInterfaceBack::AnimateAlpha(int index, const wchar_t* spec) {
    SBackObject* e = Entry(index);
    if (!e || !spec) return;
    std::erase_if(m_fades, [index](const SInterfaceAlphaFade& f) { return f.index == index; });
    SInterfaceAlphaFade f;
    f.index = index;
    const std::wstring s = spec;
    if (s == L"alpha1+") {
        f.kind = FADE_IN_SLOW;
        if (e->object) e->object->SetAlpha(0.0f);
    } else if (s == L"alpha2+") {
        f.kind = FADE_IN;
        // Starts from the present alpha to avoid a jump. At 0.4 the remaining 0.6 takes 0.3
        // seconds.
        f.alpha = f.progress = e->object ? e->object->GetAlpha() : 0.0f;
        if (!e->object) f.alpha = 1.0f;
        e->enabled = 1;
    } else if (s == L"alpha1-") {
        f.kind = FADE_OUT_SLOW;
        f.alpha = 1.0f;
        if (e->object) e->object->SetAlpha(1.0f);
        e->enabled = 1;
    } else if (s == L"alpha2-") {
        f.kind = FADE_OUT;
        f.alpha = e->object ? e->object->GetAlpha() : 0.0f;
        // Progress is set to match the present alpha: at 0.6 it starts at 0.4, and the first step
        // continues down from 0.6.
        f.progress = e->object ? 1.0f - f.alpha : 0.0f;
        e->enabled = 1;
    } else {
        return;
    }
    m_fades.push_back(f);
}

void CInterfaceBack::UpdateObjectsAlpha(float dt) {
    for (size_t i = 0; i < m_fades.size();) {
        SInterfaceAlphaFade& f = m_fades[i];
        SBackObject* e = Entry(f.index);
        if (!e) {
            // Erasing moves the next fade into this position, so i must not advance.
            m_fades.erase(m_fades.begin() + static_cast<long>(i));
            continue;
        }
        bool ended = false;
        switch (f.kind) {
        case FADE_IN_SLOW:
        case FADE_IN:
            f.progress += (f.kind == FADE_IN_SLOW ? 0.1f : 2.0f) * dt;
            f.alpha = f.progress;
            if (f.progress >= 1.0f) {
                f.alpha = 1.0f;
                ended = true;
            }
            if (e->object) e->object->SetAlpha(f.alpha);
            break;
        case FADE_OUT_SLOW:
            f.progress += dt;
            // Progress counts seconds here, so at 0.35 the alpha is one half.
            f.alpha = 1.0f - f.progress / 0.7f;
            if (f.progress >= 0.7f) {
                e->enabled = 0;
                // The entry is already disabled, so full alpha is not seen now; it lets a later
                // plain enable show the object opaque. FADE_OUT leaves 0 instead.
                if (e->object) e->object->SetAlpha(1.0f);
                ended = true;
            } else if (e->object) {
                e->object->SetAlpha(f.alpha);
            }
            break;
        default:
            f.progress += 2.0f * dt;
            f.alpha = 1.0f - f.progress;
            if (f.progress >= 1.0f) {
                e->enabled = 0;
                if (e->object) e->object->SetAlpha(0.0f);
                ended = true;
            } else if (e->object) {
                e->object->SetAlpha(f.alpha);
            }
            break;
        }
        if (ended)
            m_fades.erase(m_fades.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

// ---- path groups

void CInterfaceBack::ApplyPathStates(const SPathGroup& group, bool start) {
    // Applies one side of the group's settings. An item with startVisible 0 and endVisible 1 hides
    // its entry during the motion and shows it afterwards, and -1 for both would leave it
    // untouched. Transforms are reloaded only at the start.
    for (const SPathItem& item : group.items) {
        SBackObject* e = Entry(item.index);
        if (!e) continue;
        const int visible = start ? item.startVisible : item.endVisible;
        const int smooth = start ? item.startSmooth : item.endSmooth;
        if (visible == 0 || visible == 1) e->enabled = visible;
        if (smooth == 0 || smooth == 1) SetRender2D(item.index, smooth);
        if (start && item.loadTransf == 1 && e->object) {
            e->object->LoadTransformForMesh();
            e->object->SetWorldMatrix3D(m_sceneMatrix);
        }
    }
}

// The states go on before the group starts moving, so its first step begins from the reloaded
// transforms. The second name and the flag have no effect.
int CInterfaceBack::StartPathObject(const std::wstring& groupName, const std::wstring&, int) {
    for (size_t i = 0; i < m_pathGroups.size(); ++i) {
        SPathGroup& g = m_pathGroups[i];
        if (g.name != groupName) continue;
        ApplyPathStates(g, true);
        g.group.Start();
        // A group started again while playing must not be listed twice, or UpdatePathObjects would
        // advance it twice per frame.
        if (std::find(m_running.begin(), m_running.end(), static_cast<int>(i)) == m_running.end())
            m_running.push_back(static_cast<int>(i));
        return 1;
    }
    KVR_LOG_ERROR(L"StartPathObject: No find path object %s", groupName.c_str());
    return 0;
}

// Searches only the running groups, so a known group that is idle gives 0, just like an unknown
// name.
int CInterfaceBack::StopPathObjects(const std::wstring& groupName, int) {
    for (size_t r = 0; r < m_running.size(); ++r) {
        SPathGroup& g = m_pathGroups[static_cast<size_t>(m_running[r])];
        if (g.name != groupName) continue;
        ApplyPathStates(g, false);
        g.group.Stop();
        m_running.erase(m_running.begin() + static_cast<long>(r));
        return 1;
    }
    return 0;
}

void CInterfaceBack::UpdatePathObjects(float dt) {
    for (size_t r = 0; r < m_running.size();) {
        SPathGroup& g = m_pathGroups[static_cast<size_t>(m_running[r])];
        g.group.Update(dt);
        if (g.group.IsPlaying()) {
            ++r;
            continue;
        }
        // A group that finishes by itself gets the same end states as one stopped by name.
        ApplyPathStates(g, false);
        m_running.erase(m_running.begin() + static_cast<long>(r));
    }
}

// ---- by index and by name

int CInterfaceBack::GetObjectIndex(const std::wstring& name) const {
    auto it = m_modelIndex.find(name);
    return it == m_modelIndex.end() ? -1 : it->second;
}

int CInterfaceBack::GetTriangleIndex(const std::wstring& name) const {
    auto it = m_triangleIndex.find(name);
    return it == m_triangleIndex.end() ? -1 : it->second;
}

// The model name takes precedence when both maps know the name; -1 means that neither does.
int CInterfaceBack::IndexByModelThenTriangle(const std::wstring& name) const {
    const int index = GetObjectIndex(name);
    return index >= 0 ? index : GetTriangleIndex(name);
}

kvrgame::CBaseGeometryObject* CInterfaceBack::GetObjectByName(const std::wstring& name) const {
    const int index = GetObjectIndex(name);
    return index < 0 ? nullptr : m_entries[static_cast<size_t>(index)].object;
}

// Compares with 1 exactly, so an entry set to another nonzero value is drawn but reported as not
// enabled.
bool CInterfaceBack::IsObjectEnabled(const std::wstring& name) const {
    const int index = IndexByModelThenTriangle(name);
    return index >= 0 && m_entries[static_cast<size_t>(index)].enabled == 1;
}

bool CInterfaceBack::IsObjectUpdating(const std::wstring& name) const {
    const int index = IndexByModelThenTriangle(name);
    return index >= 0 && m_entries[static_cast<size_t>(index)].update == 1;
}

// Looks up in the opposite order to the object queries, so a name shared by a triangle and another
// entry's model resolves to the triangle.
bool CInterfaceBack::IsTriangleEnabled(const std::wstring& name) const {
    int index = GetTriangleIndex(name);
    if (index < 0) index = GetObjectIndex(name);
    return index >= 0 && m_entries[static_cast<size_t>(index)].pickable == 1;
}

// An unknown name is ignored silently, as in the setters that follow. Only model names are
// searched, so an entry known by its triangle name alone is not reached.
void CInterfaceBack::SetObjectEnabled(const std::wstring& name, int value) {
    if (SBackObject* e = Entry(GetObjectIndex(name))) e->enabled = value;
}

void CInterfaceBack::SetObjectUpdate(const std::wstring& name, int value) {
    if (SBackObject* e = Entry(GetObjectIndex(name))) e->update = value;
}

void CInterfaceBack::SetObjectCustomRender(const std::wstring& name, int value) {
    if (SBackObject* e = Entry(GetObjectIndex(name))) e->customRender = value;
}

void CInterfaceBack::SetObjectDepthTest(const std::wstring& name, int value) {
    if (SBackObject* e = Entry(GetObjectIndex(name))) e->depthTest = value;
}

void CInterfaceBack::SetObjectSceneMatrix(const std::wstring& name, int value) {
    if (SBackObject* e = Entry(GetObjectIndex(name))) e->followsScene = value;
}

void CInterfaceBack::SetTriangleEnabled(const std::wstring& name, int value) {
    if (SBackObject* e = Entry(GetTriangleIndex(name))) e->pickable = value;
}

// A fade running on the same entry overwrites this value at the next update.
void CInterfaceBack::SetObjectAlpha(const std::wstring& name, float alpha) {
    SBackObject* e = Entry(GetObjectIndex(name));
    if (e && e->object) e->object->SetAlpha(alpha);
}

void CInterfaceBack::SetRender2DByName(const std::wstring& name, int value) {
    SBackObject* e = Entry(GetObjectIndex(name));
    if (e && e->object) e->object->SetRender2D(value);
}

// Acts on the entry whether or not it belongs to the 2D group, unlike SetRender2DAll.
void CInterfaceBack::SetRender2D(int index, int value) {
    SBackObject* e = Entry(index);
    if (e && e->object) e->object->SetRender2D(value);
}

void CInterfaceBack::SetRender2DAll(int value) {
    for (SBackObject& e : m_entries)
        if (e.render2DGroup && e.object) e.object->SetRender2D(value);
}

void CInterfaceBack::SetAlphaAll(float alpha) {
    for (SBackObject& e : m_entries)
        if (e.object) e.object->SetAlpha(alpha);
}

// The fade starts after the flag is set because it may set the flag again. With value 0 and
// "alpha2-" the entry is disabled, enabled again by AnimateAlpha, fades for up to half a second
// and is then disabled for good.
void CInterfaceBack::SetObjectVisible(const std::wstring& name, int value, const wchar_t* alphaSpec, int reload) {
    const int index = GetObjectIndex(name);
    SBackObject* e = Entry(index);
    if (!e) return;
    e->enabled = value;
    if (e->object) {
        if (reload) e->object->LoadTransformForMesh();
        e->object->SetWorldMatrix3D(m_sceneMatrix);
    }
    if (alphaSpec && *alphaSpec) AnimateAlpha(index, alphaSpec);
}

void CInterfaceBack::ApplySceneMatrixTo(const std::wstring& name) {
    SBackObject* e = Entry(IndexByModelThenTriangle(name));
    if (!e) return;
    if (e->object) e->object->SetWorldMatrix3D(m_sceneMatrix);
    if (e->triangle) e->triangle->SetWorldMatrix3D(m_sceneMatrix);
}

void CInterfaceBack::ApplySceneMatrix() {
    for (SBackObject& e : m_entries) {
        if (!e.followsScene) continue;
        if (e.object) e.object->SetWorldMatrix3D(m_sceneMatrix);
        if (e.triangle) e.triangle->SetWorldMatrix3D(m_sceneMatrix);
    }
}

// Entries that do not follow the scene keep their own matrix, but the stored one still reaches
// them through SetObjectVisible or a path start.
void CInterfaceBack::SetSceneMatrix(const Mat4f& m) {
    m_sceneMatrix = m;
    ApplySceneMatrix();
}
