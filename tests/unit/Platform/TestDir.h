/*
 * Lets tests work on real files and process state and undoes the changes in destructors. Paths
 * come in two forms: UTF-8 strings for the standard library, and wide strings for the functions
 * under test. Objects in one scope are undone in reverse order, so a guard that depends on the
 * folder must be declared after it.
 */
#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end; and a working-folder
// guard.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "KVRCore/Text.h"

namespace kvrtest {

class CTestDir {
public:
    // mkdtemp writes the final name over the six X characters, so it needs a writable,
    // zero-terminated copy. If it fails, m_path stays empty.
    CTestDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvrtest_XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (::mkdtemp(buf.data())) m_path = buf.data();
    }
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~CTestDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    // A copy would be a second owner and remove the folder while the first still uses it.
    CTestDir(const CTestDir&) = delete;
    CTestDir& operator=(const CTestDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::wstring WPath() const { return kvrcore::Utf8ToWide(m_path); }
    std::string Path(const std::string& relative) const { return m_path + "/" + relative; }
    std::wstring WPath(const std::string& relative) const { return kvrcore::Utf8ToWide(Path(relative)); }

    // Writes a file (relative, '/'-separated), creating its folders.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = Path(relative);
        std::filesystem::create_directories(p.parent_path());
        // The unnamed stream closes at the end of the statement, so the bytes are handed over
        // before the caller goes on.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }
    // A file that cannot be opened reads as an empty string; use Exists to tell the two apart.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }
    // Entry names of a folder, sorted.
    std::vector<std::string> List(const std::string& relative = "") const {
        std::vector<std::string> names;
        // With the error code, a missing folder gives an empty list instead of an exception.
        std::error_code ec;
        for (const auto& e :
             std::filesystem::directory_iterator(relative.empty() ? m_path : Path(relative), ec))
            names.push_back(e.path().filename().string());
        // The order of directory iteration is unspecified, so tests can compare lists only after
        // sorting.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

// Restores the working folder at the end of a scope.
class CKeepWorkingDir {
public:
    CKeepWorkingDir() : m_dir(std::filesystem::current_path()) {}
    ~CKeepWorkingDir() {
        std::error_code ec;
        std::filesystem::current_path(m_dir, ec);
    }

private:
    std::filesystem::path m_dir;
};

// Sets an environment variable for a scope and restores the old value.
class CScopedEnv {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    CScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~CScopedEnv() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    // Tells a variable that was set but empty from one that was not set, which must be unset
    // again.
    bool m_had = false;
};

} // namespace kvrtest
