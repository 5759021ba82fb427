#include "Wallpaper.h"

#include <string>

#include "Game.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/WindowSystem.h"
#include "Platform/Wallpaper.h"

int SetDesktopWallpaper(const wchar_t* path, int style, int forced) {
    // A copy: callers pass g_wallpaperRequest itself, which is emptied below.
    const std::wstring image = path ? path : L"";
    const bool fullScreen = g_windowSystem && g_windowSystem->IsFullScreen();
    int result = 1;
    if (forced || !fullScreen) {
        if (!kvrplatform::SetDesktopWallpaperFile(image, style)) {
            KVR_LOG_ERROR(L"Set wallpaper \"%s\".", image.c_str());
            result = 0;
        }
        g_wallpaperRequest.clear();
    } else if (image.empty()) {
        KVR_LOG_ERROR(L"Set wallpaper: no image.");
        result = 0;
    } else {
        g_wallpaperRequest = image;
    }
    // The notice tells the player the wallpaper is set (or will be); never after a failure.
    if (!forced && result && g_wallpaperMenu) g_wallpaperMenu->Show(0);
    return result;
}
