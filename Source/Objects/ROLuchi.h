#pragma once
// One ray model whose brightness glides between random levels at a random pace, with a second brightness
// channel that draws the model again as an overlay.
#include <tinyxml.h>

#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/PPMoveSystemTimeOld.h"
#include "KVRGame/StaticObject3D.h"

class CROLuchi : public kvrgame::CBaseGeometryObject {
public:
    using CTimeline = kvrgame::CPPMoveSystemTimeOld<kvrgame::CPPValue<float>, float>;

    explicit CROLuchi(kvrgame::CGameCore* core);
    ~CROLuchi() override;

    int Load(unsigned long flags) override;
    long Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) override;
    using kvrgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    int UnLoad(unsigned long flags) override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    // The ray model, for levels that scale it; null without one.
    kvrgame::CStaticObject3D* GetModel() const { return m_model; }
    float GetBrightness() const { return m_normal; }
    float GetOverlayBrightness() const { return m_overlay; }
    const CTimeline& GetTimeline(bool overlay) const { return overlay ? m_overlayLine : m_normalLine; }

private:
    kvrgame::CStaticObject3D* m_model = nullptr;
    float m_time1 = 1.0f, m_time2 = 2.0f;
    float m_alpha1 = 0.1f, m_alpha2 = 0.7f;
    float m_alpha1Overlay = 0.0f, m_alpha2Overlay = 0.0f;
    float m_time1Overlay = 1.0f, m_time2Overlay = 2.0f;
    int m_overlayFlag = 0;
    float m_normal = 1.0f, m_overlay = 0.0f;
    float m_objAlpha = 1.0f;
    CTimeline m_normalLine, m_overlayLine;
};
