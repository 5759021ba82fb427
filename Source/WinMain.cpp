#include "WinMain.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "AppConfig.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRCore/Text.h"
#include "Platform/Platform.h"

const wchar_t* const kMakerFolderName = L"Orsolin Entertainment";
const wchar_t* const kConfigFileName = L"DataLoc\\config.xml";

bool IsSaveDirInside(const std::wstring& saveDir) {
    if (saveDir.empty()) return true;
    if (saveDir[0] == L'\\' || saveDir[0] == L'/') return false;
    if (saveDir.size() >= 2 && saveDir[1] == L':') return false; // drive letter
    size_t i = 0;
    while (i <= saveDir.size()) {
        size_t j = saveDir.find_first_of(L"\\/", i);
        if (j == std::wstring::npos) j = saveDir.size();
        if (saveDir.compare(i, j - i, L"..") == 0) return false;
        i = j + 1;
    }
    return true;
}

std::wstring SelectStartDir() {
    if (!kvrplatform::PathExists(kConfigFileName)) kvrplatform::ChangeDir(kvrplatform::ProgramDir());
    return kvrplatform::GetCurrentDir();
}

namespace {
// Appends each component of a relative folder name, creating every level that is missing.
std::wstring AppendCreating(std::wstring path, const std::wstring& relative) {
    size_t i = 0;
    while (i < relative.size()) {
        size_t j = relative.find_first_of(L"\\/", i);
        if (j == std::wstring::npos) j = relative.size();
        std::wstring comp = relative.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == L".") continue;
        path = kvrplatform::JoinPath(path, comp);
        kvrplatform::CreateDir(path);
    }
    return path;
}
} // namespace

SUserDataDir BuildUserDataDir(const std::wstring& appDataDir, const std::wstring& saveDir) {
    SUserDataDir out;
    kvrplatform::CreateDirs(appDataDir);
    std::wstring path = AppendCreating(appDataDir, kMakerFolderName);
    if (IsSaveDirInside(saveDir))
        path = AppendCreating(path, saveDir);
    else
        out.saveDirRefused = true;
    out.path = kvrplatform::WidePath(kvrplatform::ResolveCase(path));
    while (out.path.size() > 1 && (out.path.back() == L'/' || out.path.back() == L'\\')) out.path.pop_back();
    return out;
}

// The process runs on every processor it may use: the frame timer is a monotonic clock, which does not drift
// between processors, and the threads started later (drawing, sound, video) would inherit a narrower mask.
int WinMain() {
    g_defaultTitle = L"Brindlecourt";
    g_startup = 1;
    g_closePosted = 0;

    g_startDir = SelectStartDir();
    bool configRead = g_config.LoadFromXml(kConfigFileName);

    SUserDataDir userDir = BuildUserDataDir(kvrplatform::AppDataDir(), g_config.saveDir);
    g_userDataDir = userDir.path;

    kvrcore::InitDebugSystem(kvrplatform::JoinPath(g_userDataDir, L"log.html").c_str());
    kvrsound::InitDebugSystemSound(kvrplatform::JoinPath(g_userDataDir, L"soundlog.html").c_str());
    kvrvideo::InitDebugSystemVideo(kvrplatform::JoinPath(g_userDataDir, L"videolog.html").c_str());
    KVR_LOG_INFO(L"WinMain. Beg.");
    if (!configRead)
        KVR_LOG_WARNING(L"Configuration %s not read from %s; defaults are used.", kConfigFileName,
                        g_startDir.c_str());
    if (userDir.saveDirRefused)
        KVR_LOG_ERROR(L"Save folder \"%s\" would leave the user data folder; the default folder %s is used.",
                      g_config.saveDir.c_str(), g_userDataDir.c_str());

    kvrcore::GameRandom().SeedRand(static_cast<uint32_t>(std::time(nullptr)));

    auto app = std::make_unique<CGameApp>(); // registers itself as g_gameApp
    KVR_LOG_INFO(L"New App. OK.");

    // 0 for a quit (or a start that handed over to the running program), 1 when the program ends on a failure.
    int exitCode = 1;
    if (!app->Init(L"game.ini")) {
        KVR_LOG_ERROR(L"Init game app!!!");
        if (app->HandedOver()) exitCode = 0;
    } else {
        if (app->InitGame()) {
            g_startup = 0;
            if (app->Run()) exitCode = 0;
        } else {
            KVR_LOG_ERROR(L"Init game!!!");
        }
        app->ReleaseGame();
    }

    app->Release();
    app.reset();
    KVR_LOG_INFO(L"WinApp. OK.");
    return exitCode;
}
