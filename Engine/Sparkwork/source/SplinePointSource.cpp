/*
 * Holds one process-wide pointer to the default source. It is never deleted here, so the installer
 * must keep the object alive.
 */
#include "Sparkwork/source/SplinePointSource.h"

namespace Sparkwork {

namespace {
CSplinePointSource* g_defaultSource = nullptr;
}

CSplinePointSource::~CSplinePointSource() = default;

void SetDefaultSplinePointSource(CSplinePointSource* source) {
    g_defaultSource = source;
}
CSplinePointSource* GetDefaultSplinePointSource() {
    return g_defaultSource;
}

} // namespace Sparkwork
