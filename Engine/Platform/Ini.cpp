/*
 * Holds an INI file as a list of lines, each keeping its raw text next to the section, key and
 * value parsed from it; look-ups use the parsed part and Serialize joins the text, so untouched
 * lines keep their spelling and spacing. The profile functions share no state: a call loads the
 * file afresh, asks or edits the list and, for a write, replaces the file if the result differs.
 * MakeLine is the one place that reads line syntax, and edited lines go through it too, so text
 * and parsed fields stay in step.
 */
#include "Platform/Ini.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Platform/Platform.h"

namespace kvrplatform {

namespace {
bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

std::wstring Trim(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::wstring(s.substr(b, e - b));
}

// Strips one pair: "a" gives a, and a lone quote stays, because one character cannot be both ends.
std::wstring Unquote(std::wstring v) {
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreakOrZero(const std::wstring& s) {
    // The length 3 is given because the literal holds a zero, at which the string would otherwise
    // end.
    return s.find_first_of(std::wstring(L"\r\n\0", 3)) != std::wstring::npos;
}

enum class ELoad { Missing, Loaded, TooLarge };

// Reads the file into ini, never more than kMaxIniFileBytes.
ELoad LoadIni(const std::wstring& path, CIniFile& ini) {
    std::FILE* f = std::fopen(ResolveCase(path).c_str(), "rb");
    if (!f) return ELoad::Missing;
    std::string bytes;
    char buf[16384];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // A file of exactly kMaxIniFileBytes still loads. Past that ini is left unparsed, and the
        // TooLarge result keeps the write functions from replacing the file with a part of it.
        if (bytes.size() + n > kMaxIniFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.append(buf, n);
    }
    std::fclose(f);
    if (tooLarge) {
        KVR_LOG_WARNING(L"Settings file %s is larger than %i bytes: it is not read or rewritten.",
                        path.c_str(), static_cast<int>(kMaxIniFileBytes));
        return ELoad::TooLarge;
    }
    ini.Parse(bytes);
    return ELoad::Loaded;
}

bool SaveIni(const std::wstring& path, const CIniFile& ini) {
    std::string bytes = ini.Serialize();
    // An existing file keeps its spelling; a new one is created with the name as given.
    return WriteFileAtomic(WidePath(ResolveCase(path)), bytes.data(), bytes.size());
}
} // namespace

// Sorts one line into section, key or other; text stays exactly as given. Comments, blank lines
// and lines without a name before '=' stay Other, so look-ups pass over them.
CIniFile::SLine CIniFile::MakeLine(std::string text) {
    SLine line;
    line.text = std::move(text);
    std::wstring t = Trim(kvrcore::Utf8ToWide(line.text));
    if (t.empty()) return line;
    if (t[0] == L'[') {
        size_t close = t.find(L']');
        line.kind = ELine::Section;
        // Text after ']' is ignored, and without a ']' the rest of the line is the name. For [ab]
        // close is 3, so 2 characters are taken from index 1.
        line.name = Trim(
            std::wstring_view(t).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
        return line;
    }
    if (t[0] == L';' || t[0] == L'#') return line;
    // The first '=' splits the line: a=b=c has name a and value b=c.
    size_t eq = t.find(L'=');
    if (eq == std::wstring::npos) return line;
    std::wstring name = Trim(std::wstring_view(t).substr(0, eq));
    if (name.empty()) return line;
    line.kind = ELine::Key;
    line.name = std::move(name);
    line.value = Unquote(Trim(std::wstring_view(t).substr(eq + 1)));
    return line;
}

void CIniFile::Parse(const uint8_t* data, size_t size) {
    m_lines.clear();
    m_bom = false;
    m_crlf = false;
    if (!data) size = 0;
    size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        m_bom = true;
        i = 3;
    }
    while (i < size) {
        size_t j = i;
        while (j < size && data[j] != '\n') ++j;
        size_t end = j;
        // Carriage returns before the line end belong to it; a line never keeps one at its end, so that
        // writing the file back and reading it again gives the same lines.
        bool cr = false;
        while (end > i && data[end - 1] == '\r') {
            --end;
            cr = true;
        }
        // One CRLF line is enough to make Serialize write CRLF on all lines. A carriage return at
        // the end of the data with no newline after it does not count.
        if (cr && j < size) m_crlf = true;
        m_lines.push_back(MakeLine(std::string(reinterpret_cast<const char*>(data) + i, end - i)));
        i = j + 1;
    }
}

std::string CIniFile::Serialize() const {
    std::string out;
    if (m_bom) out = "\xEF\xBB\xBF";
    for (const auto& line : m_lines) {
        out += line.text;
        out += m_crlf ? "\r\n" : "\n";
    }
    return out;
}

// Gives the first match; a later section of the same name is never searched.
long CIniFile::FindSection(const std::wstring& section) const {
    std::wstring want = Trim(section);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == ELine::Section && kvrcore::EqualsNoCase(m_lines[i].name, want))
            return static_cast<long>(i);
    return -1;
}

size_t CIniFile::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != ELine::Section) ++i;
    return i;
}

long CIniFile::FindKey(size_t header, const std::wstring& key) const {
    std::wstring want = Trim(key);
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == ELine::Key && kvrcore::EqualsNoCase(m_lines[i].name, want))
            return static_cast<long>(i);
    return -1;
}

bool CIniFile::Get(const std::wstring& section, const std::wstring& key, std::wstring& value) const {
    long s = FindSection(section);
    if (s < 0) return false;
    long k = FindKey(static_cast<size_t>(s), key);
    if (k < 0) return false;
    value = m_lines[static_cast<size_t>(k)].value;
    return true;
}

