/*
 * Keeps a list of named functions and runs one on request. Both AddCommand overloads store through
 * Slot, while HasCommand and RunCommand look up through Find. An entry holds either a plain or a
 * list function, so registering a name again with the other kind replaces the earlier function.
 */
#include "KVRGame/ScriptFunctions.h"

#include "KVRCore/Text.h"

namespace kvrgame {

CScriptFunctions::CScriptFunctions() = default;
CScriptFunctions::~CScriptFunctions() = default;

// Clears both functions of an existing entry, since RunCommand tries list first and a leftover one
// would hide a new plain function. The reference is good only until m_commands changes.
CScriptFunctions::SCommand& CScriptFunctions::Slot(const std::wstring& name) {
    for (auto& c : m_commands)
        if (c.name == name) {
            c.plain = nullptr;
            c.list = nullptr;
            return c;
        }
    m_commands.push_back(SCommand{name, nullptr, nullptr});
    return m_commands.back();
}

void CScriptFunctions::AddCommand(const std::wstring& name, FCommand function) {
    if (name.empty() || !function) return;
    Slot(name).plain = std::move(function);
}
void CScriptFunctions::AddCommand(const std::wstring& name, FListCommand function) {
    if (name.empty() || !function) return;
    Slot(name).list = std::move(function);
}
// Removes the exact name only, although Find also accepts other case.
void CScriptFunctions::RemoveCommand(const std::wstring& name) {
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it)
        if (it->name == name) {
            m_commands.erase(it);
            return;
        }
}

// The exact pass runs first: with "Open" and "open" registered in that order, "open" finds the
// second entry and "OPEN" the first.
const CScriptFunctions::SCommand* CScriptFunctions::Find(const std::wstring& name) const {
    for (const auto& c : m_commands)
        if (c.name == name) return &c;
    for (const auto& c : m_commands)
        if (kvrcore::EqualsNoCase(c.name, name)) return &c;
    return nullptr;
}

bool CScriptFunctions::HasCommand(const std::wstring& name) const {
    return Find(name) != nullptr;
}

bool CScriptFunctions::RunCommand(const std::wstring& name, CGUIBaseObject* sender, int index) {
    const SCommand* c = Find(name);
    if (!c) return false;
    // Copy: a command may replace itself or clear the registry while it runs.
    if (c->list) {
        FListCommand f = c->list;
        f(sender, index);
    } else if (c->plain) {
        FCommand f = c->plain;
        f();
    }
    return true;
}

void CScriptFunctions::Release() {
    m_commands.clear();
}

} // namespace kvrgame
