#pragma once
// Test environment of the game layer: a game core with an offscreen window, input (handed in through the
// input system's injection calls) and, when asked, an initialised render system; models are written as GLB
// into in-memory files.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/InputSystem.h"
#include "KVRCore/ModelWriter.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRCore/WindowSystem.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"

namespace gltest {

inline long TestWndProc(kvrcore::KVRHWND hwnd, unsigned msg, uintptr_t w, intptr_t l) {
    return kvrcore::CWindowSystem::DefWindowProcW(hwnd, msg, w, l);
}

// A named model of quads / boxes / points for a model file.
inline kvrcore::SModelData Model(const std::wstring& name, const kvrmath::Mat4<float>& placement,
                                 std::vector<kvrcore::SModelPart> parts) {
    kvrcore::SModelData m;
    m.name = name;
    m.transform = placement;
    m.parts = std::move(parts);
    return m;
}

inline kvrcore::SModelPart Triangles(const std::vector<kvrmath::Vec3<float>>& corners,
                                     uint32_t color = 0xFFFFFFFF) {
    kvrcore::SModelPart p;
    for (const auto& c : corners) p.vertices.push_back({c.x, c.y, c.z, color, 0.0f, 0.0f});
    p.color = color;
    return p;
}

inline kvrcore::SModelPart Points(const std::vector<kvrmath::Vec3<float>>& points) {
    kvrcore::SModelPart p;
    p.points = true;
    for (const auto& c : points) p.vertices.push_back({c.x, c.y, c.z, 0xFFFFFFFF, 0.0f, 0.0f});
    return p;
}

// Writes a model file into the in-memory files.
inline bool AddModelFile(const std::wstring& name, std::vector<kvrcore::SModelData> models) {
    kvrcore::SModelFileData file;
    file.fileName = name;
    file.models = std::move(models);
    std::vector<uint8_t> bytes;
    if (!kvrcore::WriteModelFile(file, bytes)) return false;
    kvrcore::ClearModelFileCache();
    kvrfile::CFileSystem::Instance().AddMemoryFile(name, std::move(bytes));
    return true;
}

// Drawing with the interface camera: the plain model setting, the design view and projection, depth off.
inline bool SetupDesignDrawing(kvrcore::CRenderSystem* render) {
    if (render->GetRenderSetingsManager()->LoadSetingsFromText(
            "<RenderSetings><Seting Name=\"MT_TEXTURE_ALPHA_SMOOTH\"/></RenderSetings>", L"test") < 0)
        return false;
    render->SetTransform(kvrcore::TS_VIEW, kvrcore::DesignViewMatrix());
    render->SetTransform(kvrcore::TS_PROJECTION, kvrcore::DesignProjectionMatrix(1.0f));
    render->SetZEnable(0);
    return true;
}

class CEnv {
public:
    // Creates the window (and the render system when render is true) and an acquired input system.
    bool Init(int width = 1024, int height = 768, bool render = false) {
        core = std::make_unique<kvrgame::CGameCore>();
        if (core->GetWindow()->Init(L"gamelayer test", L"KVR Class name", 101, width, height, 0,
                                    &TestWndProc) < 0)
            return false;
        kvrcore::KVRHWND hwnd = core->GetWindow()->GetHWND();
        if (render) {
            kvrcore::SDevInitParams p;
            p.FullScreen = 0;
            p.Width = width;
            p.Height = height;
            if (core->GetRender()->Init(hwnd, p) < 0) return false;
        }
        if (core->GetInput()->Init(hwnd) < 0 || core->GetInput()->Acquire() < 0) return false;
        cursor = std::make_unique<kvrgame::CMouseCursor>(core.get());
        return true;
    }
    ~CEnv() {
        cursor.reset();
        core.reset();
    }

    // One input event of a frame.
    using Event = std::function<void(kvrcore::CInputSystem&)>;

    // One frame of input: the events, then the frame closes.
    void Frame(const std::vector<Event>& events) {
        for (const Event& e : events) e(*core->GetInput());
        core->GetInput()->Update();
    }
    static Event Button(bool down, int x, int y) {
        return [=](kvrcore::CInputSystem& in) { in.InjectMouseButton(kvrcore::MOUSE_LEFT, down, x, y); };
    }
    static Event Motion(int x, int y) {
        return [=](kvrcore::CInputSystem& in) { in.InjectMouseMove(x, y); };
    }
    static Event Text(const char* utf8) {
        std::wstring text = kvrcore::Utf8ToWide(utf8);
        return [text](kvrcore::CInputSystem& in) { in.InjectText(text); };
    }
    // A key by DirectInput scan code.
    static Event Key(bool down, int dik) {
        return [=](kvrcore::CInputSystem& in) { in.InjectKey(dik, down); };
    }
    // Puts the logical cursor at a window point.
    void MoveTo(int x, int y) {
        Frame({Motion(x, y)});
        cursor->UpdatePosition();
    }

    std::unique_ptr<kvrgame::CGameCore> core;
    std::unique_ptr<kvrgame::CMouseCursor> cursor;
};

} // namespace gltest
