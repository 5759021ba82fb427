// Fuzz target of the GUI form reader: arbitrary bytes as a form file (and as a cursor file).
#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRFileSystem/FileSystem.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/TextManager.h"

// Reads one stored file as a form, a cursor and a text list in turn. The form is updated and
// shifted only if its load returns zero or more.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvrgame::CGameCore* core = new kvrgame::CGameCore();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"Data\\Fuzz\\Form.xml", text);
    {
        kvrgame::CGUIForm form(core);
        if (form.Load(L"Data\\Fuzz\\Form.xml", 9) >= 0) {
            // Null asks for the first child, and each child then leads to the next until null
            // comes back.
            for (kvrgame::CGUIBaseObject* c = form.IterateChild(nullptr); c; c = form.IterateChild(c))
                c->GetName();
            form.Update(0.016f, nullptr);
            form.KorectOpornPoint2D({516, 388, 0}, 1, 1);
            form.ClearState();
        }
        kvrgame::CMouseCursor cursor(core);
        cursor.Load(L"Data\\Fuzz\\Form.xml");
        kvrgame::CTextManager texts;
        texts.Load(L"Data\\Fuzz\\Form.xml");
    }
    // The block above has closed, so its objects are destroyed before their file goes.
    fs.RemoveMemoryFile(L"Data\\Fuzz\\Form.xml");
    return 0;
}
