#pragma once
// Base of GUI forms and their children. Coordinates: a form lays out its children in the 1024 x 768 design
// area (x right, y down); on the interface plane that is x right, z up, with the design centre at the
// world origin. A child's placement is relative to its form's reference point (KorectOpornPoint2D), so
// scaling and turning a form happen about that point. A child's world matrix is its form's temp matrix.
//
// Events (GetEvent) are set by the child's Update of the frame: 0x01 the cursor is over it, 0x02 the left
// button went down over it, 0x10 clicked (pressed over it and released over it).
#include <memory>
#include <string>
#include <vector>

#include "KVRCore/Font.h"
#include "KVRCore/RenderTypes.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/InterfaceFont.h"

namespace kvrgame {

class CStaticObject3D;
class CTriangleObject3D;

enum EGUIEvent : unsigned {
    GUI_EVENT_HOVER = 0x01,
    GUI_EVENT_PRESS = 0x02,
    GUI_EVENT_CLICK = 0x10,
};

// What a child takes from its form when it loads.
struct SGUIContext {
    std::wstring FileModel;
    std::wstring FileTriangle;
    std::wstring KeyText; // default text section
    SInitInfoFont Font;
    uint32_t Color = 0xFFFFFFFF;
};

class CGUIBaseObject : public CBaseGeometryObject {
public:
    explicit CGUIBaseObject(CGameCore* core, CGUIBaseObject* parent = nullptr);
    ~CGUIBaseObject() override;

    // Builds the object from its element (a child of a form's GUI element, or alone). 0 on success,
    // negative on failure.
    long Load(TiXmlElement* element, unsigned long flags) override;
    using CBaseGeometryObject::Load;
    int Load(unsigned long flags) override;
    int UnLoad(unsigned long flags) override;
    long Update(float dt, CMouseCursor* cursor) override;
    long Render() override;
    // Draws even when hidden.
    virtual long RenderAlways();
    long Release(int flags) override;
    long Release() { return Release(0); }
    // After a device rebuild: fonts and models made again.
    virtual long ReInit();
    // Forgets event bits and press state (of the children too).
    virtual void ClearState();
    void SetRender2D(int render2D) override;
    void UpdateTempMatrix() override;

    unsigned GetEvent() const { return m_event; }
    virtual void SetEnable(int enable);
    virtual int GetEnable() const { return m_enable; }
    CGUIBaseObject* GetParent() const { return m_parent; }
    const std::wstring& GetKind() const { return m_kind; }

    // Children (forms): look-up by name (exact first, then ignoring case), walking in form order (null
    // gives the first; the last gives null).
    CGUIBaseObject* GetChild(const std::wstring& name) const;
    CGUIBaseObject* IterateChild(const CGUIBaseObject* prev) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CGUIBaseObject* GetChildAt(int i) const;
    CGUIBaseObject* AddChild(std::unique_ptr<CGUIBaseObject> child);

    // The first model name this object draws (empty when none); the names of every model drawn by the
    // object and its children, in order.
    const std::wstring& GetFirstNameModel() const;
    void GetListModelName(std::vector<std::wstring>& names) const;
    std::vector<std::wstring> GetListModelName() const;
    CStaticObject3D* GetModel(int state = 0) const;

    // Placement in design coordinates (x right, y down): the reference point goes to that point.
    void SetPosition2D(const Vec3f& point, int flag);
    Vec3f GetPosition2D();
    // Sets the reference point (design coordinates) about which the object scales and turns; applyX /
    // applyY choose the coordinates taken (0 keeps that one). Nothing moves on the screen.
    void KorectOpornPoint2D(const Vec3f& point, int applyX, int applyY);
    Vec3f GetOpornPoint2D() const { return m_ref; }
    // Direction in the screen plane: (0, 1, 0) upright.
    void SetDirection2D(const Vec3f& direction);

    // Command run by the form when this child is clicked; the index handed with it (lists: the entry).
    const std::wstring& GetCommand() const { return m_command; }
    void SetCommand(const std::wstring& command) { m_command = command; }
    virtual int GetCommandIndex() const { return -1; }

