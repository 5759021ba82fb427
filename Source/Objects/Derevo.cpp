/*
 * Simulates a hierarchy of meshes that swing about the vertical axis and draws them. Load builds
 * the branches recursively, computes their matrices and then sorts them into m_draw, in that order
 * because the sort reads the matrices. Each Update works out the current gust strength, turns the
 * branches from parent to child, and only then renews the matrices, so forces are measured against
 * the pose of the previous step. m_roots owns the branches through unique_ptr, while m_draw holds
 * plain pointers into them, so both lists must be emptied together.
 */
#include "Objects/Derevo.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

namespace {

constexpr float kPi = 3.14159265f;
// Lower limit for the lever lengths. They multiply the torque and the damping, so a lever of zero
// would cancel both.
constexpr float kMinLever = 0.01f;

// A minimum of 3 with a maximum of 1 gives 3..3, which is not random.
CDerevo::SRange ReadRange(const TiXmlElement* e, const char* minName, const char* maxName) {
    float lo = kvrxml::AttrFloat(e, minName), hi = kvrxml::AttrFloat(e, maxName);
    if (lo < 0.0f) lo = 0.0f;
    if (hi < 0.0f || hi < lo) hi = lo;
    return {lo, hi, hi != lo};
}

// The vector is not normalised here, so its length scales the force. A missing Dir gives a zero
// vector, whose dot products are zero, and that force then turns nothing.
kvrgame::Vec3f ReadDir(const TiXmlElement* parent) {
    const TiXmlElement* d = parent ? kvrxml::FirstChildElementUpper(parent, "Dir") : nullptr;
    if (!d) return {0, 0, 0};
    return {kvrxml::AttrFloat(d, "x"), kvrxml::AttrFloat(d, "y"), kvrxml::AttrFloat(d, "z")};
}

kvrgame::Vec3f Translation(const kvrgame::Mat4f& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

} // namespace

CDerevo::CDerevo(kvrgame::CGameCore* core)
    : CBaseGeometryObject(core, 0), m_render(core ? core->GetRender() : nullptr) {}

CDerevo::~CDerevo() {
    CDerevo::Release(0);
}

long CDerevo::Release(int flags) {
    m_damping = 0;
    m_interval = m_duration = m_force = {};
    m_reverse = 0;
    m_wind = m_sideDir = {};
    m_side = 0;
    m_gustForce = m_gustTimer = m_gustNext = m_gustRemaining = m_gustDuration = 0;
    // The meshes are released with the caller's flags while the branches still exist; clearing
    // m_roots afterwards destroys the branches themselves.
    for (SRootBranch& r : m_roots) ReleaseBranch(r.root.get(), static_cast<unsigned long>(flags));
    m_roots.clear();
    m_draw.clear();
    return CBaseGeometryObject::Release(flags);
}

int CDerevo::Load(unsigned long flags) {
    // After a scene load m_draw holds each branch once, so the whole tree is reached without
    // recursion.
    for (SBranch* b : m_draw) b->mesh.Load(flags);
    return 1;
}

int CDerevo::UnLoad(unsigned long flags) {
    for (SBranch* b : m_draw) b->mesh.UnLoad(flags);
    return 1;
}

long CDerevo::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    std::wstring file, none;
    if (!effects::BeginMeshLoad(m_render, properties, sceneFile, nullptr, file, none)) return E_FAIL;
    m_damping = kvrxml::AttrFloat(properties, "KoefSopr", 0.0f);
    // Without this element the ranges stay at zero, and UpdateWind starts no gusts.
    if (const TiXmlElement* v = kvrxml::FirstChildElementUpper(properties, "Veter")) {
        m_interval = ReadRange(v, "MinDTime", "MaxDTime");
        m_duration = ReadRange(v, "MinTimeSila", "MaxTimeSila");
        m_force = ReadRange(v, "MinSila", "MaxSila");
        m_reverse = kvrxml::AttrFloat(v, "ValueReverse", 0.0f);
        m_wind = ReadDir(v);
    }
    if (const TiXmlElement* p = kvrxml::FirstChildElementUpper(properties, "SilaPrit")) {
        m_side = kvrxml::AttrFloat(p, "Value", 0.0f);
        m_sideDir = ReadDir(p);
    }
    const TiXmlElement* korni = kvrxml::FirstChildElementUpper(properties, "Korni");
    for (const TiXmlElement* k = korni ? kvrxml::IterateChildrenElementUpper(korni, "Koren", nullptr) : nullptr; k;
         k = kvrxml::IterateChildrenElementUpper(korni, "Koren", k)) {
        std::wstring model;
        if (!kvrxml::AttrW(k, "NameModel", model)) {
            KVR_LOG_ERROR(L"No find attribute  NameModel");
            continue;
        }
        SRootBranch entry;
        // The root's own transform becomes the parent matrix of its branch, and its translation is
        // the pivot handed to LoadBranch.
        if (m_render->GetMatrixTransform(entry.t, file.c_str(), model.c_str()) < 0) {
            KVR_LOG_ERROR(L"LoadDerevo. Load koren transform file = %s model = %s", file.c_str(), model.c_str());
            continue;
        }
        entry.root = std::make_unique<SBranch>();
        LoadBranch(file, entry.root.get(), k, Translation(entry.t), nullptr, flags);
        // LoadBranch has no return value; an empty mesh is the sign of failure. Moving the entry
        // leaves the branch at its heap address, so pointers to it survive growth of the vector.
        if (!entry.root->mesh.Empty()) m_roots.push_back(std::move(entry));
    }
    UpdateMatrices();
    BuildDrawOrder();
    return 0;
}

