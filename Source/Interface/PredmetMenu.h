#pragma once
// The item-found window: grows in, shows a new item's model with its panel text and piece count, waits for
// "Ok" and shrinks away while the item flies into the inventory.
#include <string>

#include "KVRCore/Mesh.h"
#include "KVRGame/GUIForm.h"

class CPredmetMenu : public kvrgame::CGUIForm {
public:
    explicit CPredmetMenu(kvrgame::CGameCore* core);

    long Render() override;
    // 0 while opening or waiting, -1 in the step "BOk" was clicked, -2 once closed (and after).
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using kvrgame::CGUIForm::Release;
    int GetVisible() override;
    ~CPredmetMenu() override;
    long LoadProperty(TiXmlElement* element, unsigned long flags) override;

    virtual void Animate(float dt);
    virtual std::wstring GetPredmetName();
    // False (the window left as it was) without a logic object or for an item the logic does not know.
    virtual bool SetPredmet(const wchar_t* name, int flag);
    virtual kvrgame::Vec3f GetItemPosition();

    int GetState() const { return m_state; }
    int GetFlag() const { return m_flag; }
    const kvrgame::Mat4f& GetItemMatrix() const { return m_itemMatrix; }
    const kvrcore::CMesh& GetMesh() const { return m_mesh; }

private:
    void Place(float s);
    void PlaySound(const wchar_t* name);

    int m_state = 0; // 1 opening, 0 waiting, -1 closing, -2 closed
    float m_phase = 0.0f;
    kvrgame::CGUIBaseObject* m_text = nullptr;
    kvrgame::CGUIBaseObject* m_ok = nullptr;
    kvrgame::CGUIBaseObject* m_count = nullptr;
    kvrcore::CMesh m_mesh;
    kvrgame::Mat4f m_itemMatrix = kvrgame::Mat4f::Identity();
    kvrgame::Vec3f m_place;
    std::wstring m_name;
    int m_flag = 0;
};
