#pragma once
// Bookkeeping of the render system's textures: how many live, and the folder given for saved data.
#include <string>

namespace kvrcore {

class CTextureManager {
public:
    // The per-user folder the program hands over; nothing is written there yet.
    void SetSaveDirectory(const std::wstring& folder) { m_folder = folder; }
    const std::wstring& GetSaveDirectory() const { return m_folder; }
    // Textures alive in the process.
    static long long GetLiveCount();

private:
    std::wstring m_folder;
};

} // namespace kvrcore
