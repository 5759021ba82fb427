#pragma once
// A horizontal slider with a value from 0 to 1: pressing or dragging over it moves the thumb to the
// cursor. Drawn with its models (track: Model; thumb: ModelThumb) or, without them, as plain bars.
#include <memory>

#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUISlider : public CGUIBaseObject {
public:
    explicit CGUISlider(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUISlider() override;

    // Clamped to 0..1.
    void SetValue(float value);
    float GetValue() const { return m_value; }
    long Release(int flags) override;
    using CGUIBaseObject::Release;

protected:
    long LoadOwn(TiXmlElement* element, unsigned long flags) override;
    void OnPress(const Vec3f& local) override;
    void OnDrag(const Vec3f& local) override;
    long RenderContent(float alpha) override;

private:
    std::unique_ptr<CStaticObject3D> m_thumb;
    float m_value = 0.0f;
    uint32_t m_trackColor = 0x80FFFFFF;
};

} // namespace kvrgame