// Fills b and its children depth first. When the mesh fails to load, the function returns before
// the child loop, so the whole subtree is left out and the caller drops the empty branch.
void CDerevo::LoadBranch(const std::wstring& file, SBranch* b, const TiXmlElement* element, const Vec3f& pivot,
                         const Mat4f* parent, unsigned long flags) {
    std::wstring model;
    if (!kvrxml::AttrW(element, "NameModel", model)) {
        KVR_LOG_ERROR(L"No find attribute  NameModel");
        return;
    }
    if (m_render->LoadMesh(file.c_str(), b->mesh, model.c_str(), flags, 0) < 0) {
        KVR_LOG_ERROR(L"LoadDerevo. Load model file = %s model = %s", file.c_str(), model.c_str());
        b->mesh.Release();
        return;
    }
    b->name = model;
    b->k = kvrxml::AttrFloat(element, "KoefUprugosti", 1.0f);
    b->s = kvrxml::AttrFloat(element, "SilaUprugosti", 1.0f);
    b->nd = kvrxml::AttrFloat(element, "NapravlDir", 1.0f);
    b->nr = kvrxml::AttrFloat(element, "NapravlRight", 1.0f);
    // Holds the way from this mesh back to its pivot; UpdateBranchMatrix applies the inverse. With
    // the parent mesh at (0, 5, 0) and this one at (1, 7, 0) the offset is (-1, -2, 0), so the
    // branch is placed (1, 2, 0) from its parent.
    const Vec3f offset = pivot - Translation(b->mesh.GetTransform());
    b->o = Mat4f::Translation(offset.x, offset.y, offset.z);
    b->rot = Mat4f::Identity();
    const kvrcore::SAABBox& box = b->mesh.GetBox();
    // The lever is the farthest reach of the box from the origin along the axis: z from -0.5 to 3
    // gives 3.
    b->lz = std::max(kMinLever, std::max(std::fabs(box.Min.z), std::fabs(box.Max.z)));
    b->lx = std::max(kMinLever, std::max(std::fabs(box.Min.x), std::fabs(box.Max.x)));
    const Vec3f childPivot = Translation(b->mesh.GetTransform());
    for (const TiXmlElement* c = kvrxml::IterateChildrenElementUpper(element, "Child", nullptr); c;
         c = kvrxml::IterateChildrenElementUpper(element, "Child", c)) {
        auto child = std::make_unique<SBranch>();
        LoadBranch(file, child.get(), c, childPivot, parent, flags);
        if (!child->mesh.Empty()) b->children.push_back(std::move(child));
    }
}

