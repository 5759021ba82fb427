/*
 * Plays named animations, each a set of meshes moved by one track per mesh. Play calls go through
 * Enqueue, which loads an animation on demand and either starts it with Begin or queues it behind
 * the running one. Update advances the time and, when a once-played animation ends, starts the
 * next entry or holds the last pose. Render samples the tracks at that time, mixed with the poses
 * saved by Begin while a blend lasts. Indices into the list of loaded animations stay valid until
 * Release, because the list only grows before that.
 */
#include "KVRGame/ModelAnimation3D.h"

#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"

namespace kvrgame {

namespace {

SModelAnimationKey Mix(const SModelAnimationKey& a, const SModelAnimationKey& b, float f) {
    // Starting from b means that whatever is not mixed below comes from the target key.
    SModelAnimationKey r = b;
    r.Position = a.Position + (b.Position - a.Position) * f;
    r.AngleY = a.AngleY + (b.AngleY - a.AngleY) * f;
    r.Scale = a.Scale + (b.Scale - a.Scale) * f;
    r.Alpha = a.Alpha + (b.Alpha - a.Alpha) * f;
    return r;
}

const std::wstring kEmpty;

} // namespace

CModelAnimation3D::CModelAnimation3D(CGameCore* core, int reserved) : CBaseGeometryObject(core, reserved) {}

CModelAnimation3D::~CModelAnimation3D() {
    // The qualified call names this class's own Release, as virtual dispatch in a destructor would
    // not reach a derived class anyway.
    CModelAnimation3D::Release(0);
}

int CModelAnimation3D::Find(const wchar_t* name) const {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < m_anims.size(); ++i)
        if (m_anims[i].Info.Name == name) return static_cast<int>(i);
    for (size_t i = 0; i < m_anims.size(); ++i)
        if (kvrcore::EqualsNoCase(m_anims[i].Info.Name, name)) return static_cast<int>(i);
    return -1;
}

int CModelAnimation3D::LoadAnimation(const wchar_t* name, unsigned long flags, int) {
    if (!name || !*name) {
        KVR_LOG_ERROR(L"Load model animation without name.");
        return E_FAIL;
    }
    // A name already loaded is a success, so repeated calls do not add a second set of meshes.
    if (Find(name) >= 0) return 0;
    CModelAnimationManager* manager = m_core ? m_core->GetAnimModelManager() : nullptr;
    const SModelAnimationInfo* info = manager ? manager->Find(name) : nullptr;
    if (!info) {
        KVR_LOG_ERROR(L"No find model animation %s", name);
        return E_FAIL;
    }
    kvrcore::CRenderSystem* render = m_core->GetRender();
    if (!render) {
        KVR_LOG_ERROR(L"Null render system");
        return E_FAIL;
    }
    SBound bound;
    // The description is copied, so playback does not depend on the manager's entry afterwards.
    bound.Info = *info;
    // Meshes are added in track order, one for each, and Render and SetRenderSeting use the same
    // index for both. A mesh that fails to load leaves before m_anims is changed, so no partial
    // animation can be played.
    for (const SModelAnimationTrack& t : info->Tracks) {
        kvrcore::CMesh mesh;
        if (render->LoadMesh(info->File.c_str(), mesh, t.Model.empty() ? nullptr : t.Model.c_str(), flags | 8,
                             0) < 0) {
            KVR_LOG_ERROR(L"Load model %s of animation %s", t.Model.c_str(), name);
            return E_FAIL;
        }
        bound.Meshes.push_back(mesh);
    }
    // Remembered for Enqueue, which loads missing animations with the flags of the last successful
    // load.
    m_flags = flags;
    m_anims.push_back(std::move(bound));
    return 0;
}

const std::wstring& CModelAnimation3D::GetCurrentName() const {
    return m_current >= 0 ? m_anims[m_current].Info.Name : kEmpty;
}

SModelAnimationKey CModelAnimation3D::CurrentPose(int track) const {
    const SBound& b = m_anims[m_current];
    SModelAnimationKey pose = SampleTrack(b.Info.Tracks[track], m_time);
    // The weight of the new animation rises from 0 to 1 as m_blendLeft falls from kBlendTime to 0;
    // with half the time left it is 0.5. Tracks are matched by index, and those beyond the old
    // animation's count appear unblended.
    if (m_blendLeft > 0 && track < static_cast<int>(m_blendFrom.size())) {
        float f = 1.0f - m_blendLeft / kBlendTime;
        pose = Mix(m_blendFrom[track], pose, f);
    }
    return pose;
}

bool CModelAnimation3D::GetTrackPose(int track, SModelAnimationKey& pose) const {
    if (m_current < 0 || track < 0 || track >= static_cast<int>(m_anims[m_current].Info.Tracks.size()))
        return false;
    pose = CurrentPose(track);
    return true;
}

