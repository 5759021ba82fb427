#pragma once
// The game panel: inventory, buttons and the full-screen darkening quads the story fades with.
#include <string>

namespace kvrgame {
class CBaseGeometryObject;
class CMouseCursor;
class CStaticObject3D;
} // namespace kvrgame

class CGamePanel {
public:
    virtual ~CGamePanel();
    // The full-screen darkening quad "Alpha_ekran" (owned by the panel).
    kvrgame::CStaticObject3D* GetAlphaEkran();
    // The second fade quad, the level overlay, the region overlay and the camera hole overlay.
    virtual kvrgame::CStaticObject3D* GetAlphaEkran2();
    virtual kvrgame::CStaticObject3D* GetAlphaEkran3();
    virtual kvrgame::CStaticObject3D* GetAlphaEkran4();
    virtual kvrgame::CStaticObject3D* GetDirka();
    // Builds the panel's list of parts of a hidden-object item.
    virtual void SetComplexHog(const wchar_t* name);

    // ---- asked by the scenes' picking and clicks
    // 0 ordinary scene, 1 hidden-object scene, 2 mini-game.
    virtual int GetPanelMode();
    // The cursor lies on the panel.
    virtual bool IsPointOverPanel(kvrgame::CMouseCursor* cursor);
    // The cursor mode 1 to 6 and its image.
    virtual void SetCursorMode(int mode, kvrgame::CBaseGeometryObject* object, kvrgame::CBaseGeometryObject* target);
    // The item held at the cursor; empty when none.
    virtual std::wstring GetCursorItemName();
    // The item leaves its slot (or the given model) and follows the cursor.
    virtual void TakeItemToCursor(const wchar_t* item, kvrgame::CBaseGeometryObject* model);
    // 1 returns the held item to its slot; any other value uses it up.
    virtual void ReleaseCursorItem(int how);
    // Puts the item into the inventory, flying in from the source; 1 when added.
    virtual int AddSimpleObject(const wchar_t* item, kvrgame::CBaseGeometryObject* source, int a, int b);
};

// The game panel among the interface objects; null while there is none.
CGamePanel* GetGamePanel();
