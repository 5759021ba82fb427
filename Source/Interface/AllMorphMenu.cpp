/*
 * Fetches the context's all-morph menu, or null when none is stored.
 */
#include "Interface/AllMorphMenu.h"

#include "Game.h"

CAllMorphMenu* GetAllMorphMenu() {
    return dynamic_cast<CAllMorphMenu*>(g_allMorphMenu.get());
}
