#pragma once
// The extras over the main menu (all three sections, with tabs) or over the game (the strategy guide alone):
// concept art, the guide's pages with their screenshots and chapters, and wallpapers in two sizes each that
// become the desktop background. It always opens on the guide, at the page left last time.
#include <array>
#include <memory>
#include <vector>

#include "Interface/GuidePage.h"
#include "KVRCore/Texture.h"
#include "Menus/DialogMenu.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
} // namespace kvrgame

class CExtrasMenu : public CDialogMenu {
public:
    using Vec3f = kvrmath::Vec3<float>;
    enum ESection { SECTION_CONCEPT = 1, SECTION_GUIDE = 2, SECTION_WALLPAPERS = 3 };
    static constexpr int kConcepts = 13;
    static constexpr int kWallpapers = 9;
    static constexpr int kWallpaperButtons = 13;
    static constexpr int kShots = 3;
    static constexpr int kChapters = 8;
    // Pages within reach while the bonus chapter is locked.
    static constexpr int kLockedPages = 76;
    // Height the guide's navigation buttons are raised by when the tabs are shown.
    static constexpr float kGuideShift = 63.0f;
    static const std::array<int, kChapters> kChapterPages;

    // A picture of the concept art or the wallpapers: thumbnail, big picture, pick triangle.
    struct SPicture {
        std::unique_ptr<kvrgame::CStaticObject3D> thumb, big;
        std::unique_ptr<kvrgame::CTriangleObject3D> trigger;
        int hover = 0;
        float hoverValue = 0.0f;
    };
    // The pictures of one section and the one shown big.
    struct SGallery {
        std::vector<SPicture> pictures;
        int zoomed = -1;
        float zoom = 0.0f;
        int closing = 0;
    };

    explicit CExtrasMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
    ~CExtrasMenu() override;

    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using CDialogMenu::Release;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;
    int Animate(float dt) override;
    // 1: opened over the game (no tabs).
    void Show(int fromGame) override;
    int Show() override;

    int GetSection() const { return m_section; }
    int GetFromGame() const { return m_fromGame; }
    float GetFadeAlpha() const { return m_alpha; }
    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    const std::vector<SGuidePage>& GetPages() const { return m_pages; }
    int IsChapterList() const { return m_chapterList; }
    SGallery& GetGallery(int section) { return section == SECTION_WALLPAPERS ? m_wallpapers : m_concepts; }
    int GetShotZoomed() const { return m_shotZoomed; }
    float GetShotZoom() const { return m_shotZoom; }
    kvrgame::CStaticObject3D* GetShot(int i) const { return m_shots[static_cast<size_t>(i)].get(); }
    kvrgame::CTriangleObject3D* GetShotTrigger(int i) const { return m_shotTriggers[static_cast<size_t>(i)].get(); }
    kvrgame::CStaticObject3D* GetShotBig() const { return m_shotBig.get(); }
    const kvrcore::CTexture& GetShotTexture(int i) const { return m_shotTextures[static_cast<size_t>(i)]; }

    // Shows the current page: number, text, screenshots.
    void ShowPage();
    // A chapter's first page; nothing when that page is not within reach.
    void JumpToPage(int page);

protected:
    void FindChildren() override;

private:
    void LoadPictures(SGallery& gallery, const wchar_t* stem, int count);
    void LoadShots();
    void SetPicturesLoaded(SGallery& gallery, bool load);
    void EnterSection(int section, kvrgame::CGUIBaseObject* tab);
    void UpdateTabs(float dt, kvrgame::CMouseCursor* cursor);
    void UpdateGallery(SGallery& gallery, float dt, kvrgame::CMouseCursor* cursor);
    void UpdateWallpaperButtons(float dt, kvrgame::CMouseCursor* cursor);
    void UpdateGuide(float dt, kvrgame::CMouseCursor* cursor);
    void UpdateShots(float dt, kvrgame::CMouseCursor* cursor);
    void RenderGallery(SGallery& gallery);
    void RenderGuide();
    // The navigation buttons raised while they are updated or drawn from the main menu.
    void ShiftNavigation(float dz);
    bool IsMouse(int state) const;
    // Null when the page lies outside the list.
    const SGuidePage* CurrentPage() const;
    bool NothingZoomed() const;

    float m_alpha = 0.0f;
    int m_fromGame = 0;
    int m_section = SECTION_GUIDE;
    SGallery m_concepts, m_wallpapers;
    std::array<std::array<kvrgame::CGUIBaseObject*, 2>, kWallpaperButtons> m_wallpaperButtons{};
    std::vector<SGuidePage> m_pages;
    int m_pageCount = 0;
    int m_page = 0;
    int m_chapterList = 0;

    std::array<std::unique_ptr<kvrgame::CStaticObject3D>, kShots> m_shots;
    std::array<std::unique_ptr<kvrgame::CTriangleObject3D>, kShots> m_shotTriggers;
    std::array<kvrcore::CTexture, kShots> m_shotTextures;
    std::array<Vec3f, kShots> m_shotRest{};
    std::unique_ptr<kvrgame::CStaticObject3D> m_shotBig;
    Vec3f m_shotBigRest{0, 0, 0};
    int m_shotZoomed = 0; // 1 to 3, negative while shrinking, 0 none
    float m_shotZoom = 0.0f;
    std::array<int, kShots> m_shotHover{};
    std::array<float, kShots> m_shotHoverValue{};

    kvrgame::CGUIBaseObject* m_close = nullptr;      // "BClose"
    kvrgame::CGUIBaseObject* m_closeSmall = nullptr; // "BCloseSmall"
    kvrgame::CGUIBaseObject* m_fon = nullptr;        // "BFon"
    kvrgame::CGUIBaseObject* m_titleBack = nullptr;  // "Podlojka_title"
    std::array<kvrgame::CGUIBaseObject*, 3> m_backs{}; // "Concept_back", "Guide_back", "Wallpapers_back"
    kvrgame::CGUIBaseObject* m_dark = nullptr;       // "Window_dark"
    std::array<kvrgame::CGUIBaseObject*, 3> m_tabs{}; // "B1", "B2", "B3"
    std::array<kvrgame::CGUIBaseObject*, kChapters> m_chapters{};
    kvrgame::CGUIBaseObject* m_left = nullptr;
    kvrgame::CGUIBaseObject* m_right = nullptr;
    kvrgame::CGUIBaseObject* m_home = nullptr;
    kvrgame::CGUIBaseObject* m_pageFrame = nullptr;  // "BFonPage"
    kvrgame::CGUIBaseObject* m_number = nullptr;     // "LNomer"
    kvrgame::CGUIBaseObject* m_text = nullptr;       // "LGuideText"
    kvrgame::CGUIBaseObject* m_title = nullptr;      // "Title"
    kvrgame::CGUIBaseObject* m_wallpaperTitle = nullptr; // "L_textZagolovok"
};

CExtrasMenu* GetExtrasMenu();