void CDerevo::UpdateWind(float dt) {
    dt = effects::SaneDt(dt);
    float g = 0.0f;
    // Gusts need a positive maximum for force, interval and duration alike; otherwise g stays 0
    // and only the side force and impulses act.
    if (m_force.max > 0.0f && m_interval.max > 0.0f && m_duration.max > 0.0f) {
        m_gustRemaining -= dt;
        if (m_gustRemaining <= 0.0f)
            m_gustForce = 0.0f;
        else
            g = std::sin(kPi * m_gustRemaining / m_gustDuration) * m_gustForce; // a half sine over the gust
        m_gustTimer += dt;
        // The first gust is due at once, since m_gustNext starts at 0. A new gust replaces one
        // still blowing, and it acts from the next update because g is already computed.
        if (m_gustNext < m_gustTimer) {
            m_gustForce = m_force.Draw();
            m_gustDuration = m_duration.Draw();
            m_gustRemaining = m_gustDuration;
            m_gustNext = m_interval.Draw();
            // m_reverse is a probability: 0.25 turns about one gust in four around, and 1 or more
            // reverses practically all of them.
            if (m_reverse > 0.0f && m_reverse > RandomFloat01()) m_gustForce = -m_gustForce;
            m_gustTimer = 0.0f;
        }
    }
    for (SRootBranch& r : m_roots) UpdateBranch(r.root.get(), dt, 0.0f, m_wind, g);
    // Must follow the loop: UpdateBranch reads the matrices of the last step, and drawing needs
    // the new ones.
    UpdateMatrices();
}

void CDerevo::UpdateBranch(SBranch* b, float dt, float omegaSum, const Vec3f& w, float g) {
    // The rest axes carried into the world by the last matrix, which includes the turns of the
    // parents and of the object.
    const Vec3f wd = b->f.TransformNormal(b->d0);
    const Vec3f wr = b->f.TransformNormal(b->r0);
    float ta = 0.0f, tb = 0.0f;
    if (g != 0.0f) {
        // Wind along the branch's x axis pushes on the z lever, and wind along its z axis on the x
        // lever; nd and nr weight the two torques.
        ta = -g * (b->nd * kvrmath::Dot(wr, w)) * b->lz;
        tb = -g * (b->nr * kvrmath::Dot(wd, w)) * b->lx;
    }
    if (m_side > 0.0f) ta -= b->nd * kvrmath::Dot(wr, m_sideDir) * m_side;
    if (b->impulse > 0.0f) {
        b->remaining -= dt;
        // The end is tested before the division, so a push with a time of 0 ends without using its
        // duration.
        if (b->remaining <= 0.0f) {
            b->impulse = 0.0f;
        } else {
            // With a duration of 2 and 0.5 remaining, the push is at 0.75 of its force.
            const float push = (1.0f - b->remaining / b->duration) * b->impulse; // grows while it lasts
            ta -= b->nd * kvrmath::Dot(wr, b->impulseDir) * push * b->lz;
            tb -= b->nr * kvrmath::Dot(wd, b->impulseDir) * push * b->lx;
        }
    }
    // d starts as (0, 0, 1) and turns about the vertical axis, so the size of d.x is the sine of
    // the turn from rest: 0 at rest, 0.5 at 30 degrees.
    const float s = b->d.x;
    // k acts twice: it scales the spring term and takes its share off the outer torque, so 0.25
    // lets three quarters through and 1 cancels it. Damping counts the branch's own speed plus the
    // summed speeds of its ancestors.
    const float a = (ta + tb) - (b->k * b->s * s + b->k * (ta + tb) + m_damping * b->lz * b->omega +
                                 m_damping * b->lz * omegaSum);
    const float dOmega = a * dt;
    // The angle uses the speed already changed in this step, which keeps a swinging spring
    // steadier than the old speed would.
    const float phi = dt * (b->omega + dOmega);
    const Mat4f rot = Mat4f::RotationY(-phi); // the branch turns by -phi
    b->d = rot.TransformNormal(b->d);
    b->r = rot.TransformNormal(b->r);
    b->rot = b->rot * rot;
    b->omega += dOmega;
    // Passes on the updated speed, so parents have to be stepped before their children.
    for (auto& c : b->children) UpdateBranch(c.get(), dt, omegaSum + b->omega, w, g);
}

void CDerevo::UpdateMatrices() {
    for (SRootBranch& r : m_roots) UpdateBranchMatrix(r.root.get(), r.t);
}

