#pragma once
// A GUI form read from an XML file (docs/formats.md "GUI forms"): the root element carries the form's
// model file, trigger file, text section and font; its GUI child holds the children. Subclasses read
// further elements of the root in LoadProperty, which runs after the children are built.
#include <memory>
#include <string>

#include "KVRGame/GUIBaseObject.h"

namespace kvrgame {

class CGUIForm : public CGUIBaseObject {
public:
    explicit CGUIForm(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUIForm() override;

    // 0 on success, negative when the file is missing or broken or LoadProperty fails (logged).
    virtual long Load(const wchar_t* file, unsigned long flags);
    // A scene form whose model children draw models of the given model and trigger files; keyText (when
    // not empty) is the default text section.
    virtual long Load(const wchar_t* formFile, const wchar_t* renderModelFile, const wchar_t* triggerFile,
                      const wchar_t* keyText, unsigned long flags);
    // Builds the form from its root element.
    long Load(TiXmlElement* element, unsigned long flags) override;
    using CGUIBaseObject::Load;
    // Hook for subclasses; the base reads nothing and answers 0.
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;

    // Updates the children in form order, then runs the commands of the children clicked in this frame
    // (lists hand their entry index). Answers the children's event bits together.
    long Update(float dt, CMouseCursor* cursor) override;

    const std::wstring& GetFileName() const { return m_fileName; }
    const std::wstring& GetDefaultKeyText() const { return m_context.KeyText; }

    // The child kinds by element name: Button, Label, List, EditBox, Slider, CheckBox, Model, MessageBox.
    static std::unique_ptr<CGUIBaseObject> CreateChild(const std::string& tag, CGameCore* core,
                                                       CGUIBaseObject* parent);

private:
    std::wstring m_fileName;
    std::wstring m_overrideModel, m_overrideTriangle, m_overrideKeyText;
};

} // namespace kvrgame
