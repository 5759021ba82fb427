#pragma once
// Read-only data access through search folders and packs. Data names use '\' or '/' and mixed case; every
// component is matched without regard to case. A relative name is looked up (1) in the in-memory files,
// (2) relative to the working folder, (3) in the registered folders of the kind its extension names,
// (4) in the packs in mount order. Writing never goes through this layer.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvrfile {

// Kinds of search folder, as the configuration registers them.
enum EPathKind : unsigned {
    PATH_TEXTURES = 2,
    PATH_MODELS = 4,
    PATH_SOUNDS = 8,
    PATH_VIDEOS = 16,
    PATH_XML = 32,
    PATH_ANIMATIONS = 64,
    PATH_ALL = 0x0FFFFFFF,
};

// The kind that a file name's extension belongs to; PATH_ALL for an unknown extension.
unsigned KindOfName(const std::wstring& name);

class CFileSystem {
public:
    CFileSystem();
    ~CFileSystem();
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    // Mounts a zip pack (found like any file relative to the working folder); negative on failure.
    int InsertPack(const wchar_t* name);
    // Registers a search folder for a kind; negative when it does not exist.
    int InsertPath(const wchar_t* path, unsigned kind);
    // Drops packs, paths and in-memory files.
    void Release();

    // True when the name resolves. The folder, when given, is tried first as a prefix.
    bool FileExist(const wchar_t* name, const wchar_t* folder = nullptr, int searchAll = 1,
                   unsigned kindMask = PATH_ALL, int reserved = 0);
    bool ReadFile(const std::wstring& name, std::vector<uint8_t>& out);
    // The native path of a name found on disk; empty when it is only in memory, in a pack or nowhere.
    std::string ResolveOnDisk(const std::wstring& name);

    // In-memory files for tests and generated data; they win over disk and packs.
    void AddMemoryFile(const std::wstring& name, std::vector<uint8_t> data);
    void AddMemoryFile(const std::wstring& name, const std::string& text);
    void RemoveMemoryFile(const std::wstring& name);
    // Forgets cached directory listings (after files were added on disk).
    void Refresh();

    // Grows with every change of what names may resolve to (packs, search folders, in-memory files, Refresh):
    // a cache of file contents keyed by it holds while it is unchanged.
    uint64_t GetMountGeneration() const;
    // Identity of the file that a name resolves to, case-folded ("mem:", "disk:" or "pack:" and its key); two
    // names of one file answer the same. Empty when the name resolves to nothing.
    std::wstring ResolveName(const std::wstring& name);
    // Files read through ReadFile so far (statistics).
    uint64_t GetReadCount() const;

    // The process-wide file system that loaders use.
    static CFileSystem& Instance();

    struct SImpl;

private:
    friend class CFile;
    std::unique_ptr<SImpl> m_impl;
};

// A file opened through the file system for reading.
class CFile {
public:
    CFile();
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // True when opened (through CFileSystem::Instance()).
    bool OpenFS(const wchar_t* name);
    bool Open(CFileSystem& fs, const std::wstring& name);
    // Bytes read (0 at the end or on error).
    size_t Read(void* buffer, size_t bytes);
    bool Seek(uint64_t offset);
    uint64_t GetSize() const;
    uint64_t Tell() const;
    void Close();
    bool IsOpen() const;

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};

} // namespace kvrfile
