// Data-name resolution over arbitrary names: a small game folder on disk, search folders, a pack and
// in-memory files. Files are read only where the name resolves inside the game folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/unit/FileSystem/ZipWriter.h"
#include "KVRCore/Text.h"
#include "KVRFileSystem/FileSystem.h"
#include "Platform/Platform.h"

namespace {
// Resolves an arbitrary name against a small game folder, built once in a temporary directory that
// becomes the working directory. The first line of the input is the name and the rest is a folder
// to search. Existence checks and resolution run for each input, while reading depends on a check
// of the name and its resolved path.
std::string g_gameFolder;

kvrfile::CFileSystem* Setup() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvrfuzz_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    // mkdtemp writes the chosen name over the X's in place, hence the writable, zero-terminated
    // copy. The chdir makes the relative paths below land in the new folder.
    if (!::mkdtemp(buf.data()) || ::chdir(buf.data()) != 0) std::abort();
    g_gameFolder = buf.data();
    // A handler for atexit cannot capture, so the folder name is kept in a global. The error_code
    // overload reports a failed removal without throwing during exit.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_gameFolder, ec);
    });
    auto write = [](const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    };
    write("Data/Logic/Steps.xml", "steps");
    write("Data/Models/BK_Map.KVRM", "model");
    write("Data/Textures/Wall.TGA", "texture");
    write("Data/Sounds/Click.wav", "sound");
    write("Data/Main.zip",
          kvrtest::MakeStoredZip({{"Data/Packed/Only.xml", "packed"}, {"Both.txt", "pack"}}));
    auto* fs = new kvrfile::CFileSystem;
    // The registered spellings differ from the disk in case or slashes, as data\main.zip does from
    // Data/Main.zip, so a case-sensitive disk needs the lookup to fold both.
    fs->InsertPack(L"data\\main.zip");
    fs->InsertPath(L"Data\\Models", kvrfile::PATH_MODELS);
    fs->InsertPath(L"data/textures", kvrfile::PATH_TEXTURES);
    fs->InsertPath(L"DATA\\SOUNDS", kvrfile::PATH_SOUNDS);
    fs->AddMemoryFile(L"Gen\\Made.bin", std::string("memory"));
    return fs;
}

// A plain text test that refuses empty and absolute paths and two dots in a row anywhere, so
// Data/a..b.xml is refused just like ../x.
bool InsideGameFolder(const std::string& resolved) {
    if (resolved.empty() || resolved[0] == '/') return false;
    for (size_t i = 0; i + 1 < resolved.size(); ++i)
        if (resolved[i] == '.' && resolved[i + 1] == '.') return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvrfile::CFileSystem* fs = Setup();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t cut = bytes.find('\n');
    std::wstring name = kvrcore::Utf8ToWide(bytes.substr(0, cut));
    std::wstring folder =
        cut == std::string::npos ? std::wstring() : kvrcore::Utf8ToWide(bytes.substr(cut + 1));

    kvrfile::KindOfName(name);
    fs->FileExist(name.c_str());
    fs->FileExist(name.c_str(), folder.c_str(), 1, kvrfile::PATH_MODELS | kvrfile::PATH_XML);
    std::string disk = fs->ResolveOnDisk(name);
    if (!name.empty() && name[0] != L'/' && name[0] != L'\\') kvrplatform::ResolveCase(name);
    std::vector<uint8_t> out;
    // A name without a disk path is read as well, because pack and memory entries such as
    // Gen\Made.bin are not files on disk; a leading slash still rules it out.
    if (InsideGameFolder(disk) || (disk.empty() && (name.empty() || name[0] != L'/'))) {
        fs->ReadFile(name, out);
        kvrfile::CFile f;
        if (f.Open(*fs, name)) {
            char buf[8];
            f.Seek(f.GetSize() / 2);
            f.Read(buf, sizeof buf);
        }
    }
    fs->Refresh();
    return 0;
}
