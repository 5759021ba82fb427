/*
 * Declares a stream whose look depends on a state, three factors and a list of texture layers.
 * SetState and Stop steer the cycle from outside, and Update carries it on with time. The draw
 * matrix and material are derived data, rebuilt from the kept placement and the factors.
 */
#pragma once
// A stream of water: one scene mesh whose texture scrolls along it in layers, with a life cycle (grow, flow,
// full, shrink, off) that actions drive.
#include <vector>

#include "KVRCore/Mesh.h"
#include "KVRCore/RenderTypes.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrcore {
class CRenderSystem;
}

class CStruya : public kvrgame::CBaseGeometryObject {
public:
    // The order matters: loading accepts the range from STATE_OFF to STATE_FULL, which leaves out
    // STATE_SHRINK.
    enum EState { STATE_OFF = -1, STATE_GROW = 0, STATE_FLOW = 1, STATE_FULL = 2, STATE_SHRINK = 3 };

    struct SStruyaLayer {
        float offset = 0.0f;
        float speed = 0.0f;
        // Must change together with offset, as Render reads just the matrix.
        kvrgame::Mat4f texture = kvrgame::Mat4f::Identity(); // row 2, column 1: the v offset
    };

    explicit CStruya(kvrgame::CGameCore* core);
    ~CStruya() override;

    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    // keep 0 switches off at once; otherwise the stream ends its cycle.
    void Stop(int keep) override;
    void UpdateTempMatrix() override;

    // Without immediate, a running stream keeps its size and a shrinking one can turn back to
    // growing.
    virtual void SetState(int value, int state, int immediate);
    virtual bool IsOff();

    int GetState() const { return m_state; }
    int GetValue() const { return m_value; }
    float GetLength() const { return m_length; }
    float GetWidth() const { return m_width; }
    float GetAlphaFactor() const { return m_alphaFactor; }
    float GetHoldTimer() const { return m_holdTimer; }
    const std::vector<SStruyaLayer>& GetLayers() const { return m_layers; }
    const kvrgame::Mat4f& GetDrawMatrix() const { return m_draw; }
    const kvrcore::CMesh& GetMesh() const { return m_mesh; }

private:
    void Refresh();

    kvrcore::CRenderSystem* m_render = nullptr;
    kvrcore::CMesh m_mesh;
    int m_seting = -1;
    // Unscaled mesh transform; scaling starts from it each time, so factors never pile up.
    kvrgame::Mat4f m_placement = kvrgame::Mat4f::Identity();
    kvrgame::Mat4f m_draw = kvrgame::Mat4f::Identity();
    kvrcore::SMaterial m_material;
    std::vector<SStruyaLayer> m_layers;
    float m_timeBegin = 0, m_timeScale = 0, m_time = 0, m_timeEnd = 0;
    int m_state = STATE_OFF;
    // 1 holds the stream in STATE_FULL; another value lets it shrink after m_time.
    int m_value = 0;
    float m_holdTimer = 0;
    float m_length = 1, m_width = 1, m_alphaFactor = 0, m_objectAlpha = 1;
};
