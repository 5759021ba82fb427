#pragma once
// Helpers over TinyXML that every loader uses: documents read through the file system, element and
// attribute look-ups that ignore case, and typed attribute values (UTF-8 text to wide text, int, unsigned,
// float, bool) read independently of the user's locale.
#include <string>

#include <tinyxml.h>

namespace kvrxml {

// Loads a document by data path through kvrfile::CFileSystem::Instance(). A byte-order mark is accepted.
// False (and an empty document) when the file is missing or not well-formed.
bool LoadDocument(TiXmlDocument& doc, const std::wstring& path);
// Parses text already in memory.
bool ParseDocument(TiXmlDocument& doc, const std::string& utf8);

// First child element whose tag equals name ignoring ASCII case; null when none (or node is null).
TiXmlElement* FirstChildElementUpper(const TiXmlNode* node, const char* name);
// The next child element after prev (or the first when prev is null) whose tag equals name ignoring case.
TiXmlElement* IterateChildrenElementUpper(const TiXmlNode* node, const char* name, const TiXmlElement* prev);
// Attribute by name ignoring case.
const TiXmlAttribute* FindAttributeUpper(const TiXmlElement* element, const char* name);

bool TagIs(const TiXmlElement* element, const char* name); // ignoring case

std::wstring ValueUtf8(const TiXmlAttribute* attribute);
// Typed attribute values; the default when the element or the attribute is missing.
bool HasAttr(const TiXmlElement* element, const char* name);
std::wstring AttrW(const TiXmlElement* element, const char* name, const std::wstring& def = L"");
bool AttrW(const TiXmlElement* element, const char* name, std::wstring& out); // false when missing
int AttrInt(const TiXmlElement* element, const char* name, int def = 0);
unsigned AttrDword(const TiXmlElement* element, const char* name, unsigned def = 0);
float AttrFloat(const TiXmlElement* element, const char* name, float def = 0.0f);
bool AttrBool(const TiXmlElement* element, const char* name, bool def = false);

// Value conversions as attributes use them: int like atoi, float like atof ("C" locale), unsigned decimal or
// "0x" hexadecimal, bool "true"/"yes"/nonzero integer ignoring case.
int ToInt(const char* text);
unsigned ToDword(const char* text);
float ToFloat(const char* text);
bool ToBool(const char* text);

// The element's text content as wide text (empty when none).
std::wstring TextW(const TiXmlElement* element);

} // namespace kvrxml
