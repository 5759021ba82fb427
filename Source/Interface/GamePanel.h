#pragma once
// The game panel: inventory, buttons and the full-screen darkening quads the story fades with.
namespace kvrgame {
class CStaticObject3D;
class CBaseGeometryObject;
class CMouseCursor;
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

    // ---- the scene's item window, held item and hint effect
    // Opens the item-found window; false when it does not open.
    virtual bool ShowPredmetMenu(const wchar_t* item);
    // -1 when the player has just closed the window, -2 when none is shown.
    virtual int UpdatePredmetMenu(float dt, kvrgame::CMouseCursor* cursor);
    virtual void RenderPredmetMenu();
    // 1 puts the held item back into its slot; any other value uses it up.
    virtual void ReleaseCursorItem(int how);
    // The hint effect of a channel at a scene position.
    virtual void StartHintEffect(const float position[3], kvrgame::CBaseGeometryObject* object, int channel);
};

// The game panel among the interface objects; null while there is none.
CGamePanel* GetGamePanel();
