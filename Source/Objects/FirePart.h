#pragma once
// A fire of particles: rising flame quads, a soft glow over them and, optionally, a procedural fire texture
// between the two. Also the drifting value that a close-up region uses for a flickering alpha.
#include <cstdint>
#include <memory>
#include <string>

#include "KVRGame/BaseGeometryObject.h"
#include "Objects/Points.h"

class CFire;

class CFirePart : public kvrgame::CBaseGeometryObject {
public:
    // Emission settings of one particle buffer.
    struct SGroup {
        std::wstring texture;
        float dx, dz, dvx, dvz, dtime;
    };
    // An update emits at most this many particles of one buffer; the rest of the gathered time is dropped.
    static constexpr int kMaxEmitPerUpdate = 256;

    explicit CFirePart(kvrgame::CGameCore* core);
    ~CFirePart() override;

    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    // The curves of the flame and the glow (t the age fraction).
    static float FlameSize(float t);
    static uint32_t FlameColor(float t);
    static int32_t FlameFrame(float t);
    static float OverlaySize(float t);
    static uint32_t OverlayColor(float t);

    // The values all particle fires share: the scale the size curves read and the two emission accumulators.
    static float GetSharedScale();
    static float GetFlameAccumulator();
    static float GetOverlayAccumulator();
    static void ResetShared();

    CFire* GetFire() const { return m_fire.get(); }
    PointsSystem* GetFlames() const { return m_flames.get(); }
    PointsSystem* GetOverlay() const { return m_overlay.get(); }
    const kvrgame::Vec3f& GetBasePoint() const { return m_base; }
    const SGroup& GetFlameGroup() const { return m_flameGroup; }
    const SGroup& GetOverlayGroup() const { return m_overlayGroup; }

private:
    void Emit(PointsSystem& buffer, const SGroup& group, float zShift);
    void EmitGroup(PointsSystem* buffer, const SGroup& group, float& accumulator, float zShift);

    kvrgame::CGameCore* m_core = nullptr;
    std::unique_ptr<CFire> m_fire;
    std::unique_ptr<PointsSystem> m_flames;
    std::unique_ptr<PointsSystem> m_overlay;
    SPointsSystemDesc m_flameDesc;
    float m_gravity[3] = {0.0f, 0.0f, 20.0f};
    float m_drag = 0.01f;
    SGroup m_flameGroup{L"FX_part_fire_x32_2.tga", 20, 10, 5, 20, 0.1f};
    SGroup m_overlayGroup{L"spot_part.tga", 12, 0, 20, 50, 0.15f};
    kvrgame::Vec3f m_base{0, 0, 0};
    float m_scale = 1.0f;
};

// A value that glides linearly to random targets at random speeds.
class CRandomDrift {
public:
    CRandomDrift() = default;
    void Update(float dt);
    void SetRange(float minValue, float valueRange, float minDuration, float durationRange);
    float GetValue() const { return value; }

    float phase = 0.0f;
    float duration = 1.0f;
    float value = 0.0f;
    float from = 0.0f;
    float to = 1.0f;
    float minValue = 0.2f;
    float minDuration = 0.05f;
    float valueRange = 0.5f;
    float durationRange = 0.13f;
};

// The drift of the close-up region's flicker (reset for tests by assigning CRandomDrift ()).
extern CRandomDrift g_regionDrift;
