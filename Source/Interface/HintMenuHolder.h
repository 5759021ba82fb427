#pragma once
// A hint box among the controller's interface objects: owns one CHintMenu and forwards to it.
#include "Interface/HintMenu.h"
#include "ShellInterfaces.h"

class CHintMenuHolder : public CShellMenu {
public:
    explicit CHintMenuHolder(kvrgame::CGameCore* core);
    ~CHintMenuHolder() override;

    int LoadFromFile(const wchar_t* file) override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Render() override;
    int GetVisible() override;
    // Shows the selected hint at the screen centre.
    void Show(int flag) override;
    long ReInit() override;

    CHintMenu& GetMenu() { return m_menu; }

private:
    CHintMenu m_menu;
};

// The hint box of that index (0 scenes, panel, diary and map; 1 close-up regions; 2 mini-game rules); null
// when it is not there or the controller holds another kind of object.
CHintMenu* GetHintMenu(int index);

// The first hint box as the diary and the map run it: updated, with the tutorial hints switched off when it
// closes with its check box ticked; true while a hint box is up (false without the box).
bool UpdateFirstHintBox(float dt, kvrgame::CMouseCursor* cursor);
// Closes every hint of the first box, switching the tutorial hints off when its check box is ticked.
void CloseFirstHintBox();
