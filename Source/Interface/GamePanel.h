#pragma once
// The game panel: inventory, buttons and the full-screen darkening quads the story fades with.
namespace kvrgame {
class CStaticObject3D;
}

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
    // The recharge periods of the panel's buttons for the chosen difficulty.
    virtual void SetRechargePeriods();
};

// The game panel among the interface objects; null while there is none.
CGamePanel* GetGamePanel();
