#pragma once
// Sparkles at the points of a point model: one small glint mesh drawn at every point, each glint living its
// own cycle (a delay, a growing Begin, a steady Center, a fading End) with random scale, alpha, time and spin.
#include <vector>

#include <tinyxml.h>

#include "KVRCore/Mesh.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}

class CBlesk : public kvrgame::CBaseGeometryObject {
public:
    using Mat4f = kvrgame::Mat4f;
    enum EState {
        STATE_START = 0,
        STATE_DELAY = 1,
        STATE_BEGIN = 2,
        STATE_BEGIN_TAIL = 3,
        STATE_CENTER = 4,
        STATE_END_START = 5,
        STATE_END = 6
    };
    struct SGlint {
        int state = STATE_START;
        Mat4f placement = Mat4f::Identity();
        Mat4f world = Mat4f::Identity();
        Mat4f turn = Mat4f::Identity();
        float timer = 0.0f;
        float alpha = 0.0f;
        float alphaFrom = 0.0f, alphaTo = 0.0f;
        float duration = 0.0f;
        float spinFrom = 0.0f, spinTo = 0.0f;
        float scaleFrom = 0.0f, scaleTo = 0.0f;
        float scale = 0.0f;
        float spin = 0.0f;
        float angle = 0.0f;
    };
    // A range of the file; random when its maximum ended up above its minimum.
    struct SRange {
        float min = 0.0f, max = 0.0f;
        bool random = false;
        float Draw() const;
        void Fix() { random = max > min; }
    };

    explicit CBlesk(kvrgame::CGameCore* core);
    ~CBlesk() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override { m_objAlpha = alpha; }
    float GetAlpha() override { return m_objAlpha; }
    void UpdateTempMatrix() override;

    // The glint mesh, for callers that give it a render setting of their own.
    kvrcore::CMesh& GetMesh() { return m_mesh; }
    const std::vector<SGlint>& GetGlints() const { return m_glints; }
    const SRange& GetScaleRange() const { return m_scale; }
    const SRange& GetAlphaRange() const { return m_alphaRange; }
    const SRange& GetDelayRange() const { return m_delay; }
    float GetBaseScale() const { return m_baseScale; }
    float GetBaseAlpha() const { return m_baseAlpha; }

private:
    void ResetSettings();
    bool ReadSettings(const TiXmlElement* properties);
    void Step(SGlint& g, float dt);
    void Turn(SGlint& g) const;

    kvrcore::CRenderSystem* m_render = nullptr;
    kvrcore::CMesh m_mesh;
    std::vector<SGlint> m_glints;
    float m_baseScale = 0.1f;
    SRange m_scale;
    float m_baseAlpha = 0.0f;
    SRange m_alphaRange;
    SRange m_delay;
    int m_beginScale = 1;
    SRange m_beginTime, m_beginSpeed;
    SRange m_centerTime, m_centerSpeed;
    int m_endScale = 0;
    SRange m_endTime, m_endSpeed;
    float m_objAlpha = 1.0f;
};
