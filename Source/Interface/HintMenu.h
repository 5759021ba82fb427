#pragma once
// A hint box: named hint texts from "HintMenu.xml" shown in a message box, optionally with a 3D arrow that
// points at a spot of the screen and bobs towards it. Hints shown while another is up wait in a queue and
// open one after another. Points are on the interface plane (x right, z up, origin at the screen centre).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"
#include "Interface/ScreenRect.h"

namespace kvrgame {
class CGameCore;
class CGUIMessageBox;
class CModelAnimation3D;
class CMouseCursor;
class CStaticObject3D;
} // namespace kvrgame
namespace kvrcore {
class CRenderSystem;
}
class TiXmlElement;

// One hint of the file; every field starts from the file's defaults.
struct SHintText {
    std::wstring text;
    std::wstring title;
    std::wstring buttonOk;
    std::wstring buttonCancel;
    std::wstring buttonClose;
    std::wstring checkText;
    int checkOn = 0;
    float textWidth = 400.0f;
    float titleWidth = 300.0f;
    int textWrap = 0;
    int titleWrap = 0;
    std::wstring soundOpen;
    std::wstring soundClose;
};

// One shown or waiting hint.
struct SHintQueueEntry {
    std::wstring soundOpen;
    std::wstring soundClose;
    std::wstring name;
    kvrmath::Vec3<float> point{0.0f, 0.0f, 0.0f};
    int withArrow = 0;
    int autoPlace = 0;
    float distance = 0.0f;
    int anchorH = 0; // 0, 1, 2
    int anchorV = 0; // 0, 4, 8
    int state = -1;  // -1 waiting, 0 fading in, 1 shown, 2 fading out
    float alpha = 0.0f;
    float fadeSpeed = 0.0f; // alpha per second; 0 or less: no fading
};

// Result bit of Update: the queue is empty, or the shown box was closed in this frame.
constexpr unsigned kHintClosed = 0x80;

class CHintMenu {
public:
    using Vec3f = kvrmath::Vec3<float>;

    explicit CHintMenu(kvrgame::CGameCore* core);
    ~CHintMenu();
    CHintMenu(const CHintMenu&) = delete;
    CHintMenu& operator=(const CHintMenu&) = delete;

    // Reads the hint table; what was loaded before is released first.
    bool Load(const wchar_t* file);
    // 1 when the table has the name (it becomes the current hint); else 0 and the current name is empty.
    int SelectHint(const std::wstring& name);
    const std::wstring& GetCurrentName() const { return m_current.name; }
    // Queues the current hint; 1, or 0 without a box or a current hint.
    int ShowHint(const Vec3f& point, int clearQueue, int withArrow, int autoPlace, float distance, float fadeSpeed,
                 int anchorH, int anchorV);
    unsigned Update(float dt, kvrgame::CMouseCursor* cursor);
    // all: empties the queue and closes the box; else the front hint fades out at fadeSpeed (above 0) or goes.
    void Close(int all, float fadeSpeed);
    void Render();
    int IsShown() const { return m_modal ? 1 : 0; }
    int IsChecked() const;
    // The visible box (design units); zero with scales 1 when nothing is queued or there is no box.
    SScreenRect GetRect() const;
    void ReInit();
    void Release();

    // Read-only views for the callers' and tests' checks.
    const SHintText* FindHint(const std::wstring& name) const;
    const std::vector<SHintQueueEntry>& GetQueue() const { return m_queue; }
    kvrgame::CGUIMessageBox* GetBox() const { return m_box.get(); }
    bool HasArrow() const { return m_arrowModel || m_arrowAnim; }
    bool IsArrowShown() const { return m_arrowShown; }
    float GetArrowLength() const { return m_arrowLength; }
    Vec3f GetArrowPosition() const;
    float GetArrowAngle() const;

private:
    void ReadHint(const TiXmlElement* element, SHintText& hint) const;
    void LoadArrow(const TiXmlElement* arrow);
    // Fills the box from the front hint and places it; false when that fails.
    bool OpenFront(SHintQueueEntry& entry);
    bool PlaceBox(SHintQueueEntry& entry);
    void PlaceArrow(const Vec3f& point, float angle);
    void SetAlphaAll(float alpha);
    void PlaySound(const std::wstring& name) const;
    void DropFront();

    kvrgame::CGameCore* m_core = nullptr;
    std::wstring m_file;
    kvrcore::CRenderSystem* m_render = nullptr;
    std::unique_ptr<kvrgame::CGUIMessageBox> m_box;

    std::unique_ptr<kvrgame::CStaticObject3D> m_arrowModel;
    std::unique_ptr<kvrgame::CModelAnimation3D> m_arrowAnim;
    std::wstring m_animName;
    float m_arrowLength = 0.0f;
    int m_bobOn = 0;
    float m_bobDelta = 0.0f;
    float m_bobSpeed = 0.0f;
    float m_bobPhase = 0.0f;
    Vec3f m_bobDirection{0.0f, 0.0f, 0.0f};
    Vec3f m_bobBase{0.0f, 0.0f, 0.0f};
    bool m_arrowShown = false;

    SHintText m_defaults;
    std::map<std::wstring, SHintText> m_table;
    SHintQueueEntry m_current;
    std::vector<SHintQueueEntry> m_queue;
    bool m_modal = false;
};
