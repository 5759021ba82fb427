#pragma once
// Device parameters and display-mode search records.
#include <cstdint>
#include <vector>

namespace kvrcore {

// Nine 32-bit fields, always copied whole.
struct SDevInitParams {
    int32_t Flag = 1;       // always 1
    int32_t FullScreen = 1; // 0 windowed, 1 full screen
    int32_t Width = 1024;
    int32_t Height = 768;
    int32_t RefreshRate = 85;
    int32_t Format = 22;      // X8R8G8B8
    int32_t Antialiasing = 0; // multisample count (0 or 1: none)
    int32_t Wide = 0;         // letter-box wide mode asked for
    int32_t Reserved = 0;
};
static_assert(sizeof(SDevInitParams) == 36);

struct SFindModeParams {
    std::vector<int> Formats; // back-buffer formats (22 or 21)
    int Bits = 32;
    int MinWidth = 800;
    int MinHeight = 600;
    int FullScreen = 1;
    // 1: the desktop size is listed even when the driver reports no mode of that size.
    int IncludeDesktop = 1;
    // 1: the usual sizes up to the desktop's are listed even when the driver reports no such mode (a window
    // of that size, or full screen on the desktop with the picture scaled).
    int IncludeWindowed = 1;

    void PushFormat(int format) { Formats.push_back(format); }
};

struct SDisplayMode {
    int Width = 0;
    int Height = 0;
    std::vector<int> RefreshRates; // ascending; may be empty
};

// The mode list that FindMode fills: sizes in ascending order (width, then height).
struct SDisplayModeI {
    std::vector<SDisplayMode> Modes;

    int GetCount() const { return static_cast<int>(Modes.size()); }
    // Null when out of range.
    const SDisplayMode* Get(int index) const {
        return index >= 0 && index < GetCount() ? &Modes[static_cast<size_t>(index)] : nullptr;
    }
    void Clear() { Modes.clear(); }
};

} // namespace kvrcore
