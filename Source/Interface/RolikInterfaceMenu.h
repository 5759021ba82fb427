#pragma once
// The 2D layer of the video cut-scenes: the subtitle line "LText", the skip button "BSkip", the letter-box
// panels "Back1" (above) and "Back2" (below) and a black quad that darkens the screen when the cut-scene
// closes. It has no screen of its own: the cut-scene drives it every frame and asks it when the darkening
// is over.
#include <memory>
#include <string>

#include "Menus/ShellForm.h"

namespace kvrgame {
class CStaticObject3D;
}

class CRolikInterfaceMenu : public CShellForm<CShellMenu> {
public:
    explicit CRolikInterfaceMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
    ~CRolikInterfaceMenu() override;

    long Render() override;
    // 1 only in the frame of a click on the enabled skip button (the darkening then starts), else 0.
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using CShellForm<CShellMenu>::Release;
    long Load(const wchar_t* file, unsigned long flags) override;
    using CShellForm<CShellMenu>::Load;
    // Shown by the cut-scenes through ShowSkip.
    void Show(int) override {}

    // At the start of a cut-scene: skip button shown and enabled, level 1, no darkening, no subtitle.
    void ShowSkip();
    // Vertical offset of the panels (Back1 up, Back2 down).
    void SetBarOffset(float offset) { m_barOffset = offset; }
    // The overlay's text is the subtitle's.
    void SetText(const std::wstring& text) override;
    void SetTextAlpha(float alpha);
    // Skip button alpha (negative gives 0); the button no longer reacts.
    void SetSkipAlpha(float alpha);
    // Starts the closing darkening; no effect while it runs.
    void StartFade();
    // The darkening has risen past 1.
    int IsFadeDone() const { return m_level > 1.0f ? 1 : 0; }

    float GetLevel() const { return m_level; }
    // The cut-scene forces the level for one draw and restores it.
    void SetLevel(float level) { m_level = level; }
    float GetBarOffset() const { return m_barOffset; }
    int IsFading() const { return m_fading; }
    int IsSkipEnabled() const { return m_skipEnabled; }
    float GetFadeDuration() const { return m_fadeDuration; }
    kvrgame::CGUIBaseObject* GetSkipButton() const { return m_skip; }
    kvrgame::CGUIBaseObject* GetSubtitle() const { return m_subtitle; }
    kvrgame::CStaticObject3D* GetQuad() const { return m_quad.get(); }

private:
    kvrgame::CGUIBaseObject* m_skip = nullptr;
    kvrgame::CGUIBaseObject* m_subtitle = nullptr;
    std::unique_ptr<kvrgame::CStaticObject3D> m_quad;
    float m_barOffset = 0.0f;
    int m_skipEnabled = 0;
    float m_level = 1.0f;
    int m_fading = 0;
    float m_fadeDuration = 1.0f;
};

// The controller's cut-scene overlay, or null when it holds something else or nothing.
CRolikInterfaceMenu* GetRolikInterfaceMenu();
