/*
 * Moves particles on the CPU and turns each live one into a textured quad in a single vertex
 * buffer. Init loads the texture, looks up the declaration and render setting and makes the
 * buffer; until it gets that far there are no records and AddPoint stores nothing. Update moves
 * and ages the particles in UpdatePoints, which ends by rewriting the quads in FillVertexBuffer,
 * and Render draws them. All of this relies on the live particles filling the first m_count
 * records.
 */
#include "Objects/Points.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/RenderTypes.h"
#include "KVRGame/Camera.h"

namespace {

// Side signs (across, along) and texture coordinates of a particle's six corners.
struct SCorner {
    float across, along, u, v;
};
// Two triangles: corners 0 and 5 are the same point, and so are 2 and 3.
constexpr SCorner kCorners[PointsSystem::kVerticesPerPoint] = {
    {1, 1, 0, 0}, {1, -1, 0, 1}, {-1, -1, 1, 1}, {-1, -1, 1, 1}, {-1, 1, 1, 0}, {1, 1, 0, 0},
};

constexpr unsigned kFvfXyzDiffuseTex1 = 0x142;
constexpr uint32_t kInitColor = 0x88888888;

} // namespace

uint8_t PointsSystem::AlphaByte(float value) {
    if (value >= 1.0f) return 255;
    // The negated test is also true for NaN, which therefore never reaches the cast.
    if (!(value > 0.0f)) return 0;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

PointsSystem::PointsSystem() : kvrgame::CBaseGeometryObject(nullptr, 0) {}

PointsSystem::~PointsSystem() {
    Clear();
}

int PointsSystem::Init(const SPointsSystemDesc& desc) {
    Clear();
    m_capacity = desc.maxPoints > 0 ? desc.maxPoints : 0;
    m_count = 0;
    m_lifeTime = desc.lifeTime;
    std::memcpy(m_gravity, desc.gravity, sizeof m_gravity);
    m_drag = desc.drag;
    // FillVertexBuffer divides by this, so it is held at 1 or more.
    m_frameCount = desc.frameCount < 1 ? 1 : desc.frameCount;
    m_sizeFunc = desc.sizeFunc;
    m_widthFunc = desc.widthFunc;
    m_heightFunc = desc.heightFunc;
    m_colorFunc = desc.colorFunc;
    m_frameFunc = desc.frameFunc;
    kvrcore::CRenderSystem* render = g_renderSystem;
    wchar_t texture[100];
    // The whole array is copied and its last character forced to 0, so a name without a terminator
    // still ends.
    std::wmemcpy(texture, desc.texture, 100);
    texture[99] = 0;
    if (!render || render->LoadTexture(texture, m_texture, true, false) < 0) {
        KVR_LOG_ERROR(L"No find texture for PointsSystem");
        return 0;
    }
    m_declaration = render->GetDeclarationID(L"XYZDiffuseTex1");
    if (m_declaration == -1) {
        KVR_LOG_ERROR(L"No find declaration XYZDiffuseTex1");
        return 0;
    }
    m_seting = render->GetRenderSetingID(L"MT_PARTICLE");
    if (m_seting == -1) {
        KVR_LOG_ERROR(L"No find render seting MT_PARTICLE");
        return 0;
    }
    // The records are allocated once the buffer exists, so an absurd capacity (which the engine refuses; a
    // size past 32 bits is asked as 0) allocates nothing.
    const uint64_t bytes = static_cast<uint64_t>(m_capacity) * kVerticesPerPoint * kVertexBytes;
    const unsigned length = bytes > UINT32_MAX ? 0u : static_cast<unsigned>(bytes);
    if (render->CreateVertexBuffer(length, kVertexBytes, 0, kFvfXyzDiffuseTex1, kvrcore::POOL_MANAGED, m_buffer) <
        0) {
        KVR_LOG_ERROR(L"reate vertex buffer for particle.");
        m_capacity = 0;
        return 0;
    }
    m_points.assign(static_cast<size_t>(m_capacity), SPoint{});
    for (SPoint& p : m_points) p.size = p.width = p.height = 0.0f;
    const unsigned vertices = static_cast<unsigned>(m_capacity) * kVerticesPerPoint;
    void* data = nullptr;
    if (m_buffer.Lock(0, 0, &data) < 0 || !data) {
        KVR_LOG_ERROR(L"Lock vertex buffer particle.");
        return 1;
    }
    auto* v = static_cast<SVertex*>(data);
    // The texture coordinates are written for all the quads here. FillVertexBuffer never touches
    // v, and changes u only when there is a frame curve.
    for (unsigned i = 0; i < vertices; ++i) {
        const SCorner& c = kCorners[i % kVerticesPerPoint];
        v[i] = {0.0f, 0.0f, 0.0f, kInitColor, c.u, c.v};
    }
    if (m_buffer.Unlock() < 0) KVR_LOG_ERROR(L"Unlock vertex buffer particle.");
    return 1;
}

void PointsSystem::AddPoint(float x, float y, float z, float vx, float vy, float vz, float age, float spin) {
    if (m_count >= static_cast<int>(m_points.size())) return; // full, or Init failed
    SPoint& p = m_points[static_cast<size_t>(m_count++)];
    // Resets the whole record, since a slot freed by RemovePoint still holds old data. Width and
    // height go back to -5, which makes FillVertexBuffer use the size of 5 instead.
    p = SPoint{};
    p.pos[0] = x;
    p.pos[1] = y;
    p.pos[2] = z;
    p.axis[0] = 0.0f;
    p.axis[1] = 0.0f;
    p.axis[2] = 1.0f;
    p.vel[0] = vx;
    p.vel[1] = vy;
    p.vel[2] = vz;
    p.spin = spin;
    p.age = age;
    p.lifetime = m_lifeTime;
}

// The order of the particles is not kept: the last live one takes over this index. An index out of
// range changes nothing.
int PointsSystem::RemovePoint(int index) {
    const int before = m_count;
    if (index < 0 || index >= m_count) return before;
    std::swap(m_points[static_cast<size_t>(index)], m_points[static_cast<size_t>(m_count - 1)]);
    --m_count;
    return before;
}

void PointsSystem::UpdatePoints(float dt) {
    if (m_count == 0) return;
    // A NaN or infinite step would stay in the positions and velocities for good.
    if (!std::isfinite(dt)) dt = 0.0f;
    // Runs backward because RemovePoint(i) moves the last live particle into slot i. That one has
    // already been stepped in this pass, so none is skipped or stepped twice.
    for (int i = m_count - 1; i >= 0; --i) {
        SPoint& p = m_points[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) p.vel[k] += m_gravity[k] * dt;
        if (m_drag > 0.0f) {
            // The speed is taken once, before any component changes, so all three shrink by the
            // same factor. Speed 10, drag 0.1 and dt 0.1 give a factor of 0.9, hence speed 9.
            const float s = std::sqrt(p.vel[0] * p.vel[0] + p.vel[1] * p.vel[1] + p.vel[2] * p.vel[2]);
            for (float& c : p.vel) c -= c * m_drag * s * dt;
        }
        for (int k = 0; k < 3; ++k) p.pos[k] += p.vel[k] * dt;
        if (std::fabs(p.spin) > 0.00001f) {
            const float a = p.spin * dt;
            const float c = std::cos(a), s = std::sin(a);
            // Turns the axis about Y; both old values are needed for both results, hence the
            // copies. A quarter turn takes (0, 0, 1) to (1, 0, 0).
            const float x = p.axis[0], z = p.axis[2];
            p.axis[0] = c * x + s * z;
            p.axis[2] = -s * x + c * z;
        }
        // The sign of m_lifeTime picks the mode, while the limit is the particle's own lifetime.
        // With -2 the age falls from 0 to -2 and restarts at 0; at -0.5 the fraction is -0.5 / -2
        // = 0.25, so curves still run from 0 to 1.
        if (m_lifeTime > 0.0f) {
            p.age += dt;
            if (p.lifetime < p.age) RemovePoint(i);
        } else if (m_lifeTime < 0.0f) {
            p.age -= dt;
            if (p.lifetime > p.age) p.age = 0.0f;
        }
    }
    FillVertexBuffer();
}

void PointsSystem::FillVertexBuffer() {
    if (m_count == 0) return;
    void* data = nullptr;
    if (m_buffer.Lock(0, 0, &data) < 0 || !data) {
        KVR_LOG_ERROR(L"Lock vertex buffer particle.");
        return;
    }
    auto* v = static_cast<SVertex*>(data);
    for (int i = 0; i < m_count; ++i) {
        const SPoint& p = m_points[static_cast<size_t>(i)];
        // A lifetime of 0 stands at the start of every curve.
        const float f = p.lifetime != 0.0f ? p.age / p.lifetime : 0.0f;
        float w, h;
        // The width and height curves win over the size curve, which wins over the record's own
        // values. The results are half extents: a width of 5 makes a quad 10 across.
        if (m_sizeFunc) {
            w = h = m_sizeFunc(f);
        } else {
            w = p.width > 0.0f ? p.width : p.size;
            h = p.height > 0.0f ? p.height : p.size;
        }
        if (m_widthFunc) w = m_widthFunc(f);
        if (m_heightFunc) h = m_heightFunc(f);
        uint32_t color = m_colorFunc ? m_colorFunc(f) : p.color;
        // The object's alpha scales the particle's: 0x80 at an object alpha of 0.5 becomes 64.
        const float alpha = static_cast<float>(color >> 24) / 255.0f * m_objectAlpha;
        color = (color & 0x00FFFFFFu) | (static_cast<uint32_t>(AlphaByte(alpha)) << 24);
        SVertex* q = v + static_cast<size_t>(i) * kVerticesPerPoint;
        if (m_frameFunc) {
            const int k = m_frameFunc(f);
            // Frames lie side by side in the texture and count from 0: frame 1 of 4 spans u from
            // 0.25 to 0.5. Corners 0, 1 and 5 form the u0 edge.
            const float u1 = static_cast<float>(k + 1) / static_cast<float>(m_frameCount);
            const float u0 = u1 - 1.0f / static_cast<float>(m_frameCount);
            q[0].u = q[1].u = q[5].u = u0;
            q[2].u = q[3].u = q[4].u = u1;
        }
        const float nx = p.axis[0], ny = p.axis[1], nz = p.axis[2];
        // The across direction is the axis turned a quarter within the XZ plane, so an axis of (0,
        // 0, 1) gives (-1, 0, 0). It has no y part.
        const float rx = -nz, rz = nx;
        for (int c = 0; c < kVerticesPerPoint; ++c) {
            const float a = kCorners[c].across * w, b = kCorners[c].along * h;
            q[c].x = p.pos[0] + a * rx + b * nx;
            q[c].y = p.pos[1] + b * ny;
            q[c].z = p.pos[2] + a * rz + b * nz;
            q[c].color = color;
        }
    }
    if (m_buffer.Unlock() < 0) KVR_LOG_ERROR(L"Unlock vertex buffer particle.");
}

void PointsSystem::Clear() {
    m_points.clear();
    m_points.shrink_to_fit();
    m_count = 0;
    m_capacity = 0;
    m_buffer.Release(0);
    m_texture.Release(1);
}

// Nothing to do: Init acquires the resources and they stay until Clear.
int PointsSystem::Load(unsigned long) {
    return 1;
}

int PointsSystem::UnLoad(unsigned long) {
    return 1;
}

long PointsSystem::Render() {
    if (m_count == 0) return 0;
    kvrcore::CRenderSystem* render = g_renderSystem;
    if (!render) return 0;
    // The quads hold positions relative to the object, so the world matrix is applied only at
    // drawing.
    render->SetTransform(kvrcore::TS_WORLD, m_world);
    render->BindDeclaration(m_declaration);
    render->BindRenderSeting(m_seting, 1, 0);
    render->SetVertexBuffer(0, m_buffer, 0);
    render->SetRenderState(kvrcore::RS_SPECULARENABLE, 0);
    render->BindTexture(0, m_texture);
    if (render->DrawPrimitive(kvrcore::PT_TRIANGLELIST, 0, 2u * static_cast<unsigned>(m_count)) < 0)
        KVR_LOG_ERROR(L"Render particle.");
    // These matrices and states are set after the draw, so they affect what is drawn next and not
    // the particles.
    if (g_camera) {
        render->SetTransform(kvrcore::TS_VIEW, g_camera->GetViewMatrix());
        render->SetTransform(kvrcore::TS_PROJECTION, g_camera->GetProjectionMatrix(1));
    }
    render->SetRenderState(kvrcore::RS_LIGHTING, 1);
    render->SetRenderState(kvrcore::RS_SRCBLEND, 5);
    render->SetRenderState(kvrcore::RS_DESTBLEND, 6);
    return 0;
}

long PointsSystem::Update(float dt, kvrgame::CMouseCursor*) {
    UpdatePoints(dt);
    return 0;
}

// The value is baked into the vertex colours, so it shows only after the next FillVertexBuffer.
void PointsSystem::SetAlpha(float alpha) {
    m_objectAlpha = alpha;
}

void PointsSystem::SetWorldMatrix3D(const Mat4f& m) {
    m_world = m;
}
