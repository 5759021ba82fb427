// Built once per case by the format-check tests: KVR_FORMAT_CASE_OK must compile, every other case must stop
// the build with the FormatError_... named in CMakeLists.txt.
#include <cstddef>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"

void FormatCase() {
    [[maybe_unused]] std::wstring name = L"Anna";
    [[maybe_unused]] size_t bytes = 4;
#if defined(KVR_FORMAT_CASE_OK)
    KVR_LOG_ERROR(L"%s has %d items of %zu bytes in %.2f s (%hs, %c, %p, 100%%)", name.c_str(), 3, bytes, 0.5,
                  "narrow", L'x', &bytes);
    kvrsound::InitError(L"%-*s|", 8, L"pad");
    std::wstring text = kvrcore::FormatW(L"%u %lld %Lf", 1u, 2LL, 3.0L);
#elif defined(KVR_FORMAT_CASE_D_GIVEN_TEXT)
    KVR_LOG_ERROR(L"count %d", L"three");
#elif defined(KVR_FORMAT_CASE_S_GIVEN_INT)
    std::wstring text = kvrcore::FormatW(L"name %s", 5);
#elif defined(KVR_FORMAT_CASE_S_GIVEN_NARROW)
    KVR_LOG_WARNING(L"name %s", "narrow");
#elif defined(KVR_FORMAT_CASE_S_GIVEN_WSTRING)
    KVR_LOG_INFO(L"name %s", name);
#elif defined(KVR_FORMAT_CASE_D_GIVEN_SIZE_T)
    kvrvideo::InitError(L"%d bytes", bytes);
#elif defined(KVR_FORMAT_CASE_TOO_FEW)
    KVR_LOG_ERROR(L"%s and %s", L"one");
#elif defined(KVR_FORMAT_CASE_TOO_MANY)
    KVR_LOG_ERROR(L"%s", L"one", L"two");
#endif
}
