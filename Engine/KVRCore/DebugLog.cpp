/*
 * Writes diagnostic messages as paragraphs of an HTML page and passes the same records to an
 * optional sink. Each log holds a single pending record: Begin starts it, SetFileAndLine adds the
 * position, and Commit writes it, forwards it and clears it. The calls must come in that order,
 * and two messages for one log must not interleave. The main, sound and video logs are separate
 * static objects behind getter functions, and a macro generates the functions of the last two.
 */
#include "KVRCore/DebugLog.h"

#include <cstdarg>
#include <ctime>

#include "KVRCore/Text.h"
#include "KVRCore/NativePath.h"

namespace kvrcore {

namespace {
// These names must match the classes in the style block that Open writes, or the messages lose
// their colours.
const char* MarkClass(EDebugMark mark) {
    switch (mark) {
    case EDebugMark::Error:
        return "error";
    case EDebugMark::Warning:
        return "warning";
    default:
        return "info";
    }
}

// Source positions are shown relative to the project (Source/..., Engine/...).
std::wstring ShortSourcePathImpl(const char* file) {
    std::string f = file ? file : "";
    // The roots are tried in this order and the first one found decides, cut at its last
    // occurrence. "/home/x/Engine/tests/a.cpp" becomes "Engine/tests/a.cpp", because "/Engine/" is
    // tried before "/tests/". A path with none of them stays whole.
    for (const char* root : {"/Source/", "/Engine/", "/Include/", "/tests/", "/tools/"}) {
        size_t p = f.rfind(root);
        if (p != std::string::npos) {
            f = f.substr(p + 1);
            break;
        }
    }
    return Utf8ToWide(f);
}
} // namespace

std::wstring ShortSourcePath(const char* file) {
    return ShortSourcePathImpl(file);
}

// Working in one pass keeps the ampersands it writes from being escaped again. Going byte by byte
// suits UTF-8, since the bytes of multi-byte characters never equal these ASCII signs.
std::string HtmlEscape(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

CDebugLog::CDebugLog(const wchar_t* title) : m_title(title) {}

CDebugLog::~CDebugLog() {
    Close();
}

// Closes a page that is still open first, so its end tags are written before m_file is replaced.
bool CDebugLog::Open(const std::wstring& path) {
    Close();
    m_file = std::fopen(kvrplatform::NativePath(path).c_str(), "wb");
    if (!m_file) return false;
    std::string title = HtmlEscape(WideToUtf8(m_title));
    std::fprintf(m_file,
                 "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>\n"
                 "<style>body{font-family:monospace}.error{color:#c00}.warning{color:#b60}.info{color:#333}"
                 ".src{color:#888}</style></head><body>\n<h3>%s</h3>\n",
                 title.c_str(), title.c_str());
    // Puts the page head on disk before the first message arrives.
    std::fflush(m_file);
    return true;
}

// May be called repeatedly: m_file is null after the first close, so the destructor does nothing
// more after ReleaseDebugSystem.
void CDebugLog::Close() {
    if (!m_file) return;
    std::fputs("</body></html>\n", m_file);
    std::fclose(m_file);
    m_file = nullptr;
}

// Replaces the whole record, which also drops a position left by a message that was never
// committed. A position set before Begin is therefore lost.
void CDebugLog::Begin(const std::wstring& text) {
    m_pending = SDebugRecord{};
    m_pending.text = text;
    m_hasPending = true;
}

void CDebugLog::SetFileAndLine(const std::wstring& file, int line) {
    m_pending.file = file;
    m_pending.line = line;
    m_hasPending = true;
}

void CDebugLog::Commit(EDebugMark mark) {
    m_pending.mark = mark;
    if (m_file) {
        std::time_t now = std::time(nullptr);
        // Stays an empty string if localtime fails; the message is then written without a time.
        char stamp[32] = "";
        if (std::tm* t = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%H:%M:%S", t);
        std::string text = HtmlEscape(WideToUtf8(m_pending.text));
        // Without a file name the position is left out altogether, line number included.
        if (m_pending.file.empty()) {
            std::fprintf(m_file, "<p class=\"%s\">%s %s</p>\n", MarkClass(mark), stamp, text.c_str());
        } else {
            std::string file = HtmlEscape(WideToUtf8(m_pending.file));
            std::fprintf(m_file, "<p class=\"%s\">%s %s <span class=\"src\">%s (%d)</span></p>\n",
                         MarkClass(mark), stamp, text.c_str(), file.c_str(), m_pending.line);
        }
        // Flushing after each message keeps it in the file even if the program crashes right
        // afterwards.
        std::fflush(m_file);
    }
    // Runs whether or not a file is open and gets the unescaped text. The reference is to
    // m_pending, which is reset on the next line, so a sink must copy what it wants to keep.
    if (m_sink) m_sink(m_pending);
    m_pending = SDebugRecord{};
    m_hasPending = false;
}

// Built at the first call, so it can be used during the start-up of other static objects; its
// destructor closes the page at exit.
CDebugLog& MainLog() {
    static CDebugLog log(L"log");
    return log;
}

bool InitDebugSystem(const wchar_t* path) {
    // A null path becomes an empty one because a std::wstring must not be built from a null
    // pointer.
    return MainLog().Open(path ? path : L"");
}
void ReleaseDebugSystem() {
    MainLog().Close();
}

// The text is formatted before the call returns, so pointers passed as arguments, such as a
// temporary's c_str(), need to live only that long.
void BeginMessage(CDebugLog& log, const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    log.Begin(VFormatW(fmt, args));
    va_end(args);
}

// Takes the path as given; the narrow overload below shortens it first.
void ErrorAddFileAndLine(const wchar_t* file, int line) {
    MainLog().SetFileAndLine(file ? file : L"", line);
}
void ErrorAddFileAndLine(const char* file, int line) {
    MainLog().SetFileAndLine(ShortSourcePath(file), line);
}
void AddDebugError() {
    MainLog().Commit(EDebugMark::Error);
}
void AddDebugWarning() {
    MainLog().Commit(EDebugMark::Warning);
}
void AddDebugInfo() {
    MainLog().Commit(EDebugMark::Info);
}

// The sink holds this object's address and replaces any sink already set, so the log must outlive
// the capture.
CDebugCapture::CDebugCapture(CDebugLog& log) : m_log(log) {
    m_log.SetSink([this](const SDebugRecord& r) { m_records.push_back(r); });
}

CDebugCapture::~CDebugCapture() {
    // Leaves the log with no sink instead of bringing back an earlier one, so captures of the same
    // log do not nest.
    m_log.SetSink(nullptr);
}

bool CDebugCapture::Has(const std::wstring& text) const {
    for (const auto& r : m_records)
        if (r.text == text) return true;
    return false;
}

bool CDebugCapture::Has(const std::wstring& text, EDebugMark mark) const {
    for (const auto& r : m_records)
        if (r.text == text && r.mark == mark) return true;
    return false;
}

} // namespace kvrcore

// Expands at file scope to a namespace whose functions are all bound to its own static log. Names
// from kvrcore are written in full because the expansion lies outside that namespace. The
// generated names must match the declarations in the header.
#define KVR_DEFINE_SUBLOG(ns, getter, initName, title)                                                       \
    namespace ns {                                                                                           \
    kvrcore::CDebugLog& getter() {                                                                           \
        static kvrcore::CDebugLog log(title);                                                                \
        return log;                                                                                          \
    }                                                                                                        \
    bool initName(const wchar_t* path) {                                                                     \
        return getter().Open(path ? path : L"");                                                             \
    }                                                                                                        \
    void ErrorAddFileAndLine(const char* file, int line) {                                                   \
        getter().SetFileAndLine(kvrcore::ShortSourcePath(file), line);                                       \
    }                                                                                                        \
    void AddDebugError() {                                                                                   \
        getter().Commit(kvrcore::EDebugMark::Error);                                                         \
    }                                                                                                        \
    void AddDebugWarning() {                                                                                 \
        getter().Commit(kvrcore::EDebugMark::Warning);                                                       \
    }                                                                                                        \
    void AddDebugInfo() {                                                                                    \
        getter().Commit(kvrcore::EDebugMark::Info);                                                          \
    }                                                                                                        \
    }

KVR_DEFINE_SUBLOG(kvrsound, SoundLog, InitDebugSystemSound, L"soundlog")
KVR_DEFINE_SUBLOG(kvrvideo, VideoLog, InitDebugSystemVideo, L"videolog")
