/*
 * Turns a numeric kind into a new, heap-allocated modifier of the matching class. Each object
 * starts with the defaults its own constructor and field initialisers give it; settings from a
 * file arrive only when LoadContent is called on the result. The number itself is not passed on,
 * so GetType reports what the class sets, not this argument.
 */
#include "Sparkwork/source/ModifierFactory.h"

#include "Sparkwork/source/Modifiers/ColorModifier.h"
#include "Sparkwork/source/Modifiers/ColorMergeModifier.h"
#include "Sparkwork/source/Modifiers/ColorInterpolatorModifier.h"
#include "Sparkwork/source/Modifiers/ColorSplineModifier.h"
#include "Sparkwork/source/Modifiers/OpacityModifier.h"
#include "Sparkwork/source/Modifiers/OpacityInterpolatorModifier.h"
#include "Sparkwork/source/Modifiers/OpacityOscillatorModifier.h"
#include "Sparkwork/source/Modifiers/OpacitySplineModifier.h"
#include "Sparkwork/source/Modifiers/ScaleModifier.h"
#include "Sparkwork/source/Modifiers/ScaleInterpolatorModifier.h"
#include "Sparkwork/source/Modifiers/ScaleOscillatorModifier.h"
#include "Sparkwork/source/Modifiers/ScaleMergeModifier.h"
#include "Sparkwork/source/Modifiers/ScaleFullSplineModifier.h"
#include "Sparkwork/source/Modifiers/ScaleSeparateSplineModifier.h"
#include "Sparkwork/source/Modifiers/RotationModifier.h"
#include "Sparkwork/source/Modifiers/RotationRateModifier.h"
#include "Sparkwork/source/Modifiers/TrajectoryRotationModifier.h"
#include "Sparkwork/source/Modifiers/DampingModifier.h"
#include "Sparkwork/source/Modifiers/LinearGravityModifier.h"
#include "Sparkwork/source/Modifiers/RadialForceModifier.h"
#include "Sparkwork/source/Modifiers/RadialGravityModifier.h"
#include "Sparkwork/source/Modifiers/RectangleForceModifier.h"
#include "Sparkwork/source/Modifiers/SingleForceModifier.h"
#include "Sparkwork/source/Modifiers/SpeedClampModifier.h"

namespace Sparkwork {

// The caller owns the result until it hands it on, for instance to ModifierCollection::Add. Kind
// 18 gives a CDampingModifier with DampingCoefficient 5, which stays so until LoadContent or the
// caller changes it.
CModifier* CreateModifier(int kind) {
    switch (kind) {
    case 0:
        return new CColorModifier();
    case 1:
        return new CColorMergeModifier();
    case 2:
        return new CColorInterpolatorModifier();
    // There is no case 3, so that number reaches the default branch. Closing the gap by
    // renumbering would make the later numbers create other classes.
    case 4:
        return new CColorSplineModifier();
    case 5:
        return new COpacityModifier();
    case 6:
        return new COpacityInterpolatorModifier();
    case 7:
        return new COpacityOscillatorModifier();
    case 8:
        return new COpacitySplineModifier();
    case 9:
        return new CScaleModifier();
    case 10:
        return new CScaleInterpolatorModifier();
    case 11:
        return new CScaleOscillatorModifier();
    case 12:
        return new CScaleMergeModifier();
    case 13:
        return new CScaleFullSplineModifier();
    case 14:
        return new CScaleSeparateSplineModifier();
    case 15:
        return new CRotationModifier();
    case 16:
        return new CRotationRateModifier();
    case 17:
        return new CTrajectoryRotationModifier();
    case 18:
        return new CDampingModifier();
    case 19:
        return new CLinearGravityModifier();
    case 20:
        return new CRadialForceModifier();
    case 21:
        return new CRadialGravityModifier();
    case 22:
        return new CRectangleForceModifier();
    case 23:
        return new CSingleForceModifier();
    case 24:
        return new CSpeedClampModifier();
    // Reached by 3, by 25 and up, and by negative numbers. Test the result before calling
    // LoadContent on it; a null put in a ModifierCollection is skipped by RunProcessors.
    default:
        return nullptr;
    }
}

} // namespace Sparkwork
