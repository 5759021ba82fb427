#pragma once
// Short-lived glints that pop up at random points of a point model, swell and fade within a fixed lifetime,
// drawn together as textured quads in the x-z plane from one vertex buffer; the texture is a model's.
#include <memory>
#include <vector>

#include <tinyxml.h>

#include "KVRCore/MeshPoint.h"
#include "KVRCore/Texture.h"
#include "KVRCore/VertexBuffer.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/StaticObject3D.h"

class CROBliki : public kvrgame::CBaseGeometryObject {
public:
    struct SGlint {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float age = 0.0f;
    };
    static constexpr int kVertexSize = 24;
    static constexpr int kQuadBytes = 6 * kVertexSize;
    // More glints than this at once is absurd data; the pool is cut.
    static constexpr int kMaxCapacity = 1 << 16;

    explicit CROBliki(kvrgame::CGameCore* core);
    ~CROBliki() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override { m_objAlpha = alpha; }
    void UpdateTempMatrix() override;

    int GetCapacity() const { return m_capacity; }
    int GetLiveCount() const { return m_live; }
    const SGlint& GetGlint(int i) const { return m_pool[static_cast<size_t>(i)]; }
    float GetSpawnInterval() const;
    float GetAccumulator() const { return m_accumulator; }
    float GetHalfExtent() const { return m_halfExtent; }
    const kvrcore::CVertexBuffer& GetBuffer() const { return m_buffer; }
    kvrgame::CStaticObject3D* GetModel() const { return m_model; }

private:
    void Refill();

    kvrgame::CStaticObject3D* m_model = nullptr;
    std::unique_ptr<kvrcore::CMeshPoint> m_points;
    int m_capacity = 10;
    std::vector<SGlint> m_pool;
    int m_live = 0;
    kvrcore::CVertexBuffer m_buffer;
    bool m_bufferMade = false;
    kvrcore::CTexture m_texture;
    int m_declaration = -1;
    int m_seting = -1;
    float m_halfExtent = 0.0f;
    float m_maxY = 0.0f, m_minY = 0.0f;
    float m_accumulator = 0.0f;
    bool m_warnedInterval = false;
    float m_lifeTime = 0.3f;
    float m_procentVisible = 0.5f;
    float m_peakAlpha = 0.25f;
    float m_minScale = 1.0f, m_maxScale = 1.0f;
    float m_objAlpha = 1.0f;
};
