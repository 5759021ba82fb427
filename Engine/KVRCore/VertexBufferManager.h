#pragma once
// Bookkeeping of the render system's vertex buffers: how many live, and the folder given for saved data.
#include <string>

namespace kvrcore {

class CVertexBufferManager {
public:
    // The per-user folder the program hands over; nothing is written there yet.
    void SetSaveDirectory(const std::wstring& folder) { m_folder = folder; }
    const std::wstring& GetSaveDirectory() const { return m_folder; }
    // Vertex buffers alive in the process (meshes' and the game's).
    static long long GetLiveCount();

private:
    std::wstring m_folder;
};

} // namespace kvrcore
