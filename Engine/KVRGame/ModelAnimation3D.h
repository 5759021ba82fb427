#pragma once
// A played model animation: binds named animations of the core's animation manager (LoadAnimation) and
// plays them once, looped, or blended from the current pose. Plays queue behind each other: a play with
// `now` true clears the queue and starts at once; with `now` false it waits behind the current one. An
// empty name queues a stop: the animation before it ends and holds its last pose.
// States (IsState): 0 nothing played yet, 1 playing, 2 ended (once-played animation finished or stopped;
// the last pose stays drawn).
// Drawing: each track's model with pose matrix * the object's temp matrix (the model's stored placement is
// not applied; LoadTransformForMesh takes it as the object's placement).
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Mesh.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/ModelAnimationManager.h"

namespace kvrgame {

class CModelAnimation3D : public CBaseGeometryObject {
public:
    enum EState { STATE_IDLE = 0, STATE_PLAYING = 1, STATE_ENDED = 2 };

    explicit CModelAnimation3D(CGameCore* core, int reserved = 0);
    ~CModelAnimation3D() override;

    // Binds the named animation of the manager and loads its models with flags (mode passed through).
    // 0, or negative (logged) when the animation is unknown or a model cannot be loaded.
    int LoadAnimation(const wchar_t* name, unsigned long flags, int mode);
    bool HasAnimation(const wchar_t* name) const { return Find(name) >= 0; }

    // start: time into the animation to start from. The callbacks are not called (the game passes none).
    // 0, or negative (logged) for a name that is not bound.
    int Play(const wchar_t* name, bool now, bool reserved, float start, void* callback);
    int PlayLoop(const wchar_t* name, bool now, bool reserved, float start, void* callback);
    int PlayLoop(const wchar_t* name, int now, int reserved, float start, void* callback, void* callback2);
    int PlayBlend(const wchar_t* name, bool now, bool reserved, float start, void* callback);
    int PlayBlendLoop(const wchar_t* name, bool now, bool reserved, float start, void* callback);
    // Ends the current animation (holding its pose) and clears the queue.
    void Stop(int mode) override;
    int IsState() const { return m_state; }
    const std::wstring& GetCurrentName() const;
    float GetTime() const { return m_time; }

    long Update(float dt, CMouseCursor* cursor) override;
    long Render() override;
    int Load(unsigned long flags) override;
    using CBaseGeometryObject::Load;
    int UnLoad(unsigned long flags) override;
    long Release(int flags) override;
    void ReInit();
    void LoadTransformForMesh() override;

    // Render setting of the sub-meshes of the models named meshName (every model when empty or null).
    void SetRenderSeting(const wchar_t* meshName, int id);
    // Render setting of sub-mesh i of every model.
    void SetRenderSeting(int subMesh, int id);
    void SetAllSmooth(int smooth);

    // Box of the named animation's models (mode 1: with the object's scale and turn). Empty when unknown.
    kvrcore::SAABBox GetAABBox(const wchar_t* name, int mode);
    using CBaseGeometryObject::GetAABBox;

    // Pose of track i of the current animation as it is drawn (blend included); false without one.
    bool GetTrackPose(int track, SModelAnimationKey& pose) const;

    static constexpr float kBlendTime = 0.25f;

private:
    struct SBound {
        SModelAnimationInfo Info;
        std::vector<kvrcore::CMesh> Meshes; // one per track
    };
    struct SEntry {
        int Anim = -1; // -1: stop
        bool Loop = false;
        bool Blend = false;
        float Start = 0;
    };
    int Find(const wchar_t* name) const;
    int Enqueue(const wchar_t* name, bool now, bool loop, bool blend, float start);
    void Begin(const SEntry& e);
    SModelAnimationKey CurrentPose(int track) const;

    std::vector<SBound> m_anims;
    std::deque<SEntry> m_queue;
    int m_current = -1;
    bool m_loop = false;
    float m_time = 0;
    int m_state = STATE_IDLE;
    std::vector<SModelAnimationKey> m_blendFrom; // pose at the start of a blend, per track
    float m_blendLeft = 0;
    unsigned long m_flags = 0;
};

} // namespace kvrgame
