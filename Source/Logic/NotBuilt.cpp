/*
 * Writes one error line that names the operation asked for.
 */
#include "Logic/NotBuilt.h"

#include "KVRCore/DebugLog.h"

void LogNotBuilt(const wchar_t* operation) {
    KVR_LOG_ERROR(L"%s is not built yet.", operation);
}
