#pragma once
// The video gallery over the main menu: three pages of the cut-scenes the player has seen, each replayed full
// screen through the cut-scene objects. The three parts of the ending play one after the other; the menu
// music stops while a video plays and comes back after it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Menus/MenuMotion.h"
#include "Menus/ShellForm.h"

class CBaseRolik;
namespace kvrgame {
class CStaticObject3D;
}

class CVideoMenu : public CShellForm<CShellVideoMenu> {
public:
    static constexpr int kPages = 3;
    static constexpr int kRows = 8;
    static constexpr float kLockedAlpha = 0.2f;

    struct SEntry {
        int unlocked = 0;
        std::unique_ptr<kvrgame::CStaticObject3D> thumbnail; // null when it did not load
        std::wstring caption;                                // key of section "k_video"
        std::wstring file;                                   // the cut-scene file, also its seen-list name
        std::wstring thumbnailName;                          // object of "Video_window.kvrm"
    };
    // Makes a cut-scene object: the last part of the ending (final) is a CRolikFinal, replayed.
    using RolikMaker = std::function<std::unique_ptr<CBaseRolik>(
        kvrgame::CGameCore* core, const std::wstring& name, const std::wstring& file, bool final)>;

    explicit CVideoMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject* parent = nullptr);
    ~CVideoMenu() override;

    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;
    void Show(int) override { Show(); }
    void ResumeVideo() override;

    virtual int Animate(float dt);
    virtual long RenderVideo();
    virtual int Show();
    virtual int Close();
    virtual int IsPlaying();

    // The page number, its subtitle and the captions of its rows.
    void FillPage();

    int GetPage() const { return m_page; }
    int GetState() const { return m_motion.state; }
    static int GetPageSize(int page);
    const SEntry& GetEntry(int page, int index) const {
        return m_pages[static_cast<size_t>(page)][static_cast<size_t>(index)];
    }
    // Whether the current player has seen the entry's cut-scene: what Show unlocks it by.
    bool IsSeen(int page, int index) const;
    CBaseRolik* GetVideo() const { return m_video.get(); }
    const std::wstring& GetPlayingFile() const { return m_playingFile; }
    // Test seam: the cut-scene objects the gallery plays.
    void SetRolikMaker(RolikMaker maker) { m_maker = std::move(maker); }

private:
    void UnlockSeen();
    void UpdateButtons(float dt, kvrgame::CMouseCursor* cursor);
    // Prepares and starts a part; false (the part deleted, nothing playing) when it cannot.
    bool Play(const std::wstring& name, const std::wstring& file, bool final);
    // The playing video has ended: the next part of the ending, or the menu sounds again.
    void OnVideoFinished();
    void ChangePage(int delta);
    void StartMenuSounds();
    void StopMenuSounds();
    std::wstring VideoText(const std::wstring& key) const;

    SMenuMotion m_motion;
    int m_page = 0;
    std::array<std::vector<SEntry>, kPages> m_pages;
    std::unique_ptr<CBaseRolik> m_video;
    std::wstring m_playingFile;
    RolikMaker m_maker;

    kvrgame::CGUIBaseObject* m_close = nullptr;
    kvrgame::CGUIBaseObject* m_window = nullptr;
    kvrgame::CGUIBaseObject* m_titleBack = nullptr;
    kvrgame::CGUIBaseObject* m_numberBack = nullptr;
    kvrgame::CGUIBaseObject* m_title = nullptr;
    kvrgame::CGUIBaseObject* m_subtitle = nullptr;
    kvrgame::CGUIBaseObject* m_number = nullptr;
    kvrgame::CGUIBaseObject* m_left = nullptr;
    kvrgame::CGUIBaseObject* m_right = nullptr;
    std::array<kvrgame::CGUIBaseObject*, kRows> m_play{};
    std::array<kvrgame::CGUIBaseObject*, kRows> m_names{};
};

CVideoMenu* GetVideoMenu();
