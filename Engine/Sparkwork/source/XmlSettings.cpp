/*
 * Reads typed settings by finding a child element, then its attributes, and converting the text. A
 * missing child travels on as a null element, which the attribute lookup accepts and reports as
 * not found, so no reader tests for it. Targets are written only when the attribute exists, so
 * defaults set by the caller beforehand survive.
 */
#include "Sparkwork/source/XmlSettings.h"

#include "Xml/XmlUtil.h"

namespace Sparkwork::xml {

// Limits to 0..1: 1.4 gives 1 and -0.2 gives 0. A NaN fails both comparisons and comes back
// unchanged.
float Clamp01(float v) {
    if (v > 1.0f) return 1.0f;
    if (v < 0.0f) return 0.0f;
    return v;
}

// The result tells whether the attribute exists, not whether its text is a number; out is
// overwritten either way.
bool ReadAttr(const TiXmlElement* element, const char* attr, float& out) {
    const TiXmlAttribute* a = kvrxml::FindAttributeUpper(element, attr);
    if (!a) return false;
    out = kvrxml::ToFloat(a->Value());
    return true;
}

bool ReadAttr(const TiXmlElement* element, const char* attr, int& out) {
    const TiXmlAttribute* a = kvrxml::FindAttributeUpper(element, attr);
    if (!a) return false;
    out = kvrxml::ToInt(a->Value());
    return true;
}

bool ReadFloat(const TiXmlElement* parent, const char* child, float& out) {
    return ReadAttr(kvrxml::FirstChildElementUpper(parent, child), "Value", out);
}

bool ReadInt(const TiXmlElement* parent, const char* child, int& out) {
    // The int target selects the integer overload of ReadAttr.
    return ReadAttr(kvrxml::FirstChildElementUpper(parent, child), "Value", out);
}

bool ReadBool(const TiXmlElement* parent, const char* child, bool& out) {
    const TiXmlAttribute* a =
        kvrxml::FindAttributeUpper(kvrxml::FirstChildElementUpper(parent, child), "Value");
    if (!a) return false;
    out = kvrxml::ToBool(a->Value());
    return true;
}

bool ReadString(const TiXmlElement* parent, const char* child, std::wstring& out) {
    return kvrxml::AttrW(kvrxml::FirstChildElementUpper(parent, child), "Value", out);
}

bool ReadFloat01(const TiXmlElement* parent, const char* child, float& out) {
    // Read into a local first, so out never holds a value beyond the limits.
    float v = 0.0f;
    if (!ReadFloat(parent, child, v)) return false;
    out = Clamp01(v);
    return true;
}

// Each axis is independent: an element with only Y changes out.y and keeps the other two.
void ReadVec3(const TiXmlElement* parent, const char* child, kvrmath::Vec3<float>& out) {
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(parent, child);
    ReadAttr(e, "X", out.x);
    ReadAttr(e, "Y", out.y);
    ReadAttr(e, "Z", out.z);
}

void ReadColor(const TiXmlElement* parent, const char* child, CColorFloat3& out) {
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(parent, child);
    ReadAttr(e, "Red", out.red);
    ReadAttr(e, "Green", out.green);
    ReadAttr(e, "Blue", out.blue);
}

void ReadVariable(const TiXmlElement* parent, const char* child, CVariableFloat& out) {
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(parent, child);
    ReadAttr(e, "Value", out.value);
    ReadAttr(e, "Variation", out.variation);
}

void ReadVariable(const TiXmlElement* parent, const char* child, CVariableInt& out) {
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(parent, child);
    ReadAttr(e, "Value", out.value);
    ReadAttr(e, "Variation", out.variation);
}

// Here Value and Variation are elements, one level deeper than in the float and int forms. With
// the outer child missing, both inner lookups start from null and out keeps its contents.
void ReadVariable(const TiXmlElement* parent, const char* child, CVariableFloat3& out) {
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(parent, child);
    ReadVec3(e, "Value", out.value);
    ReadVec3(e, "Variation", out.variation);
}

// Follows the vector form's two levels, with a colour in each inner element.
void ReadVariable(const TiXmlElement* parent, const char* child, CVariableColor& out) {
    const TiXmlElement* e = kvrxml::FirstChildElementUpper(parent, child);
    ReadColor(e, "Value", out.color);
    ReadColor(e, "Variation", out.variation);
}

} // namespace Sparkwork::xml
