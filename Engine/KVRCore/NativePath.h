#pragma once
// Path text between the game's wide Windows form ("folder\name") and native UTF-8 paths. Pure text: no file
// system access, so the log can open its file without the platform layer (which declares these for its
// callers).
#include <string>

namespace kvrplatform {

// Wide path to a native UTF-8 path: '\' becomes '/'. No case resolution.
std::string NativePath(const std::wstring& path);
// Native UTF-8 path back to wide text.
std::wstring WidePath(const std::string& native);

} // namespace kvrplatform
