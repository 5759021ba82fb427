// Dialog manager: templates, starting, pages and the open-dialog query.
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/DialogManager.h"

using kvrcore::CDebugCapture;
using kvrgame::CDialogManager;

namespace {

// Loads the dialog fixture by path through the in-memory file system, so every test starts with a
// fresh manager and no dialog open. The manager has no game core: starting, paging and timing are
// tested without a window, input or drawing.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Data\\Dialogi\\GPDialogs.xml",
                                                       animtest::ReadFixture("GPDialogs.xml"));
        // The memory file has to be registered before this call. A fatal failure here also keeps
        // the test body from running on an empty manager.
        ASSERT_EQ(dialogs.Load(L"Data\\Dialogi\\GPDialogs.xml", 3), 0);
    }
    void TearDown() override {
        kvrfile::CFileSystem::Instance().RemoveMemoryFile(L"Data\\Dialogi\\GPDialogs.xml");
    }
    // With a null core there are no clicks to read, so in these tests a page ends by its time
    // alone.
    CDialogManager dialogs{nullptr};
};

} // namespace

TEST_F(Dialogs, TipDialogShowsItsPagesAndClosesAfterTheirTimes) {
    EXPECT_EQ(dialogs.GetCount(), 3);
    EXPECT_FALSE(dialogs.IsDialogActive());
    ASSERT_EQ(dialogs.StartDialog(L"tips_gp", nullptr), 1);
    EXPECT_TRUE(dialogs.IsDialogActive(L"tips_gp"));
    EXPECT_FALSE(dialogs.IsDialogActive(L"tips2_gp"));
    EXPECT_EQ(dialogs.GetActiveText(), L"Look around the room.");
    // Time adds up over the updates: 2.9 s is still short of the page's 3 s, and the next 0.2 s
    // carries it past.
    dialogs.Update(2.9f, nullptr);
    EXPECT_EQ(dialogs.GetActivePage(), 0);
    dialogs.Update(0.2f, nullptr); // the dialog's 3 s
    EXPECT_EQ(dialogs.GetActiveText(), L"Click the glinting objects.");
    dialogs.Update(2.0f, nullptr); // the page's own 2 s
    EXPECT_FALSE(dialogs.IsDialogActive(L"tips_gp"));
    EXPECT_FALSE(dialogs.IsDialogActive());
    EXPECT_EQ(dialogs.GetActiveName(), L"");
    // Started with a text, the text is its one page.
    ASSERT_EQ(dialogs.StartDialog(L"tips_gp", L"The candle is lit."), 1);
    EXPECT_EQ(dialogs.GetActiveText(), L"The candle is lit.");
    // Exactly 3 s is enough, so a page ends when its time is reached, not only when it is
    // exceeded. The dialog closes instead of going on to the second page of the file, because the
    // given text replaced both.
    dialogs.Update(3.0f, nullptr);
    EXPECT_FALSE(dialogs.IsDialogActive());
}

// This dialog has no text of its own to fall back on. A null and an empty text are refused alike:
// the start returns 0 and nothing opens.
TEST_F(Dialogs, TextSlotDialogNeedsItsText) {
    CDebugCapture capture;
    EXPECT_EQ(dialogs.StartDialog(L"tips2_gp", nullptr), 0);
    EXPECT_EQ(dialogs.StartDialog(L"tips2_gp", L""), 0);
    EXPECT_TRUE(capture.Has(L"No text for dialog tips2_gp"));
    EXPECT_FALSE(dialogs.IsDialogActive());
    ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"A key is hidden here."), 1);
    EXPECT_EQ(dialogs.GetActiveText(), L"A key is hidden here.");
    dialogs.Update(4.0f, nullptr);
    EXPECT_FALSE(dialogs.IsDialogActive());
}

