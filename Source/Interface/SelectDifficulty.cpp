/*
 * Offers two difficulties as script commands: BCasualClick stores 1 and BExpertClick stores 2 in
 * g_difficulty, both through ChooseDifficulty, which also closes the dialog.
 */
#include "Interface/SelectDifficulty.h"

#include "Game.h"
#include "Interface/GamePanel.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ScriptFunctions.h"
#include "Profiles/PlayerProfile.h"

namespace {

void ChooseDifficulty(int difficulty) {
    CloseMenu(GetSelectDifficultyMenu());
    g_difficulty = difficulty;
    // Called after g_difficulty is stored, so that the panel's periods can follow the new choice.
    if (CGamePanel* panel = GetGamePanel()) panel->SetRechargePeriods();
}

} // namespace

CSelectDifficultyMenu::CSelectDifficultyMenu(kvrgame::CGameCore* core, kvrgame::CGUIBaseObject*)
    : CDialogMenu(core, MENU_STYLE_DROP, DIALOG_QUAD | DIALOG_OVERLAY) {
    if (!core || !core->GetScript()) return;
    core->GetScript()->AddCommand(L"BCasualClick", BCasualClick);
    core->GetScript()->AddCommand(L"BExpertClick", BExpertClick);
}

CSelectDifficultyMenu* GetSelectDifficultyMenu() {
    return dynamic_cast<CSelectDifficultyMenu*>(g_selectDifficultyMenu.get());
}

void BCasualClick() {
    ChooseDifficulty(1);
}

void BExpertClick() {
    ChooseDifficulty(2);
}
