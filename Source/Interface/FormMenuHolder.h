#pragma once
// A form among the controller's interface objects: owns the form and forwards to it, so that no class is
// both a controller menu and a GUI object (docs/architecture.md). Loaded with form flags 9.
#include "KVRGame/GUIForm.h"
#include "ShellInterfaces.h"

template <class TForm> class TFormMenuHolder : public CShellMenu {
public:
    explicit TFormMenuHolder(kvrgame::CGameCore* core) : m_form(core) {}

    int LoadFromFile(const wchar_t* file) override { return m_form.Load(file, 9) >= 0 ? 1 : 0; }
    long Update(float dt, kvrgame::CMouseCursor* cursor) override { return m_form.Update(dt, cursor); }
    long Render() override { return m_form.Render(); }
    int GetVisible() override { return m_form.GetVisible(); }
    void Show(int) override { m_form.SetVisible(1); }
    long ReInit() override { return m_form.ReInit(); }

    TForm& GetForm() { return m_form; }

private:
    TForm m_form;
};

// The form a controller pointer holds, when it is of that class; null otherwise (or under a test double).
template <class TForm> TForm* GetHeldForm(CShellMenu* menu) {
    auto* holder = dynamic_cast<TFormMenuHolder<TForm>*>(menu);
    return holder ? &holder->GetForm() : nullptr;
}
