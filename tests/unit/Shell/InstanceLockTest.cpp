// One running program per per-user folder; a second start asks the first to come to the front.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "InstanceLock.h"
#include "unit/Platform/TestDir.h"

namespace {

TEST(InstanceLock, SecondLockOfTheFolderIsRefusedUntilReleased) {
    kvrtest::CTestDir dir;
    CInstanceLock first, second;
    ASSERT_TRUE(first.Acquire(dir.WPath()));
    EXPECT_TRUE(dir.Exists("instance.lock"));
    EXPECT_FALSE(second.Acquire(dir.WPath()));
    kvrtest::CTestDir other;
    CInstanceLock elsewhere;
    EXPECT_TRUE(elsewhere.Acquire(other.WPath())); // another per-user folder is another game
    first.Release();
    EXPECT_TRUE(second.Acquire(dir.WPath()));
}

TEST(InstanceLock, RunningProgramAnswersTheRequestToComeToTheFront) {
    kvrtest::CTestDir dir;
    CInstanceLock running;
    ASSERT_TRUE(running.Acquire(dir.WPath()));
    std::atomic<int> asked{-1};
    std::atomic<bool> stop{false};
    std::thread loop([&] {
        while (!stop) {
            running.Poll([&](int restore) {
                asked = restore;
                return true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_TRUE(CInstanceLock::AskRunningToFront(dir.WPath(), 1, 2000));
    EXPECT_EQ(asked, 1);
    stop = true;
    loop.join();
    // Nobody answering: a refusal after the time-out, not a hang.
    kvrtest::CTestDir empty;
    EXPECT_FALSE(CInstanceLock::AskRunningToFront(empty.WPath(), 1, 100));
}

} // namespace
