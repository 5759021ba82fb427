#pragma once
// Private-profile (INI) files with the Windows behaviour the settings file relies on.
//
// A file is lines of "[section]" and "key=value"; section and key names ignore case, values are trimmed of
// blanks and of one matching pair of surrounding quotes. Files are UTF-8 (a byte-order mark and CRLF line
// ends are accepted and kept). Writing keeps every other line as it was and replaces the file as a whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvrplatform {

// Largest INI file read or rewritten; a larger file is left alone and every key reads as absent.
constexpr size_t kMaxIniFileBytes = 1u << 20;

// One INI file in memory, line by line.
class CIniFile {
public:
    // Replaces the contents with the parsed bytes. Never fails: malformed lines are kept as they are and
    // answer no look-up.
    void Parse(const uint8_t* data, size_t size);
    void Parse(const std::string& bytes) {
        Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::string Serialize() const;

    // The value of the first key of that name in the first section of that name; false when absent.
    bool Get(const std::wstring& section, const std::wstring& key, std::wstring& value) const;
    // Replaces the value in place, or appends the key at the end of its section, or appends the section.
    // False (nothing changed) for names or values that cannot be stored on one line.
    bool Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    // Deletes the first key of that name in its section; false when there was none.
    bool DeleteKey(const std::wstring& section, const std::wstring& key);
    // Deletes the first section of that name with all its lines; false when there was none.
    bool DeleteSection(const std::wstring& section);

    // Whether a name (section or key) or value can be written: no line breaks or zeros; a key has no '=', a
    // section name no ']'; names are not empty and have no surrounding blanks.
    static bool IsStorableSection(const std::wstring& section);
    static bool IsStorableKey(const std::wstring& key);
    static bool IsStorableValue(const std::wstring& value);

private:
    enum class ELine { Other, Section, Key };
    struct SLine {
        std::string text; // as in the file, without its line end
        ELine kind = ELine::Other;
        std::wstring name;  // section or key name, trimmed
        std::wstring value; // key value, trimmed and unquoted
    };
    // Index of the section header line, or -1.
    long FindSection(const std::wstring& section) const;
    // End (one past the last line) of the section whose header is at index header.
    size_t SectionEnd(size_t header) const;
    long FindKey(size_t header, const std::wstring& key) const;
    static SLine MakeLine(std::string text);

    std::vector<SLine> m_lines;
    bool m_bom = false;
    bool m_crlf = false;
};

// Reads the key as text and parses a leading decimal number with an optional sign; a value that is not a
// number gives 0, an absent key or an empty value gives def. An empty or null path, section or key gives def.
int GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int def, const wchar_t* path);
// Copies the value (or def, with its trailing blanks removed; null def = empty) into out: at most size - 1
// units and a zero. Returns the number of units copied. An empty or null path, section or key gives def.
unsigned long GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                                       wchar_t* out, unsigned long size, const wchar_t* path);
// Writes the key, creating file and section as needed; a null value deletes the key, a null key deletes the
// section. Nonzero on success; 0 for an empty path, a name or value that cannot be stored, a file too large
// to rewrite, or a failed write.
int WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                               const wchar_t* path);

struct SIniValue {
    std::wstring section, key, value;
};
// Writes several keys with one rewrite of the file; nothing is written when every value is already there
// (as with the single form). Nonzero on success; 0 as above, and nothing written when any value cannot be
// stored.
int WritePrivateProfileStringsW(const std::vector<SIniValue>& values, const wchar_t* path);

} // namespace kvrplatform
