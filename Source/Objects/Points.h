#pragma once
// A small particle system of its own: every particle a textured, coloured quad, all of them written into one
// vertex buffer (six vertices of "XYZDiffuseTex1" each) and drawn with one call. Code creates it, fills an
// SPointsSystemDesc, calls Init, adds particles with AddPoint and drives it as an engine object.
#include <cstdint>
#include <memory>
#include <vector>

#include "KVRCore/Texture.h"
#include "KVRCore/VertexBuffer.h"
#include "KVRGame/BaseGeometryObject.h"

struct SPointsSystemDesc {
    wchar_t texture[100] = {};
    int32_t maxPoints = 10;
    float lifeTime = 1.0f; // > 0 particles die; < 0 the age loops from 0 to lifeTime; 0 the age stands
    float gravity[3] = {0.0f, 0.0f, 0.0f};
    float drag = 0.0f; // quadratic; 0 or less: none
    int32_t frameCount = 1;
    // Curves of the age fraction (age / lifetime); null: not used.
    float (*sizeFunc)(float) = nullptr;
    float (*widthFunc)(float) = nullptr;
    float (*heightFunc)(float) = nullptr;
    uint32_t (*colorFunc)(float) = nullptr;
    int32_t (*frameFunc)(float) = nullptr;
};

class PointsSystem : public kvrgame::CBaseGeometryObject {
public:
    using Mat4f = kvrgame::Mat4f;
    static constexpr int kVerticesPerPoint = 6;
    static constexpr unsigned kVertexBytes = 24;

    struct SVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    static_assert(sizeof(SVertex) == kVertexBytes);

    struct SPoint {
        float pos[3] = {0, 0, 0};
        float axis[3] = {0, 0, 0};
        float vel[3] = {0, 0, 0};
        float spin = 0.0f;
        float age = 0.0f;
        float size = 5.0f;
        float width = -5.0f;
        float height = -5.0f;
        uint32_t color = 0x55FFFFFF;
        float lifetime = 1.0f;
    };

    PointsSystem();
    // A colour channel of 0..1 as a byte: 255 at 1 or more, 0 at 0 or less (or NaN), else trunc(v x 255 + 0.5).
    static uint8_t AlphaByte(float value);
    ~PointsSystem() override;

    // 1 on success; 0 after a logged failure (the caller deletes the system).
    int Init(const SPointsSystemDesc& desc);
    // Appends a particle (nothing when full).
    void AddPoint(float x, float y, float z, float vx, float vy, float vz, float age, float spin);
    void UpdatePoints(float dt);
    void FillVertexBuffer();
    // Swaps the entry with the last live one and drops it; answers the count from before.
    int RemovePoint(int index);
    void Clear();

    using kvrgame::CBaseGeometryObject::Load;
    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    void SetAlpha(float alpha) override;
    using kvrgame::CBaseGeometryObject::SetWorldMatrix3D;
    void SetWorldMatrix3D(const Mat4f& m) override;

    // The render setting used instead of "MT_PARTICLE" (the particle fire's glow).
    void SetRenderSeting(int id) { m_seting = id; }
    int GetRenderSeting() const { return m_seting; }
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    SPoint& GetPoint(int index) { return m_points[static_cast<size_t>(index)]; }
    const kvrcore::CVertexBuffer& GetVertexBuffer() const { return m_buffer; }

private:
    std::vector<SPoint> m_points; // the first m_count are alive
    int m_count = 0;
    int m_capacity = 0;
    float m_lifeTime = 0.0f;
    float m_gravity[3] = {0, 0, 0};
    float m_drag = 0.0f;
    int m_frameCount = 1;
    float (*m_sizeFunc)(float) = nullptr;
    float (*m_widthFunc)(float) = nullptr;
    float (*m_heightFunc)(float) = nullptr;
    uint32_t (*m_colorFunc)(float) = nullptr;
    int32_t (*m_frameFunc)(float) = nullptr;
    kvrcore::CTexture m_texture;
    kvrcore::CVertexBuffer m_buffer;
    int m_declaration = -1;
    int m_seting = -1;
    Mat4f m_world = Mat4f::Identity();
    float m_objectAlpha = 1.0f;
};
