/*
 * Moves a pool of leaf records along straight drift lines with a pendulum swing on top, and draws
 * them by posing a few shared models again and again. Load reads the settings, then the models,
 * then seeds the leaves, because a leaf picks its model when it is seeded. After that Update
 * advances each leaf's clock and respawns a leaf whose clock has reached its life, while Render
 * poses the chosen model for one leaf just before drawing it. Leaves point into the model list
 * without owning it, so both lists are emptied together.
 */
#include "Objects/ROListopad.h"

#include <cmath>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

// These sizes give the crossing distance for a leaf's life and the span of random start points.
// RespawnLeaf also holds their halves as the literals 512 and 384, so a change here needs the same
// change there.
constexpr float kAreaWidth = 1024.0f;
constexpr float kAreaHeight = 768.0f;

} // namespace

CROListopad::CROListopad(kvrgame::CGameCore* core) : CBaseGeometryObject(nullptr, 0), m_core(core) {}

CROListopad::~CROListopad() {
    m_leaves.clear();
    // The qualified name calls this class's own version, without virtual dispatch.
    CROListopad::Release(0);
}

// Leaves keep raw pointers to the models, so neither list may outlive the other. Load calls this
// first, which lets an object be loaded again.
long CROListopad::Release(int) {
    m_models.clear();
    m_leaves.clear();
    return 0;
}

int CROListopad::Load(unsigned long flags) {
    for (auto& m : m_models) m->Load(flags);
    return 1;
}

int CROListopad::UnLoad(unsigned long flags) {
    for (auto& m : m_models) m->UnLoad(flags);
    return 1;
}

long CROListopad::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return 0;
    }
    m_num = kvrxml::AttrInt(properties, "Num", 100);
    // A count outside the range gives no leaves rather than a clamped number: 10000 is accepted,
    // 10001 becomes 0.
    if (m_num < 0 || m_num > kMaxLeaves) {
        KVR_LOG_WARNING(L"ROListopad leaf count %d out of range: no leaves.", m_num);
        m_num = 0;
    }
    m_leaves.assign(static_cast<size_t>(m_num), SLeaf{});
    m_scaleBase = kvrxml::AttrFloat(properties, "Scale", 0.7f);
    m_addScale = kvrxml::AttrFloat(properties, "AddScale", 0.3f);
    m_margin = kvrxml::AttrFloat(properties, "Margin", 50.0f);
    m_r = kvrxml::AttrFloat(properties, "R", 100.0f);
    m_addR = kvrxml::AttrFloat(properties, "AddR", 10.0f);
    m_razmah = kvrxml::AttrFloat(properties, "Razmah", 0.9f);
    m_rot3D = kvrxml::AttrFloat(properties, "Rot3D", 0.0f);
    m_leafAlpha = kvrxml::AttrFloat(properties, "Alpha", 1.0f);
    m_vx = kvrxml::AttrFloat(properties, "vx", 0.0f);
    m_vy = kvrxml::AttrFloat(properties, "vy", -100.0f);
    m_dAngle = kvrxml::AttrFloat(properties, "dAngle", 1.0f);
    const std::wstring file = effects::FileOr(properties, "File", sceneFile);
    // The two outer edges of the drift fan: the base drift (vx, 0, vy) turned by half of dAngle
    // each way. RespawnLeaf mixes them for each leaf.
    m_fanA = kvrgame::Vec3f(m_vx, 0.0f, m_vy).RotateY(-m_dAngle / 2.0f);
    m_fanB = kvrgame::Vec3f(m_vx, 0.0f, m_vy).RotateY(m_dAngle / 2.0f);

    for (int i = 1; i <= kMaxModels; ++i) {
        std::wstring name;
        // Numbering must have no gaps: with M1 and M3 but no M2, just M1 is loaded.
        if (!kvrxml::AttrW(properties, ("M" + std::to_string(i)).c_str(), name)) break;
        kvrgame::CStaticObject3D* model = effects::LoadStaticModel(m_core, file, name, flags | 8);
        if (!model) {
            KVR_LOG_WARNING(L"ROListopad failed load model %s", name.c_str());
            return E_FAIL;
        }
        model->SetRender2D(0);
        model->SetAlpha(m_leafAlpha);
        m_models.emplace_back(model);
    }
    // Without a model the leaves have nothing to show: none are kept.
    if (m_models.empty()) m_leaves.clear();
    // The first seeding starts leaves at random moments of their lives, so that they do not all
    // enter at the edge together.
    for (size_t i = 0; i < m_leaves.size(); ++i) RespawnLeaf(m_leaves[i], static_cast<int>(i), true);
    return 0;
}