void CDerevo::UpdateBranchMatrix(SBranch* b, const Mat4f& parent) {
    Mat4f inverse;
    if (!b->o.Inverse(inverse)) inverse = Mat4f::Identity();
    // The branch turns about its own origin, is moved to its place relative to the parent, then
    // follows the parent.
    const Mat4f l = b->rot * inverse * parent;
    b->f = l * m_temp;
    // Children receive l rather than f; otherwise m_temp would be applied again at each level.
    for (auto& c : b->children) UpdateBranchMatrix(c.get(), l);
}

void CDerevo::CollectBranchNames(SBranch* b, std::vector<std::wstring>& names) {
    names.push_back(b->mesh.GetNameModel());
    for (auto& c : b->children) CollectBranchNames(c.get(), names);
}

void CDerevo::ReleaseBranch(SBranch* b, unsigned long flags) {
    if (!b) return;
    b->mesh.Release(flags);
    for (auto& c : b->children) ReleaseBranch(c.get(), flags);
}

// Searches depth first, a root before its children, so among equal names the first one in that
// order wins.
CDerevo::SBranch* CDerevo::FindBranch(const std::wstring& name) {
    for (SRootBranch& r : m_roots) {
        if (r.root->name == name) return r.root.get();
        if (SBranch* b = FindChildBranch(name, r.root.get())) return b;
    }
    return nullptr;
}

CDerevo::SBranch* CDerevo::FindChildBranch(const std::wstring& name, SBranch* branch) {
    for (auto& c : branch->children) {
        if (c->name == name) return c.get();
        if (SBranch* b = FindChildBranch(name, c.get())) return b;
    }
    return nullptr;
}

void CDerevo::BuildDrawOrder() {
    m_draw.clear();
    for (SRootBranch& r : m_roots) InsertDrawOrder(r.root.get());
}

// Keeps the list in ascending order of world height, with equal heights in tree order: 0, 3, 3, 1
// becomes 0, 1, 3, 3. The matrices must be current when this runs.
void CDerevo::InsertDrawOrder(SBranch* b) {
    auto at = m_draw.begin();
    while (at != m_draw.end() && !((*at)->f.m[13] > b->f.m[13])) ++at;
    m_draw.insert(at, b);
    for (auto& c : b->children) InsertDrawOrder(c.get());
}

void CDerevo::SetBranchAlpha(SBranch* b, float alpha) {
    b->mesh.SetAlphaAll(alpha);
    for (auto& c : b->children) SetBranchAlpha(c.get(), alpha);
}

void CDerevo::GetModelNames(std::vector<std::wstring>& names) {
    for (SRootBranch& r : m_roots) CollectBranchNames(r.root.get(), names);
}

kvrgame::Mat4f CDerevo::GetBranchMatrix(const std::wstring& name) {
    SBranch* b = FindBranch(name);
    return b ? b->f : Mat4f::Identity();
}

// A new push replaces a running one. UpdateBranch acts only on a force above zero, so the way of
// the push belongs in the direction. The returned branch stays owned by the tree and is gone after
// Release or another scene load.
CDerevo::SBranch* CDerevo::PushBranch(const std::wstring& name, const Vec3f& direction, float force, float time) {
    SBranch* b = FindBranch(name);
    if (!b) return nullptr;
    b->impulseDir = direction;
    b->impulse = force;
    b->duration = time;
    b->remaining = time;
    return b;
}

long CDerevo::Render() {
    if (!m_render) return 0;
    for (SBranch* b : m_draw) {
        m_render->SetTransform(kvrcore::TS_WORLD, b->f);
        m_render->RenderMesh(b->mesh, 0, 1);
    }
    return 0;
}

long CDerevo::Update(float dt, kvrgame::CMouseCursor*) {
    UpdateWind(dt);
    return 0;
}

void CDerevo::SetAlpha(float alpha) {
    for (SRootBranch& r : m_roots) SetBranchAlpha(r.root.get(), alpha);
}

float CDerevo::GetAlpha() {
    return 1.0f;
}

void CDerevo::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    // The branch matrices contain m_temp, so they are rebuilt after the base call has run.
    UpdateMatrices();
}
