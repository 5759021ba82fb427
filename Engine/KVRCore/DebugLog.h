#pragma once
// The engine's HTML debug logs ("log.html", "soundlog.html", "videolog.html").
//
// A message is built in three calls: InitError (text), ErrorAddFileAndLine (source position), then one of
// AddDebugError / AddDebugWarning / AddDebugInfo, which commits it with its mark. A log that cannot be opened
// never stops the program: messages then go only to the test sink, if one is set.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "KVRCore/WideFormat.h"

namespace kvrcore {

enum class EDebugMark { Error, Warning, Info };

struct SDebugRecord {
    std::wstring text;
    std::wstring file;
    int line = 0;
    EDebugMark mark = EDebugMark::Info;
};

class CDebugLog {
public:
    explicit CDebugLog(const wchar_t* title);
    ~CDebugLog();
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // Opens (truncates) the HTML file; false when it cannot be written. Messages keep flowing to the sink.
    bool Open(const std::wstring& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    void Begin(const std::wstring& text);
    void SetFileAndLine(const std::wstring& file, int line);
    void Commit(EDebugMark mark);

    // Records every committed message (tests assert exact texts with it).
    void SetSink(std::function<void(const SDebugRecord&)> sink) { m_sink = std::move(sink); }

private:
    std::wstring m_title;
    std::FILE* m_file = nullptr;
    SDebugRecord m_pending;
    bool m_hasPending = false;
    std::function<void(const SDebugRecord&)> m_sink;
};

CDebugLog& MainLog();

bool InitDebugSystem(const wchar_t* path);
void ReleaseDebugSystem();
// Starts a message of the log: printf-style with the Windows meaning of %s in wide formats (a wide string),
// checked against its arguments when the program is compiled (KVRCore/WideFormat.h).
void BeginMessage(CDebugLog& log, const wchar_t* fmt, ...);
template <class... Args> void InitError(WideFormat<Args...> fmt, Args... args) {
    BeginMessage(MainLog(), fmt.text, args...);
}
void ErrorAddFileAndLine(const wchar_t* file, int line);
void ErrorAddFileAndLine(const char* file, int line);
void AddDebugError();
void AddDebugWarning();
void AddDebugInfo();

// Source file shown relative to the project (Source/..., Engine/...).
std::wstring ShortSourcePath(const char* file);

// Escapes text for HTML (&, <, >, quotes).
std::string HtmlEscape(const std::string& utf8);

// Test helper: records every message of a log for its lifetime.
class CDebugCapture {
public:
    explicit CDebugCapture(CDebugLog& log = MainLog());
    ~CDebugCapture();
    const std::vector<SDebugRecord>& Records() const { return m_records; }
    bool Has(const std::wstring& text) const;
    bool Has(const std::wstring& text, EDebugMark mark) const;
    void Clear() { m_records.clear(); }

private:
    CDebugLog& m_log;
    std::vector<SDebugRecord> m_records;
};

} // namespace kvrcore

namespace kvrsound {
kvrcore::CDebugLog& SoundLog();
bool InitDebugSystemSound(const wchar_t* path);
template <class... Args> void InitError(kvrcore::WideFormat<Args...> fmt, Args... args) {
    kvrcore::BeginMessage(SoundLog(), fmt.text, args...);
}
void ErrorAddFileAndLine(const char* file, int line);
void AddDebugError();
void AddDebugWarning();
void AddDebugInfo();
} // namespace kvrsound

namespace kvrvideo {
kvrcore::CDebugLog& VideoLog();
bool InitDebugSystemVideo(const wchar_t* path);
template <class... Args> void InitError(kvrcore::WideFormat<Args...> fmt, Args... args) {
    kvrcore::BeginMessage(VideoLog(), fmt.text, args...);
}
void ErrorAddFileAndLine(const char* file, int line);
void AddDebugError();
void AddDebugWarning();
void AddDebugInfo();
} // namespace kvrvideo

// One-call forms: message, source position, mark.
#define KVR_LOG_ERROR(...)                                                                                   \
    do {                                                                                                     \
        ::kvrcore::InitError(__VA_ARGS__);                                                                   \
        ::kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);                                                  \
        ::kvrcore::AddDebugError();                                                                          \
    } while (0)
#define KVR_LOG_WARNING(...)                                                                                 \
    do {                                                                                                     \
        ::kvrcore::InitError(__VA_ARGS__);                                                                   \
        ::kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);                                                  \
        ::kvrcore::AddDebugWarning();                                                                        \
    } while (0)
#define KVR_LOG_INFO(...)                                                                                    \
    do {                                                                                                     \
        ::kvrcore::InitError(__VA_ARGS__);                                                                   \
        ::kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);                                                  \
        ::kvrcore::AddDebugInfo();                                                                           \
    } while (0)
