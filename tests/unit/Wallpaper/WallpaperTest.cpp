// Desktop wallpaper: the setter program's argument lists per desktop and style, the file checks, failures,
// and the game's request / store / apply / notice rules. A fake "gsettings" first on PATH records its calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Game.h"
#include "GameApp.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "Platform/Wallpaper.h"
#include "Wallpaper.h"
#include "WinMain.h"
#include "unit/Platform/TestDir.h"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// Passes each message straight to the default handler, so the test windows answer like plain
// windows and run no game code.
long TestWndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

// Counts only records marked Error, so the same words logged under another mark do not satisfy a
// test. The match is a substring search, which lets callers name just the telling part of a
// message.
bool HasText(const kvrcore::CDebugCapture& log, const std::wstring& part) {
    for (const auto& r : log.Records())
        if (r.mark == kvrcore::EDebugMark::Error && r.text.find(part) != std::wstring::npos) return true;
    return false;
}

// A fake setter first on PATH and the desktop named in XDG_CURRENT_DESKTOP; both restored afterwards.
class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        dir.MakeDir("bin");
        dir.Write("img/sky.png", "not really a picture");
        // PATH is searched from left to right, so the fake in bin wins over an installed
        // gsettings. An unset PATH becomes an empty tail, because building a string from a null
        // pointer is not allowed.
        path.emplace("PATH", dir.Path("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
        desktop.emplace("XDG_CURRENT_DESKTOP", "GNOME");
        Fake(0, 0);
    }
    // "set" exits with setCode, the "writable" probe with writableCode.
    void Fake(int setCode, int writableCode) {
        std::string log = dir.Path("calls.txt");
        // The script appends one line per argument and closes each call with a line "--", so
        // several calls pile up in one log that TakeCalls can split again. A call "set S K V"
        // leaves the five lines set, S, K, V and --. Only the exit code depends on the first
        // argument; the recording happens either way, so failed calls are seen too.
        dir.Write("bin/gsettings", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log +
                                       "'; done\necho -- >> '" + log + "'\n[ \"$1\" = writable ] && exit " +
                                       std::to_string(writableCode) + "\nexit " + std::to_string(setCode) +
                                       "\n");
        // Without the execute right the script could not be started through PATH.
        std::filesystem::permissions(dir.Path("bin/gsettings"), std::filesystem::perms::owner_all);
    }
    // emplace destroys the earlier CScopedEnv before it builds the new one. The original value is
    // therefore back in place when the new object saves it, and repeated calls in one test still
    // end with the original.
    void SetDesktop(const char* name) { desktop.emplace("XDG_CURRENT_DESKTOP", name); }
    // Splits the log into calls and deletes it, so the next TakeCalls sees only what ran in
    // between. The list starts with one empty call and each "--" opens another, which leaves one
    // unused entry at the end for pop_back to drop. With no log text the loop is skipped, that
    // single entry is dropped and the result is empty. The scan relies on the script ending each
    // line with a newline.
    Calls TakeCalls() {
        Calls calls(1);
        std::string text = dir.Read("calls.txt");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (line == "--")
                calls.emplace_back();
            else
                calls.back().push_back(line);
        }
        calls.pop_back();
        std::filesystem::remove(dir.Path("calls.txt"));
        return calls;
    }
    std::string Uri(const std::string& relative) { return "file://" + dir.Path(relative); }

    // Declared before the environment overrides because members are destroyed in reverse order:
    // PATH stops naming the folder before dir itself goes.
    kvrtest::CTestDir dir;
    std::optional<kvrtest::CScopedEnv> path, desktop;
};

TEST_F(Wallpaper, GnomeSetsBothUrisAndTheStyle) {
    // Styles 1 and 2 have options of their own; 0 and the unknown 7 both end up as "stretched".
    const struct {
        int style;
        const char* options;
    } rows[] = {{1, "wallpaper"}, {2, "centered"}, {0, "stretched"}, {7, "stretched"}};
    const std::string schema = "org.gnome.desktop.background";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        EXPECT_TRUE(kvrplatform::SetDesktopWallpaperFile(dir.WPath("img/sky.png"), row.style));
        Calls expected = {{"writable", schema, "picture-uri-dark"},
                          {"set", schema, "picture-uri", Uri("img/sky.png")},
                          {"set", schema, "picture-uri-dark", Uri("img/sky.png")},
                          {"set", schema, "picture-options", row.options}};
        EXPECT_EQ(TakeCalls(), expected); // the probe first, then the sets in order
    }
}

