#pragma once
// Registry of the named commands that GUI children (buttons, lists, check boxes) run when clicked.
// Plain commands take no arguments; list commands get the sender and the entry index (-1 for none).
// Names match exactly first, then ignoring case; an unknown name does nothing.
#include <functional>
#include <string>
#include <vector>

namespace kvrgame {

class CGUIBaseObject;

class CScriptFunctions {
public:
    using FCommand = std::function<void()>;
    using FListCommand = std::function<void(CGUIBaseObject* sender, int index)>;

    CScriptFunctions();
    ~CScriptFunctions();

    // Registers (or replaces) a command.
    void AddCommand(const std::wstring& name, FCommand function);
    void AddCommand(const std::wstring& name, FListCommand function);
    void RemoveCommand(const std::wstring& name);
    bool HasCommand(const std::wstring& name) const;
    // Runs a command; false when no command has that name.
    bool RunCommand(const std::wstring& name, CGUIBaseObject* sender = nullptr, int index = -1);
    void Release();

private:
    struct SCommand {
        std::wstring name;
        FCommand plain;
        FListCommand list;
    };
    const SCommand* Find(const std::wstring& name) const;
    SCommand& Slot(const std::wstring& name);
    std::vector<SCommand> m_commands;
};

} // namespace kvrgame
