#pragma once
// Where a spline emitter gets the points of its point model. The engine binding installs a source that
// reads point models; tests install their own.
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/Sparkwork.h"

namespace Sparkwork {

class SPARKWORK_API CSplinePointSource {
public:
    virtual ~CSplinePointSource();
    // The points of the model (the file's first model when model is empty), in model order.
    // False when the file or the model cannot be loaded.
    virtual bool ReadSplinePoints(const std::wstring& file, const std::wstring& model,
                                  std::vector<kvrmath::Vec3<float>>& points) = 0;
};

// The source that spline emitters use unless they are given their own; null until one is installed.
SPARKWORK_API void SetDefaultSplinePointSource(CSplinePointSource* source);
SPARKWORK_API CSplinePointSource* GetDefaultSplinePointSource();

} // namespace Sparkwork
