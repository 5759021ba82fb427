/*
 * Builds a puzzle's buttons from its XML file: the document is opened once, then the requested
 * names are looked up among the children of its "GUI" element. The result has its full size from
 * the start, so a button that fails leaves a null in its slot and the following names are still
 * tried.
 */
#include "Levels/PuzzleGuiFile.h"

#include <tinyxml.h>

#include <new>

#include "KVRCore/DebugLog.h"
#include "KVRGame/GUIButton.h"
#include "Xml/XmlUtil.h"

namespace puzzle {

// Defined where CGUIButton is a complete type; the header only declares it, and deleting through
// that would skip its destructor.
void SGuiButtonDeleter::operator()(kvrgame::CGUIButton* button) const {
    delete button;
}

std::vector<GuiButtonPtr> LoadGuiButtons(kvrgame::CGameCore* core, const wchar_t* path,
                                         const std::vector<std::wstring>& names, unsigned long flags) {
    std::vector<GuiButtonPtr> buttons(names.size());
    const std::wstring file = path ? path : L"";
    TiXmlDocument doc;
    TiXmlElement* gui = nullptr;
    if (!file.empty() && kvrxml::LoadDocument(doc, file) && doc.RootElement())
        gui = kvrxml::FirstChildElementUpper(doc.RootElement(), "GUI");
    if (!gui) {
        KVR_LOG_ERROR(L"Load %s", file.c_str());
        return buttons;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // The search restarts at the first child for each name, so of two elements with the same
        // "Name" the first wins.
        TiXmlElement* element = gui->FirstChildElement();
        while (element && kvrxml::AttrW(element, "Name") != names[i]) element = element->NextSiblingElement();
        GuiButtonPtr button(element ? new (std::nothrow) kvrgame::CGUIButton(core, nullptr) : nullptr);
        if (!button || button->Load(element, flags) < 0) {
            KVR_LOG_ERROR(L"Load %s from %s", (L"Button " + names[i]).c_str(), file.c_str());
            continue;
        }
        buttons[i] = std::move(button);
    }
    return buttons;
}

} // namespace puzzle
