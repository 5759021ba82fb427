#pragma once
// The software mouse cursor: images by name (optionally animated strips) read from a cursor file, the
// position in window pixels and in the 1024 x 768 design reference, and hint bubbles. See docs/formats.md
// "Cursors".
#include <string>
#include <vector>

#include "KVRCore/Font.h"
#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrgame {

class CMouseCursor : public CBaseObject {
public:
    explicit CMouseCursor(CGameCore* core);
    ~CMouseCursor() override;

    // Reads the cursor file; 0 on success, negative (logged) when the file is missing, broken or defines no
    // image. Images whose texture fails to load are kept (they draw nothing) and logged.
    [[nodiscard]] int Load(const wchar_t* file);
    using CBaseObject::Load;
    long Release(int flags) override;

    // Position in window pixels; warp 1 also moves the system pointer.
    void SetPosition(float x, float y, int warp);
    // reference 1: the 1024 x 768 design reference (through the render system's letter-box mapping);
    // 0: window pixels. z is 0.
    Vec3f GetPosition(int reference) const;
    // The point on the interface plane (design centre = world origin, x right, z up, y 0).
    Vec3f GetPosition3D(int reference) const;
    void GetPosition3D(Vec3f& out, int reference) const { out = GetPosition3D(reference); }
    // Moves the logical cursor to an interface-plane point; the system pointer follows when it is inside
    // the window.
    void SetPosition3D(const Vec3f& point, int reference);
    // Takes the mouse position from the input system when the pointer moved since it was last taken (or since
    // the position was set), so that a position the game sets holds when the pointer cannot be warped.
    void UpdatePosition();
    // Whether the pointer is inside the window.
    bool IsWindow() const;

    // Chooses an image by name; restart 1 restarts an animated image. False (image kept) for an unknown
    // name.
    bool SetCursor(const std::wstring& name, int restart);
    // Numbers 0-5: "cur_def", "cur_shesternya", "cur_vzat", "cur_click", "cur_glaz", "cur_lupa".
    bool SetCursor(int number, int restart);
    const std::wstring& GetCursorName() const;
    int GetFrame() const { return m_frame; }

    // 1: the system cursor is shown instead of ours (the player's option).
    void SetWindowsCursor(int on);
    int GetWindowsCursor() const { return m_windowsCursor; }
    // Set while an engine-drawn image must replace the system cursor.
    void SetOwnCursorMode(int on) { m_ownMode = on; }
    int GetOwnCursorMode() const { return m_ownMode; }

    // Shows a hint bubble of a style at an interface-plane point until a frame passes without SetHint.
    void SetHint(const Vec3f& position, const std::wstring& style, const std::wstring& text, int a, int b);
    void ClearHint();
    bool IsHintVisible() const { return m_hintVisible; }
    const std::wstring& GetHintText() const { return m_hintText; }

    // Animates the image; hides a hint that was not set again since the previous Update.
    long Update(float dt, CMouseCursor* cursor) override;
    long Update(float dt) { return Update(dt, nullptr); }
    long Render() override;
    long RenderHint();

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    bool HasImage(const std::wstring& name) const { return FindImage(name) >= 0; }
    bool HasHintStyle(const std::wstring& name) const { return FindHint(name) >= 0; }

private:
    struct SImage {
        std::wstring name;
        std::wstring file;
        kvrcore::CTexture texture;
        int hotX = 0, hotY = 0;
        int frames = 1;
        float frameTime = 0.1f;
    };
    struct SHint {
        std::wstring name;
        std::wstring font;
        int fontSize = 16;
        uint32_t color = 0xFFFFFFFF;
        uint32_t backColor = 0xC0000000;
        float padX = 6.0f, padY = 4.0f;
        float offsetX = 0.0f, offsetY = -24.0f;
        kvrcore::CFont fontObj;
        bool fontTried = false;
    };
    int FindImage(const std::wstring& name) const;
    int FindHint(const std::wstring& name) const;

    std::vector<SImage> m_images;
    std::vector<SHint> m_hints;
    int m_current = -1;
    int m_frame = 0;
    float m_frameTimer = 0.0f;
    float m_x = 0.0f, m_y = 0.0f; // window pixels
    unsigned m_movesTaken = 0;    // the input's move count when the position was last taken or set
    int m_windowsCursor = 0;
    int m_ownMode = 0;
    bool m_hintVisible = false;
    bool m_hintSetThisFrame = false;
    int m_hintStyle = -1;
    std::wstring m_hintText;
    Vec3f m_hintPos;
};

} // namespace kvrgame
