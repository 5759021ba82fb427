#pragma once
// Drifting clouds over a region of the scene: each cloud is a group of textured quads scattered over a
// rectangle; clouds are born inside an emitter area (a scene model, only measured), drift with the wind, may
// turn their quads and are removed once they have left the area. All quads live in one vertex buffer, in cloud
// order, and each cloud draws with its own matrix.
#include <cstdint>
#include <vector>

#include "Interface/ScreenRect.h"
#include "KVRCore/Texture.h"
#include "KVRCore/VertexBuffer.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Objects/MeshLoad.h"

namespace kvrcore {
class CRenderSystem;
}

class COblaka : public kvrgame::CBaseGeometryObject {
public:
    using Vec3f = kvrgame::Vec3f;
    using Mat4f = kvrgame::Mat4f;

    struct SCloudParticle {
        Vec3f position, r, u;
        float scaleX = 1, scaleY = 1, spin = 0, alpha = 0, frame = 0;
    };
    struct SCloud {
        bool spinning = false;
        std::vector<SCloudParticle> particles;
        Vec3f position, velocity;
        Mat4f draw = Mat4f::Identity();
        Mat4f base = Mat4f::Identity();
        Vec3f boxMin, boxMax;
    };
    using SRange = effects::SRandomRange;

    explicit COblaka(kvrgame::CGameCore* core);
    ~COblaka() override;

    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void SetAlpha(float alpha) override;
    float GetAlpha() override;
    void UpdateTempMatrix() override;

    // 0 once the cloud has left the emitter area, else 1 (E_FAIL after a failed lock).
    virtual int UpdateCloud(SCloud& cloud, float dt, int firstVertex, int rewrite);
    // 1, 0 when the cloud got no particles, E_FAIL after a failed lock.
    virtual int SpawnCloud(SCloud& cloud, int firstVertex);
    virtual void SpawnInitialClouds();

    const std::vector<SCloud>& GetClouds() const { return m_clouds; }
    const kvrcore::CVertexBuffer& GetVertexBuffer() const { return m_buffer; }
    const SScreenRect& GetEmitterRect() const { return m_emitter; }
    float GetSpawnTimer() const { return m_timer; }
    float GetNextSpawn() const { return m_next; }
    int GetMaxClouds() const { return m_maxClouds; }

private:
    bool LockBuffer();
    void WriteParticle(const SCloudParticle& p, int vertex, bool positionsOnly);
    void AddCloud(SCloud& cloud, const Vec3f& spawn);

    kvrcore::CRenderSystem* m_render = nullptr;
    int m_declaration = -1;
    int m_seting = -1;
    kvrcore::CTexture m_texture;
    kvrcore::CVertexBuffer m_buffer;
    void* m_locked = nullptr;
    std::vector<SCloud> m_clouds;
    float m_timer = 0, m_next = 0;
    float m_objectAlpha = 1;

    Vec3f m_emitterPos;
    SScreenRect m_emitter;
    int m_maxClouds = 0, m_beginClouds = 0;
    SRange m_interval;
    int m_frames = 0;
    float m_frameWidth = 0;
    SRange m_wind;
    Vec3f m_windDir;
    SScreenRect m_cloudRect;
    int m_maxParts = 0;
    SScreenRect m_partRect;
    SRange m_alpha, m_spin, m_scaleX, m_scaleY;
    float m_begRotate = 0;
};
