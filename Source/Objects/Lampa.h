#pragma once
// The glow of a lamp, candle or window switching between a lit and a dark level at random or fixed
// intervals, at once (with an optional short fade) or through a timed ramp; only the mesh's alpha changes.
#include <tinyxml.h>

#include "KVRCore/Mesh.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}

class CLampa : public kvrgame::CBaseGeometryObject {
public:
    enum EPhase { PHASE_DARK = 0, PHASE_BRIGHTENING = 1, PHASE_LIT = 2, PHASE_DIMMING = 3 };
    // A frame runs through at most this many phases; the rest of its time is dropped.
    static constexpr int kMaxPhaseChanges = 1000;

    explicit CLampa(kvrgame::CGameCore* core);
    ~CLampa() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() override { return m_objAlpha; }
    void SetRender2D(int render2D) override;

    int GetPhase() const { return m_phase; }
    float GetLevel() const { return m_level; }
    float GetDuration() const { return m_duration; }
    float GetTimer() const { return m_timer; }
    float GetFadeIn() const { return m_fadeIn; }
    int GetRender2D() const { return m_flag2D; }
    int GetPhaseChanges() const { return m_phaseChanges; }
    const kvrcore::CMesh& GetMesh() const { return m_mesh; }

private:
    void ResetSettings();
    float LitDraw() const;
    float DarkDraw() const;
    float LitLength() const;
    float DarkLength() const;
    void EndPhase();
    void ApplyLevel();

    kvrcore::CRenderSystem* m_render = nullptr;
    kvrcore::CMesh m_mesh;
    int m_flag2D = 0;
    int m_tVisible = 0;
    float m_timeVis = 0.0f, m_timeUnVis = 0.0f;
    int m_randTVis = 0, m_randTUnVis = 0;
    float m_minAlpha = 0.0f, m_maxAlpha = 0.0f;
    int m_randAlphaV = 0, m_randAlphaUnV = 0;
    float m_minTimeVis = 0.0f, m_maxTimeVis = 0.0f;
    float m_minTimeUnVis = 0.0f, m_maxTimeUnVis = 0.0f;
    float m_timeAddAlpha = 0.0f, m_timeSubAlpha = 0.0f;
    bool m_randLitRamp = false, m_randDarkRamp = false;

    int m_phase = PHASE_DARK;
    float m_duration = 0.0f, m_timer = 0.0f;
    float m_level = 0.0f, m_from = 0.0f, m_to = 0.0f;
    float m_fadeIn = 0.0f, m_fadeOut = 0.0f;
    float m_fadeInTimer = 0.0f, m_fadeOutTimer = 0.0f;
    float m_objAlpha = 1.0f;
    int m_phaseChanges = 0;
    bool m_warnedPeriod = false;
};
