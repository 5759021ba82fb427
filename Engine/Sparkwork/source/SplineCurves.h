#pragma once
// Reading the point-by-point curves of the spline modifiers.
#include <tinyxml.h>

#include "Sparkwork/source/Interpolation.h"

namespace Sparkwork {

// Every Spline child of container opens a new curve; each of its Point children (X, Y; 0 when missing)
// appends a point. Values are limited to 0..1 when clampValues is set.
void ReadSplineCurves(const TiXmlElement* container, SplineCurveSet& set, bool clampValues);
// The set's first curve alone, or nothing for an empty set.
SplineCurveSet FirstCurveOnly(const SplineCurveSet& set);

} // namespace Sparkwork
