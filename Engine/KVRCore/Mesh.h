#pragma once
// The mesh the game holds: a CBaseMesh value (empty by default, copyable).
#include "KVRCore/BaseMesh.h"

namespace kvrcore {

class CMesh : public CBaseMesh {
public:
    CMesh() = default;
};

} // namespace kvrcore
