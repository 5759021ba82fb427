/*
 * Builds a set of GUI children from an XML form and runs their commands. The file overloads of
 * Load store the overrides, parse the document and hand its root to the element overload, which
 * fills m_context, creates the children and ends with LoadProperty. After that, Update drives the
 * children each frame and dispatches the commands of the clicked ones. The context has to be
 * complete before the first child is made, since a nested form copies it from its parent.
 */
#include "KVRGame/GUIForm.h"

#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Text.h"
#include "KVRGame/GUIButton.h"
#include "KVRGame/GUICheckBox.h"
#include "KVRGame/GUIEditBox.h"
#include "KVRGame/GUILabel.h"
#include "KVRGame/GUIList.h"
#include "KVRGame/GUIMessageBox.h"
#include "KVRGame/GUIModelImage.h"
#include "KVRGame/GUISlider.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

CGUIForm::CGUIForm(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {
    m_kind = L"Form";
}
CGUIForm::~CGUIForm() = default;

// Compares the tag without regard to case and answers null for an unknown one, so the caller
// decides whether that is an error. The caller owns the new object, which is neither loaded nor
// added to the parent here.
std::unique_ptr<CGUIBaseObject> CGUIForm::CreateChild(const std::string& tag, CGameCore* core,
                                                      CGUIBaseObject* parent) {
    auto is = [&tag](const char* name) {
        return kvrcore::EqualsNoCaseAZ(kvrcore::Utf8ToWide(tag), kvrcore::Utf8ToWide(name));
    };
    if (is("Button")) return std::make_unique<CGUIButton>(core, parent);
    if (is("Label")) return std::make_unique<CGUILabel>(core, parent);
    if (is("List")) return std::make_unique<CGUIList>(core, parent);
    if (is("EditBox")) return std::make_unique<CGUIEditBox>(core, parent);
    if (is("Slider")) return std::make_unique<CGUISlider>(core, parent);
    if (is("CheckBox")) return std::make_unique<CGUICheckBox>(core, parent);
    if (is("Model")) return std::make_unique<CGUIModelImage>(core, parent);
    if (is("MessageBox")) return std::make_unique<CGUIMessageBox>(core, parent);
    return nullptr;
}

long CGUIForm::Load(const wchar_t* file, unsigned long flags) {
    m_overrideModel.clear();
    m_overrideTriangle.clear();
    m_overrideKeyText.clear();
    // Null overrides become empty strings in the longer overload, so the attributes of the root
    // element decide.
    return Load(file, nullptr, nullptr, nullptr, flags);
}

long CGUIForm::Load(const wchar_t* formFile, const wchar_t* renderModelFile, const wchar_t* triggerFile,
                    const wchar_t* keyText, unsigned long flags) {
    // Stored before parsing because the element overload reads them from the members. They stay
    // set afterwards, so a later direct Load of a root element still applies them.
    m_overrideModel = renderModelFile ? renderModelFile : L"";
    m_overrideTriangle = triggerFile ? triggerFile : L"";
    m_overrideKeyText = keyText ? keyText : L"";
    TiXmlDocument doc;
    if (!formFile || !kvrxml::LoadDocument(doc, formFile)) {
        KVR_LOG_ERROR(L"Load form %s", formFile ? formFile : L"");
        return E_FAIL;
    }
    if (!doc.RootElement()) {
        KVR_LOG_ERROR(L"No root element in form %s", formFile);
        return E_FAIL;
    }
    // Set only once the document has parsed, and before the root is loaded, which uses it as the
    // fallback name and in log messages.
    m_fileName = formFile;
    return Load(doc.RootElement(), flags);
}

long CGUIForm::Load(TiXmlElement* root, unsigned long flags) {
    if (!root) {
        KVR_LOG_ERROR(L"Null xml element.");
        return E_FAIL;
    }
    // The qualified call runs the base version even when a subclass overrides Release, so
    // reloading a form does not trigger the subclass's own release.
    CGUIBaseObject::Release(0);
    KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 1);
    m_loadFlags = flags;
    m_kind = L"Form";

    // Later sources win: first the parent's context or the default font, then the attributes of
    // the root, then the overrides given to Load. A root with FileModel "a" loaded with the render
    // model file "b" ends up with "b".
    m_context = m_parent ? m_parent->GetContext() : SGUIContext{};
    if (!m_parent) m_context.Font = GetDefInitFont();
    kvrxml::AttrW(root, "FileModel", m_context.FileModel);
    kvrxml::AttrW(root, "FileTriangle", m_context.FileTriangle);
    kvrxml::AttrW(root, "DefaultKeyText", m_context.KeyText);
    if (!m_overrideModel.empty()) m_context.FileModel = m_overrideModel;
    if (!m_overrideTriangle.empty()) m_context.FileTriangle = m_overrideTriangle;
    if (!m_overrideKeyText.empty()) m_context.KeyText = m_overrideKeyText;
    kvrxml::AttrW(root, "Font", m_context.Font.Name);
    m_context.Font.Height = kvrxml::AttrInt(root, "FontSize", m_context.Font.Height);
    m_context.Font.Bold = kvrxml::AttrInt(root, "Bold", m_context.Font.Bold);
    m_context.Color = kvrxml::AttrDword(root, "Color", m_context.Color);
    std::wstring name;
    if (kvrxml::AttrW(root, "Name", name))
        m_name = name;
    else if (m_name.empty())
        m_name = m_fileName;
    m_visible = kvrxml::AttrBool(root, "Visible", true) ? 1 : 0;

    const std::wstring& forLog = m_fileName.empty() ? m_name : m_fileName;
    if (TiXmlElement* gui = kvrxml::FirstChildElementUpper(root, "GUI")) {
        for (TiXmlElement* e = gui->FirstChildElement(); e; e = e->NextSiblingElement()) {
            std::unique_ptr<CGUIBaseObject> child = CreateChild(e->Value() ? e->Value() : "", m_core, this);
            if (!child) {
                KVR_LOG_WARNING(L"Unknown GUI element %s in form %s", kvrcore::Utf8ToWide(e->Value()).c_str(),
                                forLog.c_str());
                continue;
            }
            child->SetWorldMatrix3D(m_temp);
            // A child joins m_children only after it has loaded. One that fails is logged and
            // destroyed at the end of this pass, and the form still loads with the others.
            if (child->Load(e, flags) < 0) {
                KVR_LOG_ERROR(L"Load GUI object %s in form %s", kvrxml::AttrW(e, "Name").c_str(),
                              forLog.c_str());
                continue;
            }
            child->SetRender2D(m_render2D);
            m_children.push_back(std::move(child));
        }
    }
    UpdateTempMatrix();
    // Unlike a bad child, a negative answer here fails the whole load, although the children have
    // already been built.
    long r = LoadProperty(root, flags);
    if (r < 0) {
        KVR_LOG_ERROR(L"Load property of form %s", forLog.c_str());
        return r;
    }
    return 0;
}

