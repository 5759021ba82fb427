#pragma once
// Helpers of the story loaders: file names from story data, numbers read safely, loading steps.
#include <string>

class TiXmlElement;

namespace story {

// False for a name that is empty of text, absolute or holds a ".." component: story data never names files
// outside the data folders.
bool IsSafeDataName(const std::wstring& name);
// A float attribute; a value that is not finite reads as def and is logged as a warning.
float FiniteFloat(const TiXmlElement* element, const char* name, float def, const std::wstring& file);
// One step of the loading screen, when it exists.
void LoadingStep();
// A text of the text manager, empty without one.
std::wstring Text(const std::wstring& section, const std::wstring& key);

} // namespace story
