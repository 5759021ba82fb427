#pragma once
// A check box: a click toggles it (then its command runs). Drawn with its models (box: Model; mark:
// ModelCheck) or, without them, as a frame and a filled mark.
#include <memory>

#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUICheckBox : public CGUIBaseObject {
public:
    explicit CGUICheckBox(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUICheckBox() override;

    void SetCheck(int checked) { m_checked = checked ? 1 : 0; }
    int GetCheck() const { return m_checked; }
    long Release(int flags) override;
    using CGUIBaseObject::Release;

protected:
    long LoadOwn(TiXmlElement* element, unsigned long flags) override;
    void OnClick(const Vec3f& local) override;
    long RenderContent(float alpha) override;

private:
    float BoxCentreX(float halfSize) const;

    std::unique_ptr<CStaticObject3D> m_mark;
    int m_checked = 0;
};

} // namespace kvrgame
