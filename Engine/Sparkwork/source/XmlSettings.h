#pragma once
// Reading settings from effect-file elements: names of elements and attributes ignore case, and a missing
// element or attribute leaves the target unchanged.
#include <string>

#include <tinyxml.h>

#include "Sparkwork/source/ColorFloat3.h"
#include "KVRCore/KVRMath.h"
#include "Sparkwork/source/VariableColor.h"
#include "Sparkwork/source/VariableFloat.h"
#include "Sparkwork/source/VariableFloat3.h"
#include "Sparkwork/source/VariableInt.h"

namespace Sparkwork::xml {

// Attribute of an element.
bool ReadAttr(const TiXmlElement* element, const char* attr, float& out);
bool ReadAttr(const TiXmlElement* element, const char* attr, int& out);

// The attribute Value of the first child element of a name.
bool ReadFloat(const TiXmlElement* parent, const char* child, float& out);
bool ReadInt(const TiXmlElement* parent, const char* child, int& out);
bool ReadBool(const TiXmlElement* parent, const char* child, bool& out);
bool ReadString(const TiXmlElement* parent, const char* child, std::wstring& out);
// A Value limited to 0 to 1.
bool ReadFloat01(const TiXmlElement* parent, const char* child, float& out);

// Attributes X, Y, Z of the first child of a name.
void ReadVec3(const TiXmlElement* parent, const char* child, kvrmath::Vec3<float>& out);
// Attributes Red, Green, Blue of the first child of a name.
void ReadColor(const TiXmlElement* parent, const char* child, CColorFloat3& out);
// Attributes Value and Variation.
void ReadVariable(const TiXmlElement* parent, const char* child, CVariableFloat& out);
void ReadVariable(const TiXmlElement* parent, const char* child, CVariableInt& out);
// Child elements Value and Variation with X, Y, Z.
void ReadVariable(const TiXmlElement* parent, const char* child, CVariableFloat3& out);
// Child elements Value and Variation with Red, Green, Blue.
void ReadVariable(const TiXmlElement* parent, const char* child, CVariableColor& out);

float Clamp01(float v);

} // namespace Sparkwork::xml
