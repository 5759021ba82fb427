#pragma once
// Shared helpers of the animation, path, particle and dialog tests.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KVRCore/InputSystem.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"

namespace animtest {

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KVR_TEST_DATA_DIR) + "/Anim/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline long TestWndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

// A game core with an offscreen 1024 x 768 window, an initialised render system with the design camera, and
// an acquired input system.
inline std::unique_ptr<kvrgame::CGameCore> MakeCore() {
    auto core = std::make_unique<kvrgame::CGameCore>();
    if (core->GetWindow()->Init(L"anim test", L"KVR Class name", 101, 1024, 768, 0, &TestWndProc) < 0)
        return nullptr;
    kvrcore::SDevInitParams p;
    p.FullScreen = 0;
    p.Width = 1024;
    p.Height = 768;
    if (core->GetRender()->Init(core->GetWindow()->GetHWND(), p) < 0) return nullptr;
    core->GetRender()->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    core->GetRender()->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
    if (core->GetInput()->Init(core->GetWindow()->GetHWND()) < 0 || core->GetInput()->Acquire() < 0)
        return nullptr;
    return core;
}

// A model file of one model: a flat quad (x0..x1, z0..z1 at height y) in one colour, placement identity.
inline bool AddQuadModelFile(const std::wstring& file, const std::wstring& model, float x0, float z0,
                             float x1, float z1, float y, uint32_t color) {
    kvrcore::SModelFileData data;
    data.fileName = file;
    kvrcore::SModelData m;
    m.name = model;
    m.parts.push_back(kvrcore::MakeQuadPart(x0, z0, x1, z1, y, color));
    data.models.push_back(m);
    std::vector<uint8_t> bytes;
    if (!kvrcore::WriteModelFile(data, bytes)) return false;
    kvrcore::ClearModelFileCache();
    kvrfile::CFileSystem::Instance().AddMemoryFile(file, std::move(bytes));
    return true;
}

} // namespace animtest