long CGUIForm::LoadProperty(TiXmlElement*, unsigned long) {
    return 0;
}

long CGUIForm::Update(float dt, CMouseCursor* cursor) {
    m_event = 0;
    if (!m_visible) {
        // A hidden form keeps no event bits of its children from the frame it was shown in.
        ClearState();
        return 0;
    }
    // The command text and index are copied at the moment of the click, so a command that runs
    // earlier in the same frame and changes a selection does not alter what a later one receives.
    struct SPending {
        std::wstring command;
        CGUIBaseObject* sender;
        int index;
    };
    // Commands wait until the loop over m_children is over, since a command may change that vector
    // and invalidate the iteration.
    std::vector<SPending> pending;
    for (auto& c : m_children) {
        c->Update(dt, cursor);
        unsigned ev = c->GetEvent();
        m_event |= ev;
        if ((ev & GUI_EVENT_CLICK) && !c->GetCommand().empty())
            pending.push_back({c->GetCommand(), c.get(), c->GetCommandIndex()});
    }
    CScriptFunctions* script = m_core ? m_core->GetScript() : nullptr;
    unsigned generation = m_generation;
    for (const auto& p : pending) {
        // A command that releases this form ends the dispatch.
        if (!script || generation != m_generation) break;
        script->RunCommand(p.command, p.sender, p.index);
    }
    return static_cast<long>(m_event);
}

} // namespace kvrgame
