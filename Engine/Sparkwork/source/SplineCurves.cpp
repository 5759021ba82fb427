/*
 * Turns nested Spline and Point elements into curves, in document order. New curves are appended,
 * so those already in the set stay.
 */
#include "Sparkwork/source/SplineCurves.h"

#include "Xml/XmlUtil.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

void ReadSplineCurves(const TiXmlElement* container, SplineCurveSet& set, bool clampValues) {
    if (!container) return;
    for (TiXmlElement* spline = kvrxml::IterateChildrenElementUpper(container, "Spline", nullptr); spline;
         spline = kvrxml::IterateChildrenElementUpper(container, "Spline", spline)) {
        // Added before its points are read, so a Spline without points still leaves an empty
        // curve.
        set.emplace_back();
        SplineCurve& curve = set.back();
        for (TiXmlElement* point = kvrxml::IterateChildrenElementUpper(spline, "Point", nullptr); point;
             point = kvrxml::IterateChildrenElementUpper(spline, "Point", point)) {
            Vector2 v;
            xml::ReadAttr(point, "X", v.x);
            xml::ReadAttr(point, "Y", v.y);
            // Only y is limited: a point (1.5, 1.4) becomes (1.5, 1).
            if (clampValues) v.y = xml::Clamp01(v.y);
            curve.push_back(v);
        }
    }
}

SplineCurveSet FirstCurveOnly(const SplineCurveSet& set) {
    SplineCurveSet out;
    // Copies the curve, so the result is independent of the source set.
    if (!set.empty()) out.push_back(set.front());
    return out;
}

} // namespace Sparkwork
