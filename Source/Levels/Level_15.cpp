/*
 * Answers 1 to each event, whatever its name or phase.
 */
#include "Levels/Level_15.h"

int CLevel_15::OnActionEvent(const wchar_t*, int) {
    return 1;
}