// A ']' inside the name would end it early when the line is read back.
bool CIniFile::IsStorableSection(const std::wstring& section) {
    return !Trim(section).empty() && !HasLineBreakOrZero(section) && section.find(L']') == std::wstring::npos;
}

// Refuses names that MakeLine would read back as something else: '=' would cut the name, and a
// leading '[', ';' or '#' would make the line a header or a comment.
bool CIniFile::IsStorableKey(const std::wstring& key) {
    std::wstring t = Trim(key);
    return !t.empty() && !HasLineBreakOrZero(key) && key.find(L'=') == std::wstring::npos && t[0] != L'[' &&
           t[0] != L';' && t[0] != L'#';
}

bool CIniFile::IsStorableValue(const std::wstring& value) {
    return !HasLineBreakOrZero(value);
}

// Checks everything before the first edit, so a refused call leaves the lines alone.
bool CIniFile::Set(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(value)) return false;
    long s = FindSection(section);
    if (s >= 0) {
        long k = FindKey(static_cast<size_t>(s), key);
        if (k >= 0) {
            SLine& line = m_lines[static_cast<size_t>(k)];
            // Keeps the key's spelling from the file but not its spacing or quotes: setting width
            // to 7 turns Width = 5 into Width=7.
            line = MakeLine(kvrcore::WideToUtf8(line.name) + "=" + kvrcore::WideToUtf8(value));
            return true;
        }
        // After the section's last non-blank line, so that blank lines before the next section stay there.
        size_t pos = SectionEnd(static_cast<size_t>(s));
        // With [A], x=1, a blank line and [B] at 0 to 3, pos goes from 3 to 2, so the key lands
        // right below x=1. It stops below the header of an empty section.
        while (pos > static_cast<size_t>(s) + 1 && Trim(kvrcore::Utf8ToWide(m_lines[pos - 1].text)).empty())
            --pos;
        m_lines.insert(m_lines.begin() + static_cast<long>(pos),
                       MakeLine(kvrcore::WideToUtf8(Trim(key)) + "=" + kvrcore::WideToUtf8(value)));
        return true;
    }
    m_lines.push_back(MakeLine("[" + kvrcore::WideToUtf8(Trim(section)) + "]"));
    m_lines.push_back(MakeLine(kvrcore::WideToUtf8(Trim(key)) + "=" + kvrcore::WideToUtf8(value)));
    return true;
}

bool CIniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
    long s = FindSection(section);
    if (s < 0) return false;
    long k = FindKey(static_cast<size_t>(s), key);
    if (k < 0) return false;
    m_lines.erase(m_lines.begin() + k);
    return true;
}

bool CIniFile::DeleteSection(const std::wstring& section) {
    long s = FindSection(section);
    if (s < 0) return false;
    size_t end = SectionEnd(static_cast<size_t>(s));
    m_lines.erase(m_lines.begin() + s, m_lines.begin() + static_cast<long>(end));
    return true;
}

int GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int def, const wchar_t* path) {
    if (!path || !*path || !section || !key) return def;
    CIniFile ini;
    if (LoadIni(path, ini) != ELoad::Loaded) return def;
    std::wstring value;
    // An empty value counts as absent here, while GetPrivateProfileStringW returns it as empty
    // text.
    if (!ini.Get(section, key, value) || value.empty()) return def;
    return kvrcore::WToI(value);
}

unsigned long GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                                       wchar_t* out, unsigned long size, const wchar_t* path) {
    if (!out || size == 0) return 0;
    std::wstring value;
    bool found = false;
    if (path && *path && section && key) {
        CIniFile ini;
        if (LoadIni(path, ini) == ELoad::Loaded) found = ini.Get(section, key, value);
    }
    if (!found) {
        value = def ? def : L"";
        while (!value.empty() && IsBlank(value.back())) value.pop_back();
    }
    // size includes the closing zero: with size 5, abcdef gives abcd, a zero and the result 4.
    size_t n = std::min<size_t>(value.size(), size - 1);
    std::wmemcpy(out, value.data(), n);
    out[n] = 0;
    return static_cast<unsigned long>(n);
}

// Deleting what is not there succeeds without a write and creates no file.
int WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                               const wchar_t* path) {
    if (!path || !*path || !section) return 0;
    CIniFile ini;
    ELoad load = LoadIni(path, ini);
    if (load == ELoad::TooLarge) return 0;
    // Compared in serialized form rather than with the raw bytes, so a missing final newline alone
    // causes no rewrite.
    std::string before = ini.Serialize();
    bool changed;
    // The null key is tested first, so it deletes the section whatever value holds.
    if (!key)
        changed = ini.DeleteSection(section);
    else if (!value)
        changed = ini.DeleteKey(section, key);
    else if (!ini.Set(section, key, value))
        return 0;
    else
        changed = true;
    // A value that is already there is not written again (each write replaces the file and syncs it).
    if (!changed || (load == ELoad::Loaded && ini.Serialize() == before)) return 1;
    return SaveIni(path, ini) ? 1 : 0;
}

int WritePrivateProfileStringsW(const std::vector<SIniValue>& values, const wchar_t* path) {
    if (!path || !*path) return 0;
    CIniFile ini;
    ELoad load = LoadIni(path, ini);
    if (load == ELoad::TooLarge) return 0;
    std::string before = ini.Serialize();
    // The edits are in memory until SaveIni, so one refused value drops them all. A key given
    // twice ends with its later value.
    for (const SIniValue& v : values)
        if (!ini.Set(v.section, v.key, v.value)) return 0;
    if (load == ELoad::Loaded && ini.Serialize() == before) return 1;
    return SaveIni(path, ini) ? 1 : 0;
}

} // namespace kvrplatform
