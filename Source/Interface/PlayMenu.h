#pragma once
// The play menu over the main menu: the main story, the bonus chapter (once the main story was finished) and
// a close button; a switch between the two asks first through the warning.
#include <memory>

#include "Menus/DialogMenu.h"

namespace Sparkwork {
class CParticleEffect;
}

class CPlayMenu : public CDialogMenu {
public:
    static constexpr float kLockedAlpha = 0.55f;

    explicit CPlayMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
    ~CPlayMenu() override;

    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using CDialogMenu::Release;
    int Animate(float dt) override;
    int Show() override;
    using CDialogMenu::Show;

    Sparkwork::CParticleEffect* GetEffect() const { return m_effect.get(); }
    int GetParticleFlag() const { return m_particleFlag; }

protected:
    void FindChildren() override;

    kvrgame::CGUIBaseObject* m_main = nullptr;       // "B1"
    kvrgame::CGUIBaseObject* m_bonus = nullptr;      // "B2"
    kvrgame::CGUIBaseObject* m_close = nullptr;      // "B3"
    kvrgame::CGUIBaseObject* m_bonusImage = nullptr; // "Bonus_image_def"
    kvrgame::CGUIBaseObject* m_bonusLabel = nullptr; // "L_igratBonus"
    kvrgame::CGUIBaseObject* m_lockedLabel = nullptr; // "L_igratBonus_dis"
    std::unique_ptr<Sparkwork::CParticleEffect> m_effect;
    int m_particleFlag = 0;
};

CPlayMenu* GetPlayMenu();
