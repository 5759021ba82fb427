#pragma once
// The options (screen 2): the three volumes act while their sliders move, the cursor option at once; the
// display size, full screen and wide mode are only tried on Apply (through the controller's mode-change
// screens and the keep-mode dialog). Opened from the main menu (return mark 0) or the Esc menu (10).
#include <string>
#include <vector>

#include "KVRCore/DisplayMode.h"
#include "Menus/MenuMotion.h"
#include "Menus/ShellForm.h"
#include "ShellCodes.h"

namespace kvrgame {
class CGUISlider;
class CGUICheckBox;
} // namespace kvrgame

class COptionsMenu : public CShellForm<CShellOptionsMenu> {
public:
    // States beside those of every menu: opening from above (after the Esc menu), closing to the left.
    enum EState { STATE_DROP = 2, STATE_SLIDE_CLOSING = -2 };

    explicit COptionsMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
    ~COptionsMenu() override;

    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;
    void Show(int fromEsc) override;

    virtual int Animate(float dt);
    virtual int Close(int fromEsc);
    void RefreshModeChecks() override;

    int GetModeLabelCount() override { return static_cast<int>(m_labels.size()); }
    void SetSelectedMode(int index) override { m_modeIndex = index; }

    // 0 idle, 1 / -1 centre opening / closing, 2 drop opening, -2 slide closing.
    int GetState() const;
    float GetPhase() const { return m_motion.phase; }
    int GetModeIndex() const { return m_modeIndex; }
    const std::vector<std::wstring>& GetModeLabels() const { return m_labels; }
    // The mode shown, null when the index lies outside the list.
    const kvrcore::SDisplayMode* GetSelectedMode() const;

    kvrgame::CGUICheckBox* GetCheckFull() const { return m_checkFull; }
    kvrgame::CGUICheckBox* GetCheckWide() const { return m_checkWide; }
    kvrgame::CGUICheckBox* GetCheckCursor() const { return m_checkCursor; }
    kvrgame::CGUISlider* GetSliderMusic() const { return m_sliderMusic; }
    kvrgame::CGUISlider* GetSliderSound() const { return m_sliderSound; }
    kvrgame::CGUISlider* GetSliderEffect() const { return m_sliderEffect; }

    // The commands' work.
    void StepMode(int delta);
    void Apply();
    void Cancel(EScreen pending);

private:
    void ShowModeLabel();
    bool ForcesFullScreen(const kvrcore::SDisplayMode* mode) const;

    SMenuMotion m_motion;
    std::vector<std::wstring> m_labels;
    int m_modeIndex = 0;
    int m_savedFullScreen = 0;
    int m_wideAvailable = 0;
    int m_savedCursor = 0;

    kvrgame::CGUISlider* m_sliderMusic = nullptr;  // "SlayderMusik"
    kvrgame::CGUISlider* m_sliderSound = nullptr;  // "SlayderSound"
    kvrgame::CGUISlider* m_sliderEffect = nullptr; // "SlayderSreda"
    kvrgame::CGUIBaseObject* m_label = nullptr;    // "LSet"
    kvrgame::CGUICheckBox* m_checkFull = nullptr;
    kvrgame::CGUICheckBox* m_checkWide = nullptr;
    kvrgame::CGUICheckBox* m_checkCursor = nullptr;
};

COptionsMenu* GetOptionsMenu();

void OptionsBCApply();
void OptionsBCCancel();
void OptionsBCCredits();
void OptionsBCLeft();
void OptionsBCRight();
void OptionsCheckFullClickDisable();
