#pragma once
// Base of every engine object: name, visibility, alpha, load/update/render slots.
#include <string>

class TiXmlElement;

namespace kvrgame {

class CGameCore;
class CMouseCursor;

class CBaseObject {
public:
    explicit CBaseObject(CGameCore* core, int reserved = 0);
    virtual ~CBaseObject();
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    // Hook called while a GUI form loads; the base reads nothing and succeeds.
    virtual long LoadProperty(TiXmlElement* element, unsigned long flags);
    // (Re)creates device resources; nonzero on success.
    virtual int Load(unsigned long flags);
    // Builds the object from an XML element; negative on failure. The base succeeds and does nothing.
    virtual long Load(TiXmlElement* properties, const wchar_t* file, unsigned long flags);
    virtual long Load(TiXmlElement* element, unsigned long flags);
    virtual long Render();
    virtual long Update(float dt, CMouseCursor* cursor);
    virtual long Release(int flags);
    virtual void SetVisible(int visible) { m_visible = visible; }
    virtual int GetVisible() { return m_visible; }
    virtual const std::wstring& GetName() const { return m_name; }
    virtual void SetName(const std::wstring& name) { m_name = name; }
    // Frees device resources; always 1.
    virtual int UnLoad(unsigned long flags);
    virtual void LoadTransformForMesh() {}
    virtual void SetAlpha(float alpha) { m_alpha = alpha; }
    virtual float GetAlpha() { return m_alpha; }
    virtual void Stop(int mode);
    virtual long OnEvent(unsigned long event, void* data);
    // 1: pixel-exact interface drawing without texture filtering; 0: filtered drawing.
    virtual void SetRender2D(int render2D) { m_render2D = render2D; }
    int GetRender2D() const { return m_render2D; }

    CGameCore* GetGameCore() const { return m_core; }
    void SetGameCore(CGameCore* core) { m_core = core; }

    // Alpha clamped to 0..1 for drawing (callers may set values outside).
    float GetDrawAlpha() const;

protected:
    CGameCore* m_core = nullptr;
    std::wstring m_name;
    int m_visible = 1;
    float m_alpha = 1.0f;
    int m_render2D = 0;
};

} // namespace kvrgame
