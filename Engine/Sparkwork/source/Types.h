#pragma once
// Kinds of emitter, particle and modifier, and the effect file's names for the modifier kinds.
#include <string>

#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

enum EmitterTypes : int { BasicEmitterType = 0, LineEmitterType = 1, SplineEmitterType = 2 };

enum ParticleTypes : int { ModelParticleType = 0, TextureParticleType = 1 };

enum ModifierTypes : int {
    ColorModifierType = 0,
    ColorMergeModifierType = 1,
    ColorInterpolatorModifierType = 2,
    UnusedModifierType = 3, // no name, no class
    ColorSplineModifierType = 4,
    OpacityModifierType = 5,
    OpacityInterpolatorModifierType = 6,
    OpacityOscillatorModifierType = 7,
    OpacitySplineModifierType = 8,
    ScaleModifierType = 9,
    ScaleInterpolatorModifierType = 10,
    ScaleOscillatorModifierType = 11,
    ScaleMergeModifierType = 12,
    ScaleFullSplineModifierType = 13,
    ScaleSeparateSplineModifierType = 14,
    RotationModifierType = 15,
    RotationRateModifierType = 16,
    TrajectoryRotationModifierType = 17,
    DampingModifierType = 18,
    LinearGravityModifierType = 19,
    RadialForceModifierType = 20,
    RadialGravityModifierType = 21,
    RectangleForceModifierType = 22,
    SingleForceModifierType = 23,
    SpeedClampModifierType = 24,
    RectangleConstraintModifierType = 25, // a name without a class
    ModifierTypesCount = 26
};

// The effect file's text for a kind; null for kind 3 and out-of-range values.
SPARKWORK_API const char* ModifierTypeName(int kind);
// The kind whose text equals name exactly (case matters); -1 when none.
SPARKWORK_API int ModifierTypeFromName(const char* name);

} // namespace Sparkwork