void CROListopad::RespawnLeaf(SLeaf& leaf, int index, bool firstTime) {
    if (m_models.empty()) return;
    auto& random = kvrcore::GameRandom();
    const float r1 = RandomFloat01();
    // The product of two random numbers favours small additions. With the defaults the scale lies
    // between 0.7 and 1.0, more often near 0.7.
    leaf.scale = m_addScale * r1 * RandomFloat01() + m_scaleBase;
    leaf.start = {(RandomFloat01() - 0.5f) * 1152.0f + 128.0f, static_cast<float>(index) * 0.2f + 300.0f, 256.0f};
    leaf.model = m_models[static_cast<size_t>(random.Rand()) % m_models.size()].get();
    leaf.radius = (m_addR * RandomFloat01() + m_r) * leaf.scale;
    leaf.swing = m_razmah + 0.2f * RandomFloat01();
    leaf.turn = RandomFloat01() + 0.5f;
    const float rf = RandomFloat01();
    leaf.frequency = rf * (random.Rand() % 2 == 1 ? 1.0f : -1.0f) * 2.0f;
    const float rd = RandomFloat01();
    // Linear mix of the fan's edges: rd = 0 gives m_fanB, rd = 0.5 the middle. Points between the
    // edges are slightly shorter vectors, so those leaves drift a little slower.
    leaf.direction = m_fanA * rd + m_fanB * (1.0f - rd);
    const float ax = std::fabs(leaf.direction.x), az = std::fabs(leaf.direction.z);
    // A leaf with no drift has no path to cross: it lives no time (and is not drawn).
    if (az < ax)
        leaf.life = std::fabs((2.0f * m_margin + kAreaWidth) / leaf.direction.x);
    else
        leaf.life = az > 0.0f ? std::fabs((2.0f * m_margin + kAreaHeight) / leaf.direction.z) : 0.0f;
    // The starting edge is chosen in proportion to the drift: with ax = 30 and az = 70, about 30%
    // start at the side and 70% at the z edge. Without drift the ratio is not a number and the
    // side is taken, which does not matter as life is 0.
    if (RandomFloat01() > ax / (ax + az)) {
        leaf.start.x = (0.5f - RandomFloat01()) * kAreaWidth;
        leaf.start.z = m_margin + 384.0f + m_r;
    } else {
        leaf.start.x = m_margin + 512.0f;
        leaf.start.z = (0.5f - RandomFloat01()) * kAreaHeight + m_r;
    }
    leaf.start.y = 0.0f;
    // The edges above suit a drift towards negative x and z. For a positive drift the start is
    // mirrored so that the leaf enters the area: with margin 50, x = 562 becomes -562.
    if (leaf.direction.z > 0.0f) leaf.start.z = -leaf.start.z;
    if (leaf.direction.x > 0.0f) leaf.start.x = -leaf.start.x;
    leaf.t = firstTime ? leaf.life * RandomFloat01() : 0.0f;
}

void CROListopad::UpdateLeaves(float dt) {
    dt = effects::SaneDt(dt);
    for (size_t i = 0; i < m_leaves.size(); ++i) {
        SLeaf& leaf = m_leaves[i];
        if (leaf.t < leaf.life) {
            leaf.t += dt;
            // One sine drives both turn and swing, so they stay in step. The sign of the frequency
            // decides the side of the first swing.
            const float s = std::sin(leaf.t * leaf.frequency);
            leaf.angle = s * leaf.turn;
            const float psi = s * leaf.swing;
            // The offset runs along a circle through the drift point and is zero at psi = 0. With
            // radius 100 and psi = 0.9 it is about 78 in x and 38 in z.
            leaf.position = leaf.start + leaf.direction * leaf.t +
                            kvrgame::Vec3f(leaf.radius * std::sin(psi), 0.0f, leaf.radius * (1.0f - std::cos(psi)));
        } else {
            RespawnLeaf(leaf, static_cast<int>(i), false);
        }
    }
}

void CROListopad::RenderLeaves() {
    // Only the translation of the location matrix is used; its rotation and scale have no effect
    // on the leaves.
    const kvrgame::Vec3f origin(m_ownLocation.m[12], m_ownLocation.m[13], m_ownLocation.m[14]);
    for (SLeaf& leaf : m_leaves) {
        if (!(leaf.t < leaf.life) || !leaf.model) continue;
        // With Rot3D at 0, e is 0 and the matrix below is a plain turn about the y axis. Other
        // values add a tilt that grows with the swing angle.
        const float th = leaf.angle, e = m_rot3D * th;
        kvrgame::Mat4f o = kvrgame::Mat4f::Identity();
        o.m[0] = std::cos(th);
        o.m[1] = 0.0f;
        o.m[2] = std::sin(th);
        o.m[4] = 0.0f;
        o.m[5] = std::cos(e);
        o.m[6] = std::sin(e);
        o.m[8] = -std::sin(th);
        o.m[9] = 0.0f;
        o.m[10] = std::cos(e) * std::cos(th);
        leaf.model->SetOrientationMatrix3D(o);
        // Leaves are drawn at half their stored scale, so 0.7 becomes 0.35. Since models are
        // shared, orientation, scale and position must all be set before each Render.
        leaf.model->SetScale(kvrgame::Vec3f(leaf.scale, leaf.scale, leaf.scale) * 0.5f);
        leaf.model->SetPosition3D(origin + leaf.position);
        leaf.model->Render();
    }
}

long CROListopad::Update(float dt, kvrgame::CMouseCursor*) {
    UpdateLeaves(dt);
    return 0;
}

long CROListopad::Render() {
    RenderLeaves();
    return 0;
}

void CROListopad::SetAlpha(float alpha) {
    m_objectAlpha = alpha;
    // The object's alpha multiplies the leaf alpha from the settings: 0.5 with 0.8 gives 0.4.
    for (auto& m : m_models) m->SetAlpha(alpha * m_leafAlpha);
}

void CROListopad::SetWorldMatrix3D(const kvrgame::Mat4f& m) {
    for (auto& model : m_models) model->SetWorldMatrix3D(m);
}

void CROListopad::SetLocationMatrix3D(const kvrgame::Mat4f& m) {
    // Kept here instead of being passed to the models, because RenderLeaves adds its translation
    // to each leaf's own position.
    m_ownLocation = m;
}
