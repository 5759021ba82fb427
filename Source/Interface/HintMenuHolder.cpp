/*
 * Lets a hint menu take part in the controller's list of interface objects and gives other screens
 * short helpers for the first one. Both helpers carry the box's check mark into the profile, and
 * they only ever switch the tutorial hints off.
 */
#include "Interface/HintMenuHolder.h"

#include "Game.h"
#include "Profiles/PlayerProfile.h"

CHintMenuHolder::CHintMenuHolder(kvrgame::CGameCore* core) : m_menu(core) {}

CHintMenuHolder::~CHintMenuHolder() = default;

int CHintMenuHolder::LoadFromFile(const wchar_t* file) {
    return m_menu.Load(file) ? 1 : 0;
}

long CHintMenuHolder::Update(float dt, kvrgame::CMouseCursor* cursor) {
    return static_cast<long>(m_menu.Update(dt, cursor));
}

long CHintMenuHolder::Render() {
    m_menu.Render();
    return 0;
}

int CHintMenuHolder::GetVisible() {
    return m_menu.IsShown();
}

void CHintMenuHolder::Show(int) {
    // Does nothing unless a hint was selected before. The queue is kept, so the hint waits behind
    // those already there, and it appears without a fade.
    m_menu.ShowHint({0.0f, 0.0f, 0.0f}, 0, 0, 0, 0.0f, 0.0f, 1, 4);
}

long CHintMenuHolder::ReInit() {
    m_menu.ReInit();
    return 0;
}

CHintMenu* GetHintMenu(int index) {
    if (index < 0 || index >= 3) return nullptr;
    // The cast gives null both for an empty slot and for an object of another class.
    auto* holder = dynamic_cast<CHintMenuHolder*>(g_hintMenus[index].get());
    return holder ? &holder->GetMenu() : nullptr;
}

bool UpdateFirstHintBox(float dt, kvrgame::CMouseCursor* cursor) {
    CHintMenu* hint = GetHintMenu(0);
    if (!hint) return false;
    unsigned flags = hint->Update(dt, cursor);
    if ((flags & kHintClosed) && hint->IsChecked()) g_profile.tutorialHintsOn = 0;
    return hint->IsShown() != 0;
}

void CloseFirstHintBox() {
    CHintMenu* hint = GetHintMenu(0);
    if (!hint) return;
    // The check mark is read before closing, so the answer does not depend on what closing does to
    // the box.
    if (hint->IsChecked()) g_profile.tutorialHintsOn = 0;
    hint->Close(1, 0.0f);
}
