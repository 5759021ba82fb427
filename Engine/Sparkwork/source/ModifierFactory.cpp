#include "ModifierFactory.h"

#include "Modifiers/ColorModifier.h"
#include "Modifiers/ColorMergeModifier.h"
#include "Modifiers/ColorInterpolatorModifier.h"
#include "Modifiers/ColorSplineModifier.h"
#include "Modifiers/OpacityModifier.h"
#include "Modifiers/OpacityInterpolatorModifier.h"
#include "Modifiers/OpacityOscillatorModifier.h"
#include "Modifiers/OpacitySplineModifier.h"
#include "Modifiers/ScaleModifier.h"
#include "Modifiers/ScaleInterpolatorModifier.h"
#include "Modifiers/ScaleOscillatorModifier.h"
#include "Modifiers/ScaleMergeModifier.h"
#include "Modifiers/ScaleFullSplineModifier.h"
#include "Modifiers/ScaleSeparateSplineModifier.h"
#include "Modifiers/RotationModifier.h"
#include "Modifiers/RotationRateModifier.h"
#include "Modifiers/TrajectoryRotationModifier.h"
#include "Modifiers/DampingModifier.h"
#include "Modifiers/LinearGravityModifier.h"
#include "Modifiers/RadialForceModifier.h"
#include "Modifiers/RadialGravityModifier.h"
#include "Modifiers/RectangleForceModifier.h"
#include "Modifiers/SingleForceModifier.h"
#include "Modifiers/SpeedClampModifier.h"

namespace Sparkwork {

CModifier* CreateModifier(int kind) {
    switch (kind) {
    case 0:
        return new CColorModifier();
    case 1:
        return new CColorMergeModifier();
    case 2:
        return new CColorInterpolatorModifier();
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
    default:
        return nullptr;
    }
}

} // namespace Sparkwork