TEST_F(Wallpaper, GnomeWithoutDarkKeyAndOtherDesktops) {
    const std::string img = dir.Path("img/sky.png");
    // The probe now exits with 1, so the picture-uri-dark set has to drop out while the other two
    // sets still run.
    Fake(0, 1); // an older desktop without the dark-style key
    // XDG_CURRENT_DESKTOP may hold several names separated by colons; GNOME has to be found
    // although it is not the first.
    SetDesktop("ubuntu:GNOME");
    EXPECT_TRUE(kvrplatform::SetDesktopWallpaperFile(dir.WPath("img/sky.png"), 2));
    EXPECT_EQ(TakeCalls(), Calls({{"writable", "org.gnome.desktop.background", "picture-uri-dark"},
                                  {"set", "org.gnome.desktop.background", "picture-uri", Uri("img/sky.png")},
                                  {"set", "org.gnome.desktop.background", "picture-options", "centered"}}));
    // This desktop gets the plain file path under picture-filename instead of a file URI, and no
    // probe comes first.
    SetDesktop("MATE");
    EXPECT_TRUE(kvrplatform::SetDesktopWallpaperFile(dir.WPath("img/sky.png"), 1));
    EXPECT_EQ(TakeCalls(), Calls({{"set", "org.mate.background", "picture-filename", img},
                                  {"set", "org.mate.background", "picture-options", "wallpaper"}}));
    // Here the value is a URI again, but still without a probe for a dark key.
    SetDesktop("X-Cinnamon");
    EXPECT_TRUE(kvrplatform::SetDesktopWallpaperFile(dir.WPath("img/sky.png"), 0));
    EXPECT_EQ(TakeCalls(),
              Calls({{"set", "org.cinnamon.desktop.background", "picture-uri", Uri("img/sky.png")},
                     {"set", "org.cinnamon.desktop.background", "picture-options", "stretched"}}));
}

TEST_F(Wallpaper, OddFileNamesArePercentEncodedAndRelativePathsMadeAbsolute) {
    // The name mixes characters with a meaning in URIs (space, %, #, ?) with a letter of two UTF-8
    // bytes. Encoding goes byte by byte, so C3 A9 becomes %C3%A9, and the % already in the name
    // becomes %25.
    dir.Write("img/a b%c #\xC3\xA9?.png", "x");
    EXPECT_TRUE(kvrplatform::SetDesktopWallpaperFile(dir.WPath("img/a b%c #\xC3\xA9?.png"), 1));
    Calls calls = TakeCalls();
    // A fatal check, because the next line indexes the list and a shorter one would be read out of
    // bounds.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].back(), "file://" + dir.Path("img") + "/a%20b%25c%20%23%C3%A9%3F.png");

    // A path in the game's form, relative to the working folder, with '.' and '..' parts.
    kvrtest::CKeepWorkingDir keep;
    std::filesystem::current_path(dir.Path("img"));
    // From inside img the path steps up, back into img and over the '.', so it must come out as
    // the same URI as the direct path, with the backslashes turned into slashes.
    EXPECT_TRUE(kvrplatform::SetDesktopWallpaperFile(L"..\\img\\.\\sky.png", 1));
    calls = TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].back(), Uri("img/sky.png"));
    EXPECT_EQ(kvrplatform::FileUri("/A-z_0.9~/x y"), "file:///A-z_0.9~/x%20y");
}