TEST_F(Dialogs, UntimedDialogStaysOpenUntilStopped) {
    ASSERT_EQ(dialogs.StartDialog(L"Ghost_Hello", nullptr), 1); // names ignore case after an exact miss
    // 100 s pass in steps of 1 s without closing the dialog; with no time set, it takes Stop or
    // another start to end it.
    for (int i = 0; i < 100; ++i) dialogs.Update(1.0f, nullptr);
    EXPECT_TRUE(dialogs.IsDialogActive(L"ghost_hello"));
    // A new dialog replaces the open one.
    ASSERT_EQ(dialogs.StartDialog(L"tips_gp", nullptr), 1);
    EXPECT_FALSE(dialogs.IsDialogActive(L"ghost_hello"));
    EXPECT_TRUE(dialogs.IsDialogActive(L"tips_gp"));
    dialogs.Stop();
    EXPECT_FALSE(dialogs.IsDialogActive());
    // With nothing open, Update has no effect and Render returns 0, so a caller may go on calling
    // both every frame.
    dialogs.Update(1.0f, nullptr);
    EXPECT_EQ(dialogs.Render(), 0);
}

TEST_F(Dialogs, UnknownDialogNameFails) {
    CDebugCapture capture;
    EXPECT_EQ(dialogs.StartDialog(L"end_ghost", nullptr), 0);
    EXPECT_EQ(dialogs.StartDialog(nullptr, nullptr), 0);
    EXPECT_TRUE(capture.Has(L"No find dialog end_ghost"));
    EXPECT_FALSE(dialogs.IsDialogActive());
}

TEST(DialogFile, BadFilesFail) {
    struct Case {
        const char* text;
        // 1 when the whole load has to fail with a negative result, 0 when the fault lies in a
        // single Dialog entry: that is logged, but the result is not negative.
        long negative;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"<Dialogs><Dialog Name='a'>", 1, L"Load file xml d.xml for dialogs."},
        {"<Dialogi/>", 1, L"No find teg <Dialogs> in d.xml"},
        {"<Dialogs><Dialog/></Dialogs>", 0, L"Dialog without name in d.xml"},
        {"<Dialogs><Dialog Name='a'/><Dialog Name='a'/></Dialogs>", 0, L"Dialog a defined twice in d.xml"},
    };
    for (const Case& c : cases) {
        CDebugCapture capture;
        CDialogManager m(nullptr);
        long r = m.LoadFromText(c.text, L"d.xml", 3);
        // Only the sign is compared, so the exact codes are left open.
        EXPECT_EQ(r < 0, c.negative != 0) << c.text;
        EXPECT_TRUE(capture.Has(c.message)) << c.text;
    }
    CDebugCapture capture;
    CDialogManager m(nullptr);
    EXPECT_LT(m.Load(L"Data\\Dialogi\\Missing.xml", 3), 0);
    EXPECT_TRUE(capture.Has(L"Load file xml Data\\Dialogi\\Missing.xml for dialogs."));
}

TEST(DialogClick, AClickEndsThePage) {
    auto core = animtest::MakeCore();
    ASSERT_NE(core, nullptr);
    // The manager keeps working with this core during the test; being declared later, it is
    // destroyed first.
    CDialogManager dialogs(core.get());
    ASSERT_EQ(dialogs.LoadFromText(animtest::ReadFixture("GPDialogs.xml"), L"GPDialogs.xml", 3), 0);
    ASSERT_EQ(dialogs.StartDialog(L"tips_gp", nullptr), 1);
    // An injected button reaches the dialog in two steps: the input system's Update takes it in,
    // then the dialog's Update reacts to it. Each step below keeps that order.
    auto click = [&](bool down) { core->GetInput()->InjectMouseButton(kvrcore::MOUSE_LEFT, down, 500, 400); };
    click(true);
    core->GetInput()->Update();
    dialogs.Update(0.1f, nullptr); // pressing is not enough
    EXPECT_EQ(dialogs.GetActivePage(), 0);
    click(false);
    core->GetInput()->Update();
    // The updates add up to 0.2 s here, far below the page's 3 s, so the page change can only come
    // from the release.
    dialogs.Update(0.1f, nullptr);
    EXPECT_EQ(dialogs.GetActivePage(), 1);
    // Press and release fall within one input update and still count as a click, as they would in
    // a slow frame. On the last page the click closes the dialog.
    click(true);
    click(false);
    core->GetInput()->Update();
    dialogs.Update(0.1f, nullptr);
    EXPECT_FALSE(dialogs.IsDialogActive(L"tips_gp"));
    EXPECT_EQ(dialogs.Render(), 0);
}
