/*
 * Converts path text in both directions; the way back leaves forward slashes alone, so a round
 * trip does not restore backslashes.
 */
#include "KVRCore/NativePath.h"

#include <algorithm>

#include "KVRCore/Text.h"

namespace kvrplatform {

std::string NativePath(const std::wstring& path) {
    std::string s = kvrcore::WideToUtf8(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::wstring WidePath(const std::string& native) {
    return kvrcore::Utf8ToWide(native);
}

} // namespace kvrplatform
