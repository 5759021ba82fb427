#pragma once
// What a kill test watches in a save folder: the temporary file of a write in progress and the player's file.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

// Size of the temporary file of a profile write in progress in the folder; -1 when there is none.
inline long long SaveTempSize(const std::filesystem::path& users) {
    for (const auto& e : std::filesystem::directory_iterator(users)) {
        if (e.path().filename().string().find(".dat.tmp") == std::string::npos) continue;
        std::error_code ec;
        const auto size = std::filesystem::file_size(e.path(), ec);
        return ec ? 0 : static_cast<long long>(size);
    }
    return -1;
}

// The file's inode, 0 when it is missing: a finished save renames a new file over the old one.
inline ino_t FileId(const std::filesystem::path& file) {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}