TEST_F(Wallpaper, FailuresAnswerFalseAndAreLogged) {
    kvrcore::CDebugCapture log;
    // The probe succeeds and the sets fail, so the first set is where the work has to stop.
    Fake(1, 0);
    EXPECT_FALSE(kvrplatform::SetDesktopWallpaperFile(dir.WPath("img/sky.png"), 1));
    EXPECT_EQ(TakeCalls().size(), 2u); // the probe, then the first set; nothing after a failure
    EXPECT_TRUE(
        HasText(log, L"picture-uri file://" + dir.WPath("img/sky.png") + L"\" failed (exit code 1)."));

    // The setter would succeed from here on, so each false below must come from a check made
    // before any program is started. That is why the loop also expects no recorded calls.
    Fake(0, 0);
    const struct {
        const char* desktop;
        std::string file;
        const wchar_t* message;
    } rows[] = {
        {"KDE", dir.Path("img/sky.png"), L"no setter for the desktop \"KDE\""},
        {"", dir.Path("img/sky.png"), L"no setter for the desktop \"\""},
        {"XFCE", dir.Path("img/sky.png"), L"no setter for the desktop \"XFCE\""},
        {"GNOME", dir.Path("img/missing.png"), L"no image file"},
        {"GNOME", dir.Path("img"), L"no image file"},
        {"GNOME", "", L"no image file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.desktop + std::string(" ") + row.file);
        SetDesktop(row.desktop);
        // Cleared for each row, since several rows expect the same message and an earlier one
        // would satisfy them.
        log.Clear();
        EXPECT_FALSE(kvrplatform::SetDesktopWallpaperFile(kvrcore::Utf8ToWide(row.file), 1));
        EXPECT_TRUE(TakeCalls().empty());
        EXPECT_TRUE(HasText(log, row.message));
    }

    // No setter program on PATH at all.
    SetDesktop("MATE");
    // Replaces PATH entirely with a folder that holds just the picture, so even an installed
    // gsettings cannot be found.
    kvrtest::CScopedEnv emptyPath("PATH", dir.Path("img"));
    log.Clear();
    EXPECT_FALSE(kvrplatform::SetDesktopWallpaperFile(dir.WPath("img/sky.png"), 1));
    EXPECT_TRUE(HasText(log, L"cannot start gsettings"));
}

// Stands in for the notice form: it counts the Show calls and keeps the last flag. lastFlag starts
// at -1 so that a shown flag of 0 can be told from no call.
class FakeMenu : public CShellMenu {
public:
    int LoadFromFile(const wchar_t*) override { return 1; }
    long Update(float, kvrgame::CMouseCursor*) override { return 0; }
    long Render() override { return 0; }
    int GetVisible() override { return 0; }
    void Show(int flag) override {
        ++shown;
        lastFlag = flag;
    }
    long ReInit() override { return 0; }
    int shown = 0;
    int lastFlag = -1;
};

// Game-side globals set for a test and restored after it.
class GameWallpaper : public Wallpaper {
protected:
    void SetUp() override {
        Wallpaper::SetUp();
        oldWindow = g_windowSystem;
        // The form is moved out rather than pointed to, so the resets made by a test cannot
        // destroy it. TearDown moves it back, which also frees the form a test left behind.
        oldMenu = std::move(g_wallpaperMenu);
        oldRequest = g_wallpaperRequest;
    }
    void TearDown() override {
        g_windowSystem = oldWindow;
        g_wallpaperMenu = std::move(oldMenu);
        g_wallpaperRequest = oldRequest;
    }
    kvrcore::CWindowSystem* oldWindow = nullptr;
    std::unique_ptr<CShellMenu> oldMenu;
    std::wstring oldRequest;
};

TEST_F(GameWallpaper, RequestStoreApplyAndNotice) {
    kvrcore::CWindowSystem windowed, full;
    ASSERT_GE(windowed.Init(L"w", L"w", 101, 320, 240, 0, &TestWndProc), 0);
    ASSERT_GE(full.Init(L"f", L"f", 101, 320, 240, 1, &TestWndProc), 0);
    // If this flag were not set, the full-screen rows would quietly test the windowed case.
    ASSERT_TRUE(full.IsFullScreen());
    const std::wstring image = dir.WPath("img/sky.png");
    // The setter runs when the game is windowed or the call is forced; otherwise the path is
    // stored and the answer is 1. The notice needs three things: result 1, an unforced call and a
    // loaded form. Row four shows the difference from row two: the setter would fail, but full
    // screen only stores the path, so the result stays 1.
    const struct {
        bool fullScreen;
        int forced;
        int setCode;
        bool menu;
        int result;
        bool setterRuns;
        const wchar_t* requestAfter; // "image" stands for the image path
        int shown;
    } rows[] = {
        {false, 0, 0, true, 1, true, L"", 1},       // set in a window, notice
        {false, 0, 1, true, 0, true, L"", 0},       // failed: no notice
        {true, 0, 0, true, 1, false, L"image", 1},  // kept for later, notice
        {true, 0, 1, true, 1, false, L"image", 1},  // kept: the setter is not asked yet
        {true, 1, 0, true, 1, true, L"", 0},        // forced apply: no notice
        {false, 1, 0, true, 1, true, L"", 0},       //
        {true, 1, 1, true, 0, true, L"", 0},        // forced and failed
        {false, 0, 0, false, 1, true, L"", 0},      // no notice form loaded
        {true, 0, 0, false, 1, false, L"image", 0}, //
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "full " << row.fullScreen << " forced " << row.forced << " code "
                                          << row.setCode << " menu " << row.menu);
        FakeMenu none; // looked at only to see that nothing was shown
        FakeMenu* shown = &none;
        // The inner assignment keeps a raw pointer, so the counters can be read after ownership
        // has passed on. The reference taken from it is valid until the next row resets the form.
        g_wallpaperMenu.reset(row.menu ? (shown = new FakeMenu()) : nullptr); // the context owns the form
        FakeMenu& menu = *shown;
        g_windowSystem = row.fullScreen ? &full : &windowed;
        // A stale request in each row proves that it is replaced or cleared, also when the setter
        // fails.
        g_wallpaperRequest = L"old.png";
        Fake(row.setCode, 0);
        EXPECT_EQ(SetDesktopWallpaper(image.c_str(), 2, row.forced), row.result);
        Calls calls = TakeCalls();
        EXPECT_EQ(!calls.empty(), row.setterRuns);
        // After a failed set the list stops before picture-options, so the style can be checked
        // only on success.
        if (row.setterRuns && row.setCode == 0) {
            EXPECT_EQ(calls.back().back(), "centered");
        }
        EXPECT_EQ(g_wallpaperRequest, std::wstring(row.requestAfter) == L"image" ? image : row.requestAfter);
        EXPECT_EQ(menu.shown, row.shown);
        if (row.shown) {
            EXPECT_EQ(menu.lastFlag, 0);
        }
    }

    // Applying the pending request itself (the callers pass g_wallpaperRequest); no window system: windowed.
    g_windowSystem = nullptr;
    g_wallpaperMenu = nullptr;
    g_wallpaperRequest = image;
    // The argument points into the very string that the call clears. The checks below demand both
    // the full path in the setter's call and an empty request afterwards.
    EXPECT_EQ(SetDesktopWallpaper(g_wallpaperRequest.c_str(), 0, 1), 1);
    Calls calls = TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].back(), Uri("img/sky.png"));
    EXPECT_TRUE(g_wallpaperRequest.empty());

    // Nothing to keep.
    g_windowSystem = &full;
    // Full screen and unforced is the case that would store a path; a null path must give 0 and
    // store nothing.
    EXPECT_EQ(SetDesktopWallpaper(nullptr, 0, 0), 0);
    EXPECT_TRUE(g_wallpaperRequest.empty());
}

