// The program and the particle library share one engine: one loaded engine library, and every engine
// global reached through the library's symbol scope is the program's.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Random.h"
#include "KVRFileSystem/FileSystem.h"

namespace {

int CountLoaded(const char* part) {
    struct Ctx {
        const char* part;
        int count;
    } ctx{part, 0};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Ctx* c = static_cast<Ctx*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, c->part)) ++c->count;
            return 0;
        },
        &ctx);
    return ctx.count;
}

// The symbol of a function of ours, looked up again through another library's scope.
void* ThroughLibrary(void* library, void* function, std::string* file = nullptr) {
    Dl_info info{};
    if (!dladdr(function, &info) || !info.dli_sname) return nullptr;
    if (file) *file = info.dli_fname ? info.dli_fname : "";
    return dlsym(library, info.dli_sname);
}

} // namespace

TEST(LibraryBoundary, ProgramAndSparkworkShareOneEngine) {
    void* spark = dlopen("libSparkwork.so", RTLD_NOW);
    ASSERT_NE(spark, nullptr) << dlerror();
    void* sparkAgain = dlopen("libSparkwork.so", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(spark, sparkAgain);
    EXPECT_EQ(CountLoaded("libkvr.so"), 1);
    EXPECT_EQ(CountLoaded("libSparkwork.so"), 1);

    // The file system, both random generators and the log, as the library's scope resolves them.
    using FsFn = kvrfile::CFileSystem& (*)();
    using RandFn = kvrcore::CRandom15& (*)();
    using LogFn = kvrcore::CDebugLog& (*)();
    std::string file;
    auto fs = reinterpret_cast<FsFn>(
        ThroughLibrary(spark, reinterpret_cast<void*>(&kvrfile::CFileSystem::Instance), &file));
    ASSERT_NE(fs, nullptr);
    EXPECT_NE(file.find("libkvr.so"), std::string::npos) << file;
    EXPECT_EQ(&fs(), &kvrfile::CFileSystem::Instance());
    auto engineRandom =
        reinterpret_cast<RandFn>(ThroughLibrary(spark, reinterpret_cast<void*>(&kvrcore::EngineRandom)));
    ASSERT_NE(engineRandom, nullptr);
    EXPECT_EQ(&engineRandom(), &kvrcore::EngineRandom());
    auto gameRandom =
        reinterpret_cast<RandFn>(ThroughLibrary(spark, reinterpret_cast<void*>(&kvrcore::GameRandom)));
    ASSERT_NE(gameRandom, nullptr);
    EXPECT_EQ(&gameRandom(), &kvrcore::GameRandom());
    auto mainLog = reinterpret_cast<LogFn>(ThroughLibrary(spark, reinterpret_cast<void*>(&kvrcore::MainLog)));
    ASSERT_NE(mainLog, nullptr);
    EXPECT_EQ(&mainLog(), &kvrcore::MainLog());

    // A message logged through the library's scope reaches the program's log.
    using BeginFn = void (*)(kvrcore::CDebugLog&, const wchar_t*, ...);
    using AddFn = void (*)();
    auto beginMessage =
        reinterpret_cast<BeginFn>(ThroughLibrary(spark, reinterpret_cast<void*>(&kvrcore::BeginMessage)));
    auto addError =
        reinterpret_cast<AddFn>(ThroughLibrary(spark, reinterpret_cast<void*>(&kvrcore::AddDebugError)));
    ASSERT_NE(beginMessage, nullptr);
    ASSERT_NE(addError, nullptr);
    kvrcore::CDebugCapture capture;
    beginMessage(kvrcore::MainLog(), L"Boundary check %s", L"one log");
    addError();
    EXPECT_TRUE(capture.Has(L"Boundary check one log", kvrcore::EDebugMark::Error));
    dlclose(sparkAgain);
    dlclose(spark);
}
