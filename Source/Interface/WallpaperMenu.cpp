/*
 * Narrows the global wallpaper notice to its own type, giving null when the cast fails.
 */
#include "Interface/WallpaperMenu.h"

#include "Game.h"

CWallpaperMenu* GetWallpaperMenu() {
    return dynamic_cast<CWallpaperMenu*>(g_wallpaperMenu.get());
}
