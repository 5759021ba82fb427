#pragma once
// Writes model files (GLB) in the layout that ModelFile.h reads: one named node per model with its placement
// matrix, one primitive per part (triangle list or points), materials with the engine's extras.
#include <cstdint>
#include <string>
#include <vector>

#include "KVRCore/ModelFile.h"

namespace kvrcore {

// GLB bytes of the models (their box fields are ignored). False when a part holds no vertex data that fits.
bool WriteModelFile(const SModelFileData& file, std::vector<uint8_t>& out);

// Helpers for building models in code: an axis-aligned box of 12 triangles, a quad in the x-z plane at height
// y (facing the camera of the design view), both with uv 0..1 per face.
SModelPart MakeBoxPart(const Vec3f& min, const Vec3f& max, uint32_t color = 0xFFFFFFFF);
SModelPart MakeQuadPart(float x0, float z0, float x1, float z1, float y, uint32_t color = 0xFFFFFFFF);

} // namespace kvrcore
