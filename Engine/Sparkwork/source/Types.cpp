/*
 * Maps modifier kinds to their text and back through one table indexed by kind, so both directions
 * agree.
 */
#include "Sparkwork/source/Types.h"

#include <cstring>

namespace Sparkwork {

namespace {
// The order must follow ModifierTypes: "ScaleModifierType" stands at index 9, its enum value. A
// missing last entry would compile and become null, while a missing middle one would shift every
// later name.
const char* const kNames[ModifierTypesCount] = {
    "ColorModifierType",
    "ColorMergeModifierType",
    "ColorInterpolatorModifierType",
    nullptr,
    "ColorSplineModifierType",
    "OpacityModifierType",
    "OpacityInterpolatorModifierType",
    "OpacityOscillatorModifierType",
    "OpacitySplineModifierType",
    "ScaleModifierType",
    "ScaleInterpolatorModifierType",
    "ScaleOscillatorModifierType",
    "ScaleMergeModifierType",
    "ScaleFullSplineModifierType",
    "ScaleSeparateSplineModifierType",
    "RotationModifierType",
    "RotationRateModifierType",
    "TrajectoryRotationModifierType",
    "DampingModifierType",
    "LinearGravityModifierType",
    "RadialForceModifierType",
    "RadialGravityModifierType",
    "RectangleForceModifierType",
    "SingleForceModifierType",
    "SpeedClampModifierType",
    "RectangleConstraintModifierType",
};
} // namespace

const char* ModifierTypeName(int kind) {
    if (kind < 0 || kind >= ModifierTypesCount) return nullptr;
    return kNames[kind];
}

// The index of the match is the kind. Null entries are skipped before strcmp, which cannot take
// null.
int ModifierTypeFromName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < ModifierTypesCount; ++i)
        if (kNames[i] && std::strcmp(kNames[i], name) == 0) return i;
    return -1;
}

} // namespace Sparkwork
