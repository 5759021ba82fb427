/*
 * Narrows the global win notice to its own type, giving null when the cast fails.
 */
#include "Interface/WinMenu.h"

#include "Game.h"

CWinMenu* GetWinMenu() {
    return dynamic_cast<CWinMenu*>(g_winMenu.get());
}
