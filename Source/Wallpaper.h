#pragma once
// The game's wallpaper request: set at once in a window (or when forced), kept for later in full screen.

// Sets the image as the desktop wallpaper (style 1 tile, 2 centre, else stretch) when forced or when the
// window is not full screen, and empties g_wallpaperRequest; in full screen without the force it only keeps
// the path in g_wallpaperRequest. Unless it applied a forced request, it then opens the wallpaper notice
// (g_wallpaperMenu), but only when the wallpaper was set or kept. 1 when set or kept, 0 on failure.
int SetDesktopWallpaper(const wchar_t* path, int style, int forced);
