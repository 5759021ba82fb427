#pragma once
// Helpers of the story-logic tests: story files held in memory and the log messages of a run.
#include <string>
#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "Logic/StoryRecords.h"

namespace logictest {

// Files added in memory for the life of the object (they win over disk).
class CMemoryFiles {
public:
    ~CMemoryFiles() {
        for (const auto& name : names) kvrfile::CFileSystem::Instance().RemoveMemoryFile(name);
    }
    void Add(const std::wstring& name, const std::string& text) {
        kvrfile::CFileSystem::Instance().AddMemoryFile(name, text);
        names.push_back(name);
    }

private:
    std::vector<std::wstring> names;
};

// The texts of the captured messages of one mark, in order.
inline std::vector<std::wstring> Messages(const kvrcore::CDebugCapture& log,
                                          kvrcore::EDebugMark mark = kvrcore::EDebugMark::Error) {
    std::vector<std::wstring> out;
    for (const auto& r : log.Records())
        if (r.mark == mark) out.push_back(r.text);
    return out;
}

inline SStepInfo Step(int type, const wchar_t* name, const wchar_t* value, const wchar_t* state = L"") {
    SStepInfo s;
    s.type = type;
    s.NameStep = name;
    s.Value = value;
    s.NameState = state;
    return s;
}

} // namespace logictest
