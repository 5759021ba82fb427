/*
 * Loads a temporary point model and copies its points into the caller's vector, so nothing refers
 * to the model after return.
 */
#include "Sparkwork/source/PointObjectSplineSource.h"

#include "KVRGame/PointObject3D.h"

namespace Sparkwork {

CPointObjectSplineSource::~CPointObjectSplineSource() = default;

bool CPointObjectSplineSource::ReadSplinePoints(const std::wstring& file, const std::wstring& model,
                                                std::vector<kvrmath::Vec3<float>>& points) {
    kvrgame::CPointObject3D object(m_core);
    const int result = model.empty() ? object.LoadModel(file.c_str(), 0, 9, 0)
                                     : object.LoadModel(file.c_str(), model.c_str(), 9, 0);
    // Leaving before the clear keeps the caller's old points when loading fails.
    if (result < 0) return false;
    points.clear();
    const int count = object.GetCountPoint();
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points.push_back(object.GetPoint(i, false));
    return true;
}

} // namespace Sparkwork
