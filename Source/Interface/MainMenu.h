/*
 * Declares the title menu as a shell form that owns its 3D scene objects and keeps the timers and
 * states that animate them. Update and UpdateBackground take the time step and the cursor, and the
 * private helpers for dust and web take the same pair, so the animation state lives in members
 * between frames. Scene objects are held by unique_ptr, while the controls of the form are plain
 * pointers that start as null. The getters hand out state and borrowed pointers; ownership stays
 * with the menu.
 */
#pragma once
// The title screen: a form over the living 3D background scene, with the intro after loading, the greeting,
// the buttons to play, change player, options, extras, the video gallery and exit, and the overlays it hosts
// (extras, win notice, play menu, video gallery).
#include <array>
#include <memory>

#include "KVRCore/Texture.h"
#include "Menus/ShellForm.h"

// Forward declarations are enough for the unique_ptr members below, but the constructor and
// destructor must be defined where these types are complete.
class CInterfaceBack;
class PointsSystem;
namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
class CPointObject3D;
} // namespace kvrgame

class CMainMenu : public CShellForm<CShellMainMenu> {
public:
    using Vec3f = kvrmath::Vec3<float>;
    static constexpr int kDustSystems = 6;
    // Sizes both m_sliding and m_slideRest, so the two arrays can be walked with one index.
    static constexpr int kSliding = 7;
    enum EWebState { WEB_UP = 0, WEB_LOWERING = 1, WEB_DOWN = 2, WEB_RISING = 3 };

    explicit CMainMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
    ~CMainMenu() override;

    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Overriding one overload hides the others of that name in the base class; the using line that
    // follows makes them callable again. Load needs the same.
    long Release(int flags) override;
    using CShellForm<CShellMainMenu>::Release;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;
    long Load(const wchar_t* file, unsigned long flags) override;
    using CShellForm<CShellMainMenu>::Load;
    // Deliberately empty: a Show call on this form has no effect, whatever its argument.
    void Show(int) override {}

    virtual void StartSounds();
    virtual void StopSounds();
    void StartIntro() override;
    int UpdateBackground(float dt, kvrgame::CMouseCursor* cursor) override;
    void Refresh() override;
    virtual int Hide();
    void ShowGreeting() override;

    CInterfaceBack* GetBack() const { return m_back.get(); }
    // The index must be 0 to 5, as it is not checked. The result is null while that slot is empty.
    PointsSystem* GetDust(int i) const { return m_dust[static_cast<size_t>(i)].get(); }
    float GetIntroClock() const { return m_introClock; }
    int GetWebState() const { return m_webState; }
    float GetWebTimer() const { return m_webTimer; }
    float GetWebIdle() const { return m_webIdle; }
    Vec3f GetWebOffset() const { return m_webOffset; }
    float GetDustTimer() const { return m_dustTimer; }
    int GetDustPoint() const { return m_dustPoint; }
    float GetLightningTimer() const { return m_lightningTimer; }
    int GetLightningDirection() const { return m_lightningDirection; }
    float GetGlintTimer() const { return m_glintTimer; }
    // The lightning frame drawn now (1 to 47), 0 while there is none.
    int GetLightningFrame() const;
    // The spider frame drawn now (1 to 16).
    int GetSpiderFrame() const;
    kvrgame::CTriangleObject3D* GetWebTrigger() const { return m_webTrigger.get(); }
    kvrgame::CPointObject3D* GetCeilingPoints() const { return m_ceiling.get(); }
    kvrgame::CStaticObject3D* GetGlint() const { return m_glint.get(); }
    // Test seams: the web trigger and the state of the web.
    void SetWebState(int state, float timer, float idle);

private:
    void UpdateDust(float dt, kvrgame::CMouseCursor* cursor);
    void UpdateWeb(float dt, kvrgame::CMouseCursor* cursor);
    void UpdateFades();
    void ShowDollObjects(int visible);
    void RenderGlint();
    int CeilingPointCount() const;

    std::unique_ptr<CInterfaceBack> m_back;
    std::unique_ptr<kvrgame::CTriangleObject3D> m_webTrigger;
    std::unique_ptr<kvrgame::CStaticObject3D> m_glint;
    float m_glintTimer = 1.8f;
    kvrcore::CTexture m_screenLine;
    bool m_screenLineLoaded = false;
    Vec3f m_eyeRest{0, 0, 0};
    float m_introClock = 0.0f;
    std::array<Vec3f, kSliding> m_slideRest{};
    float m_lightningTimer = 5.0f;
    int m_lightningDirection = 1;
    // Holds an EWebState value as a plain int, the type that GetWebState returns and SetWebState
    // takes.
    int m_webState = WEB_UP;
    float m_webTimer = 0.0f;
    float m_webIdle = 0.0f;
    Vec3f m_webOffset{0, 0, 0};
    std::array<std::unique_ptr<PointsSystem>, kDustSystems> m_dust;
    float m_dustTimer = 5.0f;
    float m_dustAccumulator = 0.0f;
    std::unique_ptr<kvrgame::CPointObject3D> m_ceiling;
    int m_dustPoint = 0;

    // These controls are not owned here, so they must not be deleted through these pointers.
    std::array<kvrgame::CGUIBaseObject*, kSliding> m_sliding{};
    kvrgame::CGUIBaseObject* m_change = nullptr;
    kvrgame::CGUIBaseObject* m_play = nullptr;
    kvrgame::CGUIBaseObject* m_extras = nullptr;
    kvrgame::CGUIBaseObject* m_video = nullptr;
    kvrgame::CGUIBaseObject* m_nameUser = nullptr;
    kvrgame::CGUIBaseObject* m_privet = nullptr;
};

CMainMenu* GetMainMenu();

// Free functions without parameters: they receive no menu pointer, unlike the methods of the
// class.
void MainBCExit();
void MainBCChange();
void MainBCPlay();
void MainBCOptions();
void MainBCExtras();
void MainBCVideo();
