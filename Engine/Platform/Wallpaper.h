#pragma once
// Desktop wallpaper: the setter of the running desktop is chosen from XDG_CURRENT_DESKTOP and run as a
// program with an argument list (never through a shell), with a bounded wait.
#include <string>

namespace kvrplatform {

// Sets an existing image file as the desktop wallpaper. Style 1 tiles, 2 centres, anything else stretches.
// True when every setter call exited with 0; false (with a log message) for a missing file, a desktop
// without a known setter, or a setter that failed, could not start or did not finish in time.
bool SetDesktopWallpaperFile(const std::wstring& imagePath, int style);

// "file://" URI of an absolute native (UTF-8) path; every byte but unreserved characters and '/' is
// percent-encoded.
std::string FileUri(const std::string& absolutePath);

} // namespace kvrplatform
