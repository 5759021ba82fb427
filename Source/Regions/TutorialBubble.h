#pragma once
// Tutorial bubbles of regions, shown in the region's hint box with the rules of the tutorial scenes.
#include <initializer_list>

#include "Regions/BaseRegion.h"

namespace tutorialbubble {

struct SBubble {
    const wchar_t* name;
    kvrmath::Vec3<float> point;
    int anchorH;
    int anchorV;
};

// The bubble of that name (when the region has its hint box) is selected and shown; false when the
// tutorial hints are off (then nothing else is done).
bool Show(CBaseRegion& region, const wchar_t* name, std::initializer_list<SBubble> bubbles);
// The bubble is up: it is the scene's hint object and the front mode is the hint mode.
bool IsUp(const CBaseRegion& region, const wchar_t* name);

} // namespace tutorialbubble
