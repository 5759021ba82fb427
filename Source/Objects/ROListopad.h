/*
 * Declares the leaf effect's settings, its owned models and the per-leaf state that refers to
 * them. The Load with a settings element fills all three, and the update and render hooks then
 * work on the leaf list alone. Those hooks are virtual, so a derived class can replace the motion
 * or the drawing while keeping the loading.
 */
#pragma once
// Falling leaves over the whole play area: each leaf is one of up to ten scene models, falls along a drift
// direction swinging like a pendulum and turning, and starts again at an edge once it has crossed the area.
#include <memory>
#include <vector>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROListopad : public kvrgame::CBaseGeometryObject {
public:
    static constexpr int kMaxModels = 10;
    static constexpr int kMaxLeaves = 10000;

    // A default leaf has no model and a life of 0, so it counts as finished and is not drawn.
    struct SLeaf {
        kvrgame::CStaticObject3D* model = nullptr;
        kvrgame::Vec3f start, direction, position;
        // The leaf is alive while t is below life. The position is worked out afresh from start,
        // direction and t, so no error builds up from step to step.
        float radius = 0, swing = 0, turn = 0, frequency = 0, t = 0, angle = 0, life = 0, scale = 0;
    };

    explicit CROListopad(kvrgame::CGameCore* core);
    ~CROListopad() override;

    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void SetAlpha(float alpha) override;
    using kvrgame::CBaseGeometryObject::SetWorldMatrix3D;
    void SetWorldMatrix3D(const kvrgame::Mat4f& m) override;
    using kvrgame::CBaseGeometryObject::SetLocationMatrix3D;
    void SetLocationMatrix3D(const kvrgame::Mat4f& m) override;

    // Does nothing while no models are loaded. With firstTime the leaf begins at a random age,
    // otherwise at 0.
    virtual void RespawnLeaf(SLeaf& leaf, int index, bool firstTime);
    virtual void UpdateLeaves(float dt);
    virtual void RenderLeaves();

    int GetModelCount() const { return static_cast<int>(m_models.size()); }
    const std::vector<SLeaf>& GetLeaves() const { return m_leaves; }
    const kvrgame::Vec3f& GetFanA() const { return m_fanA; }
    const kvrgame::Vec3f& GetFanB() const { return m_fanB; }

private:
    // Hides the inherited member of this name: the base is constructed with null, and this pointer
    // is the one Load uses.
    kvrgame::CGameCore* m_core = nullptr;
    // Each model is held by its own pointer, so growth of the vector does not move the models that
    // leaves refer to.
    std::vector<std::unique_ptr<kvrgame::CStaticObject3D>> m_models;
    std::vector<SLeaf> m_leaves;
    kvrgame::Mat4f m_ownLocation = kvrgame::Mat4f::Identity();
    float m_objectAlpha = 1.0f;
    int m_num = 100;
    float m_scaleBase = 0.7f, m_addScale = 0.3f, m_margin = 50.0f, m_r = 100.0f, m_addR = 10.0f;
    float m_razmah = 0.9f, m_rot3D = 0.0f, m_leafAlpha = 1.0f, m_vx = 0.0f, m_vy = -100.0f, m_dAngle = 1.0f;
    kvrgame::Vec3f m_fanA, m_fanB;
};
