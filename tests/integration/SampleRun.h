#pragma once
// What the whole-program runs on the sample data share: the sample folder as the working folder, a private
// user folder holding "game.ini" (windowed 1024 x 768) and the player Anna, the program started as WinMain
// starts it, and everything process-wide put back afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "Platform/Platform.h"
#include "Profiles/PlayerProfile.h"
#include "Profiles/ProfileManager.h"
#include "WinMain.h"
#include "unit/Platform/TestDir.h"

namespace runtest {

inline constexpr char kUser[] = "xdg/Orsolin Entertainment/Brindlecourt";

class CSampleRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(KVR_GAMEDATA_DIR), 0);
        dir.Write(User("game.ini"), "[Video]\nFullScreen=0\nWidth=1024\nHeight=768\n");
    }
    void TearDown() override {
        kvrcore::ReleaseDebugSystem();
        kvrsound::SoundLog().Close();
        kvrvideo::VideoLog().Close();
        kvrfile::CFileSystem::Instance().Release();
        g_config.Clear();
        g_profile = CPlayerProfile();
        CGame::SetFactory(nullptr);
    }

    // Anna at 1024 x 768; the test sets the rest before writing her.
    static CPlayerProfile Anna() {
        CPlayerProfile anna;
        anna.name = L"Anna";
        anna.videoWidth = 1024;
        anna.videoHeight = 768;
        return anna;
    }
    // Places a player in "Users", written as the game writes it.
    void WritePlayer(const CPlayerProfile& player) {
        CProfileManager manager;
        manager.SetBaseFolder(dir.WPath(kUser));
        manager.SaveUser(player);
    }
    CPlayerProfile SavedProfile(const std::wstring& name) {
        CProfileManager reader;
        reader.SetBaseFolder(dir.WPath(kUser));
        reader.Load();
        CPlayerProfile p;
        EXPECT_GE(reader.FindUser(name, p), 0);
        return p;
    }
    std::string User(const std::string& name) const { return std::string(kUser) + "/" + name; }

    // The application up to the end of its start-up, as WinMain brings it up (call through
    // ASSERT_NO_FATAL_FAILURE).
    void Start(std::unique_ptr<CGameApp>& app) {
        g_startDir = kvrplatform::GetCurrentDir();
        ASSERT_TRUE(g_config.LoadFromXml(L"DataLoc\\config.xml"));
        g_userDataDir = dir.WPath(kUser);
        g_startup = 1;
        g_closePosted = 0;
        app = std::make_unique<CGameApp>();
        ASSERT_EQ(app->Init(L"game.ini"), 1);
        ASSERT_EQ(app->InitGame(), 1);
        g_startup = 0;
    }

    kvrtest::CTestDir dir;
    kvrtest::CKeepWorkingDir keep;
    kvrtest::CScopedEnv xdg{"XDG_DATA_HOME", dir.Path("xdg")};
};

} // namespace runtest
