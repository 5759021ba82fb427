#pragma once
// A menu as both a GUI form of the engine and an interface object of the game controller. The form's
// operations and the controller's share their names and signatures; each is written here once and forwards
// to the form, so a menu overrides it (Update, Render) for both callers at the same time, on purpose.
//
// A menu class derives from CShellForm<the controller's interface for it> (CShellMenu for most), registers
// its commands in its constructor, looks its children up in LoadProperty and runs its animation with
// SMenuMotion (MenuMotion.h). Its commands reach it through a typed accessor over the controller's pointer,
// which is null when the controller holds another object (a test double) or none.
#include "KVRGame/GUIForm.h"
#include "ShellInterfaces.h"

template <class TShell> class CShellForm : public kvrgame::CGUIForm, public TShell {
public:
    explicit CShellForm(kvrgame::CGameCore* core) : kvrgame::CGUIForm(core, nullptr) {}

    // The controller loads every menu with form flags 9; 1 on success.
    int LoadFromFile(const wchar_t* file) override { return Load(file, 9) >= 0 ? 1 : 0; }
    using kvrgame::CGUIForm::Load;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override { return kvrgame::CGUIForm::Update(dt, cursor); }
    long Render() override { return kvrgame::CGUIForm::Render(); }
    int GetVisible() override { return kvrgame::CGUIForm::GetVisible(); }
    long ReInit() override { return kvrgame::CGUIForm::ReInit(); }
};
