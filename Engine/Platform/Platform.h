#pragma once
// What Windows gave the original: folders, plain file access, directory listing, atomic writes.
// Paths are wide strings in the Windows form the game builds ("folder\name"); both separators are accepted.
#include <cstdint>
#include <string>
#include <vector>

#include "KVRCore/NativePath.h"

namespace kvrplatform {

// Like NativePath, but every component that does not exist as written is matched ignoring case against
// the folder's entries. Components that match nothing are kept as written.
std::string ResolveCase(const std::wstring& path);

// The program's own file and folder (from /proc/self/exe); the folder ends with '/'.
std::wstring ProgramPath();
std::wstring ProgramDir();
std::wstring GetCurrentDir();
bool ChangeDir(const std::wstring& path);

// Per-user application-data folder: $XDG_DATA_HOME, else $HOME/.local/share; created when missing.
std::wstring AppDataDir();

bool PathExists(const std::wstring& path);  // file or folder, case resolved
bool IsDirectory(const std::wstring& path); // case resolved
bool CreateDir(const std::wstring& path);   // one level; true when it exists afterwards
bool CreateDirs(const std::wstring& path);  // every missing level
// Deletes a file; a missing file is not an error.
bool RemoveFile(const std::wstring& path);
bool RenameFile(const std::wstring& from, const std::wstring& to);

// Regular files of a folder whose extension (with the dot) matches ignoring case; names only, sorted.
std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& extension);

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& out);
// Writes to a temporary file in the same folder, flushes it to disk and renames it over the target, so the
// old file stays whole until the new one is complete. The folder is flushed after the rename, so that the
// rename itself survives a power loss.
bool WriteFileAtomic(const std::wstring& path, const void* data, size_t size);
// Deletes the temporary files that WriteFileAtomic leaves when killed mid-write: regular files of the folder
// named "<name><extension>.tmp" and six letters or digits. The number deleted.
int RemoveStaleTempFiles(const std::wstring& folder, const std::wstring& extension);

// Joins with a single '\' (the game's form).
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

} // namespace kvrplatform