void CModelAnimation3D::Begin(const SEntry& e) {
    std::vector<SModelAnimationKey> from;
    // The old poses must be taken before m_current and m_time change. CurrentPose includes a blend
    // still in progress, so interrupting one continues from what is on screen.
    if (e.Blend && m_current >= 0) {
        for (size_t i = 0; i < m_anims[m_current].Info.Tracks.size(); ++i)
            from.push_back(CurrentPose(static_cast<int>(i)));
    }
    m_current = e.Anim;
    m_loop = e.Loop;
    float length = m_anims[m_current].Info.Length;
    float start = std::isfinite(e.Start) && e.Start > 0 ? e.Start : 0;
    // With a length of 2, a start of 5 becomes 1 when looping and 2 when played once. An animation
    // without length stays at 0.
    m_time = length > 0 ? (m_loop ? std::fmod(start, length) : std::min(start, length)) : 0;
    m_state = STATE_PLAYING;
    m_blendFrom = std::move(from);
    m_blendLeft = m_blendFrom.empty() ? 0 : kBlendTime;
}

int CModelAnimation3D::Enqueue(const wchar_t* name, bool now, bool loop, bool blend, float start) {
    SEntry e;
    e.Loop = loop;
    e.Blend = blend;
    e.Start = start;
    // A null or empty name skips the look-up. An entry whose Anim is negative acts as a stop
    // request, either now or when its turn in the queue comes.
    if (name && *name) {
        e.Anim = Find(name);
        if (e.Anim < 0 && LoadAnimation(name, m_flags | 3, 0) >= 0) e.Anim = Find(name);
        if (e.Anim < 0) {
            KVR_LOG_ERROR(L"Play model animation %s: not loaded", name);
            return E_FAIL;
        }
    }
    // The queue is cleared only after the name was resolved, so a failed request leaves both the
    // running animation and the queue as they were.
    if (now) m_queue.clear();
    // With nothing playing, the entry takes effect at once even when now is false, since Update
    // would not reach the queue.
    bool idle = m_state != STATE_PLAYING;
    if (now || idle) {
        if (e.Anim < 0) {
            // The time is left alone, so the pose at which it stopped stays visible.
            if (m_state == STATE_PLAYING) m_state = STATE_ENDED;
            m_queue.clear();
        } else {
            Begin(e);
        }
        return 0;
    }
    m_queue.push_back(e);
    return 0;
}

int CModelAnimation3D::Play(const wchar_t* name, bool now, bool, float start, void*) {
    return Enqueue(name, now, false, false, start);
}
int CModelAnimation3D::PlayLoop(const wchar_t* name, bool now, bool, float start, void*) {
    return Enqueue(name, now, true, false, start);
}
int CModelAnimation3D::PlayLoop(const wchar_t* name, int now, int, float start, void*, void*) {
    return Enqueue(name, now != 0, true, false, start);
}
int CModelAnimation3D::PlayBlend(const wchar_t* name, bool now, bool, float start, void*) {
    return Enqueue(name, now, false, true, start);
}
int CModelAnimation3D::PlayBlendLoop(const wchar_t* name, bool now, bool, float start, void*) {
    return Enqueue(name, now, true, true, start);
}

void CModelAnimation3D::Stop(int) {
    m_queue.clear();
    if (m_state == STATE_PLAYING) m_state = STATE_ENDED;
    // Ends a running blend as well: the pose shown from now on is the current animation's own,
    // without the saved one.
    m_blendLeft = 0;
}

long CModelAnimation3D::Update(float dt, CMouseCursor*) {
    if (m_state != STATE_PLAYING || m_current < 0) return 0;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (m_blendLeft > 0) m_blendLeft = std::max(0.0f, m_blendLeft - dt);
    m_time += dt;
    float length = m_anims[m_current].Info.Length;
    if (m_time < length) return 0;
    // A looping animation wraps and does not look at the queue; entries behind it wait until the
    // loop is replaced or stopped.
    if (m_loop) {
        m_time = length > 0 ? std::fmod(m_time, length) : 0;
        return 0;
    }
    // Once-played animation at its end: the next queued entry, or the last pose held.
    float over = m_time - length;
    // Set to the exact end before Begin runs, so that a blend into the next entry starts from the
    // final pose.
    m_time = length;
    while (!m_queue.empty()) {
        SEntry next = m_queue.front();
        m_queue.pop_front();
        // A stop entry ends playback, and the entries after it are dropped below.
        if (next.Anim < 0) break;
        // The overshoot goes to the next entry so that a sequence keeps its timing: a length of 2
        // reached at 2.1 starts the next one 0.1 further in.
        next.Start += over;
        Begin(next);
        return 0;
    }
    m_queue.clear();
    m_state = STATE_ENDED;
    return 0;
}