    // Text, colour and font (labels, captions, entries).
    virtual void SetText(const std::wstring& text) { m_text = text; }
    virtual const std::wstring& GetText() const { return m_text; }
    void SetTextColor(uint32_t argb) { m_textColor = argb; }
    uint32_t GetTextColor() const { return m_textColor; }
    // Width of the current text in layout units (0 without a font).
    float GetTextWidth() const;
    float GetTextWidth(const std::wstring& text) const;
    kvrcore::CFont& GetFont() { return m_font; }
    // The text rectangle in design units (its two scale values 1).
    void GetTextRect(kvrcore::SFRect& rect) const;
    void SetTextRect(const kvrcore::SFRect& rect);
    // Draws letter i of the text where it stands in the laid-out text.
    long RenderLetter(int i);

    // Size of the hit rectangle in layout units (0: none).
    void SetSize(float w, float h);
    float GetWidth() const { return m_w; }
    float GetHeight() const { return m_h; }
    // Whether an interface-plane point lies over the object.
    bool HitTest(const Vec3f& worldPoint);
    // Alpha with the parents' alpha multiplied in, clamped to 0..1.
    float GetEffectiveAlpha() const;

    // The context a child loads with (the form's model file, text section, font, colour).
    const SGUIContext& GetContext() const { return m_context; }
    void SetContext(const SGUIContext& context) { m_context = context; }

protected:
    // Widget reactions inside Update.
    virtual void OnPress(const Vec3f& local) { (void)local; }
    virtual void OnDrag(const Vec3f& local) { (void)local; }
    virtual void OnClick(const Vec3f& local) { (void)local; }
    virtual void OnReleaseOutside() {}
    // Reads the element's own attributes after the common ones; negative fails the load.
    virtual long LoadOwn(TiXmlElement* element, unsigned long flags) {
        (void)element;
        (void)flags;
        return 0;
    }
    // Draws the object's content (models, text); alpha is the effective alpha.
    virtual long RenderContent(float alpha);
    // Which model state to draw: 0 default, 1 hover, 2 press, 3 disabled.
    virtual int GetDrawState() const;

    // Helpers for widgets.
    Vec3f ToLocal(const Vec3f& worldPoint) const; // x right, z up, about the object's centre
    long DrawText(const std::wstring& text, const kvrcore::SFRect& localRect, uint32_t color, unsigned format,
                  float alpha);
    // A filled rectangle in local layout units (x right, y down, about the centre).
    long DrawRect(float left, float top, float right, float bottom, uint32_t color, float alpha);
    void CreateFont(const SInitInfoFont& info);
    // Loads a further model of the object's model file, placed like the state models; null on failure.
    std::unique_ptr<CStaticObject3D> LoadExtraModel(const std::wstring& name, unsigned long flags);
    Vec3f RefOffset() const; // the parent's reference point as a world offset
    static uint32_t ScaleAlpha(uint32_t argb, float alpha);

    CGUIBaseObject* m_parent = nullptr;
    std::vector<std::unique_ptr<CGUIBaseObject>> m_children;
    std::wstring m_kind;
    unsigned m_event = 0;
    int m_enable = 1;
    bool m_pressed = false;
    bool m_over = false;

    std::unique_ptr<CStaticObject3D> m_models[4]; // default, hover, press, disabled
    std::unique_ptr<CTriangleObject3D> m_trigger;
    std::wstring m_command;
    std::wstring m_text;
    uint32_t m_textColor = 0xFFFFFFFF;
    unsigned m_textFormat = 2 | 16;
    SInitInfoFont m_fontInfo;
    kvrcore::CFont m_font;
    float m_w = 0.0f, m_h = 0.0f;
    Vec3f m_ref{512.0f, 384.0f, 0.0f};
    unsigned long m_loadFlags = 0;
    SGUIContext m_context;
    Mat4f m_anchorInverse = Mat4f::Identity(); // cancels the stored placement of the object's first model
    unsigned m_generation = 0;                 // raised by Release (commands may release the form)
};

} // namespace kvrgame
