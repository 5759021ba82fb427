/*
 * Wraps TinyXML with lookups that ignore ASCII case and conversions from attribute text. Loading
 * reads the file's bytes and passes them to the parser, and the typed attribute readers all go
 * through FindAttributeUpper. Lookups accept null and answer null, so calls can be chained without
 * checks. Returned elements and attributes belong to the document and end with it.
 */
#include "Xml/XmlUtil.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"

namespace kvrxml {

// False means a parse error or no root element; after an error the document is left empty.
bool ParseDocument(TiXmlDocument& doc, const std::string& utf8) {
    doc.Clear();
    const char* text = utf8.c_str();
    // Skips a UTF-8 byte order mark; the size test comes first so that short input is not read as
    // one.
    if (utf8.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text += 3;
    // TinyXML steps over multi-byte UTF-8 sequences by their lead byte and can step past the terminating
    // zero of a truncated sequence; zero padding keeps every such step inside the buffer.
    std::string padded(text, utf8.size() - static_cast<size_t>(text - utf8.c_str()));
    padded.append(8, '\0');
    doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        doc.Clear();
        return false;
    }
    return doc.RootElement() != nullptr;
}

bool LoadDocument(TiXmlDocument& doc, const std::wstring& path) {
    std::vector<uint8_t> bytes;
    if (!kvrfile::CFileSystem::Instance().ReadFile(path, bytes)) {
        // Drops earlier content, so a failed read does not leave the previous document in place.
        doc.Clear();
        return false;
    }
    // TinyXML reads up to the first zero byte.
    return ParseDocument(doc, std::string(bytes.begin(), bytes.end()));
}

bool TagIs(const TiXmlElement* element, const char* name) {
    return element && name && strcasecmp(element->Value(), name) == 0;
}

TiXmlElement* FirstChildElementUpper(const TiXmlNode* node, const char* name) {
    // A null prev starts the search at the first child.
    return IterateChildrenElementUpper(node, name, nullptr);
}

TiXmlElement* IterateChildrenElementUpper(const TiXmlNode* node, const char* name, const TiXmlElement* prev) {
    if (!node || !name) return nullptr;
    // With prev given, the search resumes at its next sibling, so passing each result back visits
    // every match once.
    const TiXmlElement* e = prev ? prev->NextSiblingElement() : node->FirstChildElement();
    for (; e; e = e->NextSiblingElement())
        if (strcasecmp(e->Value(), name) == 0) return const_cast<TiXmlElement*>(e);
    return nullptr;
}

const TiXmlAttribute* FindAttributeUpper(const TiXmlElement* element, const char* name) {
    if (!element || !name) return nullptr;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (strcasecmp(a->Name(), name) == 0) return a;
    return nullptr;
}

std::wstring ValueUtf8(const TiXmlAttribute* attribute) {
    return attribute ? kvrcore::Utf8ToWide(attribute->Value()) : std::wstring();
}

bool HasAttr(const TiXmlElement* element, const char* name) {
    return FindAttributeUpper(element, name) != nullptr;
}

// The default stands in only for a missing attribute; an empty one gives an empty string.
std::wstring AttrW(const TiXmlElement* element, const char* name, const std::wstring& def) {
    const TiXmlAttribute* a = FindAttributeUpper(element, name);
    return a ? ValueUtf8(a) : def;
}

// Unlike the form with a default, this one reports absence and leaves out untouched.
bool AttrW(const TiXmlElement* element, const char* name, std::wstring& out) {
    const TiXmlAttribute* a = FindAttributeUpper(element, name);
    if (!a) return false;
    out = ValueUtf8(a);
    return true;
}

int ToInt(const char* text) {
    return text ? kvrcore::AToI(text) : 0;
}

// Accepts hexadecimal, negative and plain decimal text: "0x1F" gives 31, and "-1" wraps to
// 4294967295.
unsigned ToDword(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return static_cast<unsigned>(std::strtoul(text + 2, nullptr, 16));
    if (*text == '-') return static_cast<unsigned>(kvrcore::AToI(text));
    // Parsed as unsigned, so decimals above the signed range, such as 4278190080, keep their
    // value.
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

float ToFloat(const char* text) {
    return text ? static_cast<float>(kvrcore::AToF(text)) : 0.0f;
}

// "true" and "yes" count in any case; other text is true when it converts to a nonzero integer.
bool ToBool(const char* text) {
    if (!text) return false;
    if (strcasecmp(text, "true") == 0 || strcasecmp(text, "yes") == 0) return true;
    return kvrcore::AToI(text) != 0;
}

// As in the other typed readers below, text that is present is converted and def is not used,
// whatever the text holds.
int AttrInt(const TiXmlElement* element, const char* name, int def) {
    const TiXmlAttribute* a = FindAttributeUpper(element, name);
    return a ? ToInt(a->Value()) : def;
}

unsigned AttrDword(const TiXmlElement* element, const char* name, unsigned def) {
    const TiXmlAttribute* a = FindAttributeUpper(element, name);
    return a ? ToDword(a->Value()) : def;
}

float AttrFloat(const TiXmlElement* element, const char* name, float def) {
    const TiXmlAttribute* a = FindAttributeUpper(element, name);
    return a ? ToFloat(a->Value()) : def;
}

bool AttrBool(const TiXmlElement* element, const char* name, bool def) {
    const TiXmlAttribute* a = FindAttributeUpper(element, name);
    return a ? ToBool(a->Value()) : def;
}

std::wstring TextW(const TiXmlElement* element) {
    // GetText gives null unless the element's first child is text, so an element that opens with a
    // child element yields an empty string.
    const char* t = element ? element->GetText() : nullptr;
    return t ? kvrcore::Utf8ToWide(t) : std::wstring();
}

} // namespace kvrxml
