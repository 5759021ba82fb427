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
};

// The game panel among the interface objects; null while there is none.
CGamePanel* GetGamePanel();