TEST_F(GameWallpaper, LosingTheFocusAppliesThePendingRequest) {
    const int oldStartup = g_startup;
    const std::wstring oldUserDir = g_userDataDir;
    g_userDataDir.clear(); // no settings file is written by this bare application object
    {
        // The inner block destroys the application object while g_userDataDir is still empty; the
        // old folder comes back only after that.
        CGameApp app;
        auto* owned = new FakeMenu(); // the context owns the notice form
        g_wallpaperMenu.reset(owned);
        FakeMenu& menu = *owned;
        g_startup = 0;
        g_wallpaperRequest = dir.WPath("img/sky.png");
        CGameApp::WndProc(nullptr, kvrcore::WM_ACTIVATEAPP, 1, 0); // already active: nothing changes
        EXPECT_TRUE(TakeCalls().empty());
        // A w of 0 means the application is being deactivated, which is the moment the stored
        // request is carried out.
        CGameApp::WndProc(nullptr, kvrcore::WM_ACTIVATEAPP, 0, 0);
        Calls calls = TakeCalls();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[1], std::vector<std::string>(
                                {"set", "org.gnome.desktop.background", "picture-uri", Uri("img/sky.png")}));
        EXPECT_EQ(calls[3].back(), "stretched"); // style 0
        EXPECT_TRUE(g_wallpaperRequest.empty());
        // The delayed apply is silent, like the forced rows of the test above.
        EXPECT_EQ(menu.shown, 0);
        CGameApp::WndProc(nullptr, kvrcore::WM_ACTIVATEAPP, 1, 0);
        // The focus has to come back first, so that this is a real second loss. The request was
        // cleared by the first one, so the setter must not run again.
        CGameApp::WndProc(nullptr, kvrcore::WM_ACTIVATEAPP, 0, 0); // nothing pending any more
        EXPECT_TRUE(TakeCalls().empty());
    }
    g_startup = oldStartup;
    g_userDataDir = oldUserDir;
}

} // namespace
