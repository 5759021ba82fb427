#pragma once
// Helpers of the effect classes that load their meshes themselves: the common start of their `Load` and the
// min..max settings they draw from.
#include <string>

#include <tinyxml.h>

#include "KVRCore/Helpers.h"

namespace kvrcore {
class CRenderSystem;
}

namespace effects {

// The render system and the element must be there ("Null render system", "Null xml element."); the file is
// `NameFile` or the scene's. With noNameText, `NameModel` is required and its absence logged with that text.
// False after a logged failure.
bool BeginMeshLoad(const kvrcore::CRenderSystem* render, const TiXmlElement* properties, const wchar_t* sceneFile,
                   const wchar_t* noNameText, std::wstring& file, std::wstring& model);

// A min..max setting drawn as min + r (max - min) when random, else min.
struct SRandomRange {
    float min = 0, max = 0;
    bool random = false;
    float Draw() const { return random ? min + RandomFloat01() * (max - min) : min; }
};

} // namespace effects
