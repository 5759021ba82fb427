/*
 * Answers 1 to every event without looking at its name or phase.
 */
#include "Levels/Level_22.h"

int CLevel_22::OnActionEvent(const wchar_t*, int) {
    return 1;
}
