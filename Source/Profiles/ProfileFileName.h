#pragma once
// File names of the profile files. A player name becomes a file name only through this encoding, which
// keeps the file inside its folder: characters that a file name cannot hold (and the escape character
// '%' itself) become "%XX" (hexadecimal), everything else stays as typed, so ordinary names
// keep their plain "<name>.dat". A name whose encoded file name would exceed the length a file name may
// have is shortened to a prefix, "%~", a 64-bit hash of the whole name and, for variant > 0, "-<variant>";
// "%~" never occurs in an unshortened name.
#include <cstddef>
#include <string>

namespace profilefile {

// Longest file name in UTF-8 bytes, leaving room for the temporary name of an atomic write.
constexpr size_t kMaxFileNameBytes = 240;

// The player name as the profile file stores and gives it back (260 UTF-16 units, up to a zero).
std::wstring StoredName(const std::wstring& name);
// True when the encoded name does not fit and the file name is shortened.
bool IsShortened(const std::wstring& name, const std::wstring& extension);
// The file name (with extension) of a player name's file.
std::wstring FileNameFor(const std::wstring& name, const std::wstring& extension, int variant = 0);

} // namespace profilefile