long CModelAnimation3D::Render() {
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    // An ended animation is still drawn, with its last pose; only the idle state before the first
    // play or after Release draws nothing.
    if (!render || !m_visible || m_current < 0 || m_state == STATE_IDLE) return 0;
    SBound& b = m_anims[m_current];
    const float alpha = GetDrawAlpha();
    for (size_t i = 0; i < b.Meshes.size(); ++i) {
        SModelAnimationKey pose = CurrentPose(static_cast<int>(i));
        Mat4f world = PoseMatrix(pose) * m_temp;
        if (m_render2D)
            render->SetTransform3DWorld2D(world, 1);
        else
            render->SetTransform(kvrcore::TS_WORLD, world);
        // Only the key's alpha is limited to 0..1 here, then scaled by the object's. It is set
        // again before each draw because the mesh's value depends on both.
        float a = std::clamp(pose.Alpha, 0.0f, 1.0f) * alpha;
        b.Meshes[i].SetAlphaAll(a);
        render->RenderMesh(b.Meshes[i], 0, 1);
    }
    return 0;
}

int CModelAnimation3D::Load(unsigned long flags) {
    for (SBound& b : m_anims)
        for (kvrcore::CMesh& m : b.Meshes) m.Load(flags);
    return 1;
}

int CModelAnimation3D::UnLoad(unsigned long flags) {
    for (SBound& b : m_anims)
        for (kvrcore::CMesh& m : b.Meshes) m.UnLoad(flags);
    return 1;
}

void CModelAnimation3D::ReInit() {
    Load(kvrcore::LOAD_GEOMETRY | kvrcore::LOAD_TEXTURES);
}

long CModelAnimation3D::Release(int) {
    for (SBound& b : m_anims)
        for (kvrcore::CMesh& m : b.Meshes) m.Release();
    m_anims.clear();
    m_queue.clear();
    // Must go together with clearing m_anims, as a kept index would point past the end of the
    // list.
    m_current = -1;
    m_state = STATE_IDLE;
    m_time = 0;
    m_blendFrom.clear();
    m_blendLeft = 0;
    return 0;
}

void CModelAnimation3D::LoadTransformForMesh() {
    if (m_anims.empty() || m_anims.front().Meshes.empty()) return;
    // Before anything was played, the first loaded animation supplies the transform.
    const kvrcore::CMesh& mesh = m_anims[m_current >= 0 ? m_current : 0].Meshes.front();
    SetLocationMatrix3D(Mat4f::Identity());
    SetPlacementFromMatrix(mesh.GetTransform());
}

void CModelAnimation3D::SetRenderSeting(const wchar_t* meshName, int id) {
    for (SBound& b : m_anims)
        for (size_t i = 0; i < b.Meshes.size(); ++i) {
            const std::wstring& model = b.Info.Tracks[i].Model;
            // A null or empty mesh name selects the meshes of all loaded animations.
            if (!meshName || !*meshName || model == meshName || kvrcore::EqualsNoCase(model, meshName))
                b.Meshes[i].SetRenderSetingAll(id);
        }
}

void CModelAnimation3D::SetRenderSeting(int subMesh, int id) {
    for (SBound& b : m_anims)
        for (kvrcore::CMesh& m : b.Meshes) m.SetRenderSeting(subMesh, id);
}

void CModelAnimation3D::SetAllSmooth(int smooth) {
    for (SBound& b : m_anims)
        for (kvrcore::CMesh& m : b.Meshes) m.SetAllSmooth(smooth);
}

kvrcore::SAABBox CModelAnimation3D::GetAABBox(const wchar_t* name, int mode) {
    kvrcore::SAABBox box;
    int index = Find(name);
    if (index < 0) return box;
    bool first = true;
    for (const kvrcore::CMesh& m : m_anims[index].Meshes) {
        const kvrcore::SAABBox& b = m.GetBox();
        // The first mesh's box replaces the default one, which keeps the default extents out of
        // the union.
        if (first) {
            box = b;
            first = false;
            continue;
        }
        box.Min = {std::min(box.Min.x, b.Min.x), std::min(box.Min.y, b.Min.y), std::min(box.Min.z, b.Min.z)};
        box.Max = {std::max(box.Max.x, b.Max.x), std::max(box.Max.y, b.Max.y), std::max(box.Max.z, b.Max.z)};
    }
    // Mode 1 moves the box by the object's placement; other modes return it as the meshes give it.
    // Track poses are not applied in either case.
    if (mode == 1) box = TransformBox(box, GetPlacementMatrix());
    return box;
}

} // namespace kvrgame
