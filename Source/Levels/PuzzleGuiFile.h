#pragma once
// A puzzle's own GUI file: its root's child "GUI" holds button elements told apart by their "Name"
// attribute. The puzzle makes each button it needs from that file and owns it.
#include <memory>
#include <string>
#include <vector>

namespace kvrgame {
class CGameCore;
class CGUIButton;
} // namespace kvrgame

namespace puzzle {

struct SGuiButtonDeleter {
    void operator()(kvrgame::CGUIButton* button) const;
};
using GuiButtonPtr = std::unique_ptr<kvrgame::CGUIButton, SGuiButtonDeleter>;

// One button per name, in the order of names, each loaded with flags and with no parent; null for a name
// that the file lacks or whose button fails to load ("Load %s from %s" with "Button <name>" and the path).
// A missing or broken file, or one without "GUI", logs "Load %s" with the path and gives only nulls.
std::vector<GuiButtonPtr> LoadGuiButtons(kvrgame::CGameCore* core, const wchar_t* path,
                                         const std::vector<std::wstring>& names, unsigned long flags);

} // namespace puzzle
