#pragma once
// Spline points read from a point model of the engine (kvrgame::CPointObject3D): the file's first point
// model for an empty name, else the named one; the points in model order, without the stored placement.
#include "Sparkwork/source/SplinePointSource.h"

namespace kvrgame {
class CGameCore;
}

namespace Sparkwork {

class SPARKWORK_API CPointObjectSplineSource : public CSplinePointSource {
public:
    explicit CPointObjectSplineSource(kvrgame::CGameCore* core = nullptr) : m_core(core) {}
    ~CPointObjectSplineSource() override;
    void SetGameCore(kvrgame::CGameCore* core) { m_core = core; }
    bool ReadSplinePoints(const std::wstring& file, const std::wstring& model,
                          std::vector<kvrmath::Vec3<float>>& points) override;

private:
    kvrgame::CGameCore* m_core;
};

} // namespace Sparkwork
