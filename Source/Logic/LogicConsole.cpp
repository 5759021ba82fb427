// The developer console and hot keys: they move the story to any step, episode, cut-scene or mini-game, or
// reload the episode data and restart the current episode.
#include "AppConfig.h"
#include "Game.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/GUIEditBox.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"

namespace {

constexpr int kVkF1 = 0x70;
constexpr int kVkEscape = 27;
constexpr int kVkReturn = 13;
constexpr int kVkAdd = 0x6B;      // numeric keypad +
constexpr int kVkSubtract = 0x6D; // numeric keypad -
constexpr int kVkNumpad0 = 0x60;

// Reads as not pressed while there is no input system, so a caller that got true may use
// g_inputSystem directly, as the Esc branch of the console does.
bool Pressed(int key) {
    return g_inputSystem && g_inputSystem->IsVKey(key, kvrcore::INPUT_PRESSED);
}

bool Held(int key) {
    return g_inputSystem && g_inputSystem->IsVKey(key, kvrcore::INPUT_HELD);
}

// Such a step is not a place to land: IsCandidate and Reload pass over it, though MoveStep still
// finishes or undoes it when it lies on the way.
bool IsCalculate(const SStepInfo& step) {
    return step.type == STEP_LEVEL && kvrcore::EqualsNoCase(step.NameState, L"CalculateEpisod");
}

// The step kind named by the second word of "next" and "prew"; -1 for none.
int StepKindWord(const std::wstring& word) {
    if (kvrcore::EqualsNoCase(word, L"episod")) return STEP_LEVEL;
    if (kvrcore::EqualsNoCase(word, L"rolik")) return STEP_ROLIK;
    if (kvrcore::EqualsNoCase(word, L"mini")) return STEP_MINIGAME;
    return -1;
}

} // namespace

// Hot keys go first, and a frame that runs one returns before the edit box is updated or toggled.
// A line typed in the box still gives 0, even after it ran a command.
int CLogic::UpdateDebugConsole(float dt, kvrgame::CMouseCursor* cursor) {
    if (g_screen != SCREEN_GAME || !g_config.IsCheatOn()) return 0;
    std::wstring command;
    if (ReadHotKeyCommand(command)) return ExecuteCommand(command, false);
    if (editBox) {
        editBox->Update(dt, cursor);
        if (editBox->GetVisible()) {
            if (Pressed(kVkEscape)) {
                editBox->Clear();
                editBox->SetVisible(0);
                editBox->SetFocus(0);
                // The console took this Esc: it does not also leave a running step.
                g_inputSystem->ClearStateVKey(kVkEscape, kvrcore::INPUT_PRESSED);
            } else if (Pressed(kVkReturn)) {
                std::wstring line = editBox->GetText();
                ExecuteCommand(line, true);
            }
            // Both checks are repeated because the Esc branch may have hidden the box, or a
            // command may have run, since the first test.
            if (editBox && editBox->GetVisible()) editBox->SetFocus(1);
        }
    }
    if (editBox && Pressed(kVkF1)) {
        if (editBox->GetVisible()) {
            editBox->SetVisible(0);
            editBox->SetFocus(0);
        } else {
            editBox->SetVisible(1);
            editBox->Clear();
            editBox->SetFocus(1);
        }
    }
    return 0;
}

bool CLogic::ReadHotKeyCommand(std::wstring& command) {
    if (!Held(kVkF1)) return false;
    struct SRow {
        int held;
        int pressed;
        const wchar_t* command;
    };
    // The first matching row wins, so the E and R rows must stand before the plain ones. With F1,
    // E and keypad + down the command is "next episod"; were the plain + row first, it would be
    // "next". A held value of 0 asks for no key besides F1.
    static const SRow kRows[] = {
        {'E', kVkAdd, L"next episod"},      {'R', kVkAdd, L"next rolik"}, {'E', kVkSubtract, L"prew episod"},
        {'R', kVkSubtract, L"prew rolik"},  {0, kVkAdd, L"next"},         {0, kVkSubtract, L"prew"},
        {0, kVkNumpad0, L"beg"},            {0, 'L', L"reload"},
    };
    for (const SRow& row : kRows)
        if ((row.held == 0 || Held(row.held)) && Pressed(row.pressed)) {
            command = row.command;
            return true;
        }
    return false;
}

// Typed lines are offered to the running episode first, and if it takes one the story commands are
// not tried. Hot keys skip that offer. An unknown word still returns 1, since the result tells
// just whether the line had words.
int CLogic::ExecuteCommand(const std::wstring& line, bool fromConsole) {
    std::vector<std::wstring> words;
    SplitString(line, L" ", words);
    if (words.empty()) return 0;
    if (editBox) editBox->Clear();
    if (fromConsole && mode == LOGIC_MODE_EPISODE && episode && episode->DebugCommand(words)) return 1;

    const std::wstring& c = words[0];
    // The test has a side effect: a match also drops g_activeRolik, even if the command then does
    // nothing for want of a name.
    auto known = [&](const wchar_t* name) {
        if (!kvrcore::EqualsNoCase(c, name)) return false;
        g_activeRolik = nullptr;
        return true;
    };
    if (known(L"next") || known(L"prew")) {
        int direction = kvrcore::EqualsNoCase(c, L"next") ? 1 : -1;
        if (words.size() == 1) {
            MoveStep(STEP_ANY, direction);
        } else if (int kind = StepKindWord(words[1]); kind >= 0) {
            MoveStep(kind, direction);
        }
    } else if (known(L"beg")) {
        g_profile.ghostCount = 0;
        MoveStep(STEP_ANY, 0);
    } else if (known(L"episod")) {
        if (words.size() == 2) GoToEpisodeStep(words[1]);
    } else if (known(L"rolik")) {
        if (words.size() >= 2 && !words[1].empty()) GoToRolikStep(words[1]);
    } else if (known(L"mini")) {
        if (words.size() >= 2 && !words[1].empty()) GoToStepByName(STEP_MINIGAME, words[1]);
    } else if (known(L"reload")) {
        // Stopping deletes the episode; Reload then finds nothing left to stop.
        StopCurrentStep();
        g_profile.ghostCount = 0;
        Reload();
    }
    return 1;
}

// The index is not checked here; callers keep it within steps.
bool CLogic::IsCandidate(int index, int kind) const {
    const SStepInfo& step = steps[index];
    return (kind == STEP_ANY || step.type == kind) && !IsCalculate(step);
}

// The running step is stopped before a target is sought. If none is found, stepIndex keeps its
// value and no step is started.
void CLogic::MoveStep(int kind, int direction) {
    StopCurrentStep();
    const int count = static_cast<int>(steps.size());
    int target = -1;
    if (direction < 0) {
        if (stepIndex <= 0 || stepIndex >= count) return;
        // The nearest InitEpisod step behind is passed over once, so going back leaves the current
        // episode instead of restarting it. With 0 InitEpisod, 1 rolik, 2 InitEpisod and stepIndex
        // 3, "prew" skips 2 and lands on 1, while "prew episod" lands on 0.
        bool passedInit = false;
        for (int i = stepIndex - 1; i >= 0 && target < 0; --i) {
            const SStepInfo& step = steps[i];
            if (!passedInit && step.type == STEP_LEVEL && kvrcore::EqualsNoCase(step.NameState, L"InitEpisod")) {
                passedInit = true;
                continue;
            }
            if (IsCandidate(i, kind)) target = i;
        }
        if (target < 0) return;
        // Undone from the newest to the oldest, the target included, because the target is about
        // to run again.
        for (int i = stepIndex; i >= target; --i) UndoEpisodeStep(i);
    } else if (direction == 0) {
        if (stepIndex < 0 || stepIndex >= count) return;
        // The search starts at the current step itself, so a step that qualifies is simply
        // restarted.
        for (int i = stepIndex; i >= 0 && target < 0; --i)
            if (IsCandidate(i, kind)) target = i;
        if (target < 0) return;
        for (int i = stepIndex; i >= target; --i) UndoEpisodeStep(i);
    } else {
        if (stepIndex < 0 || stepIndex + 1 >= count) return;
        for (int i = stepIndex + 1; i < count && target < 0; ++i)
            if (IsCandidate(i, kind)) target = i;
        if (target < 0) return;
        // Skipped steps are marked as finished in story order, but not the target: from 3 to 6
        // this finishes 3, 4 and 5.
        for (int i = stepIndex; i < target; ++i) FinishEpisodeStep(i);
    }
    g_profile.inventory.clear();
    stepIndex = target;
    RunCurrentStep();
}

// Gives the first match from the start of the story, so of several steps with the same Value the
// earliest is taken.
int CLogic::FindStepByValue(int type, bool initOnly, const std::wstring& name) const {
    for (size_t i = 0; i < steps.size(); ++i) {
        const SStepInfo& step = steps[i];
        if (step.type != type || !kvrcore::EqualsNoCase(step.Value, name)) continue;
        if (initOnly && !kvrcore::EqualsNoCase(step.NameState, L"InitEpisod")) continue;
        return static_cast<int>(i);
    }
    return -1;
}

// Rebuilds progress from nothing: after the reset each step before the target is finished in
// order, with stepIndex following along. A negative index returns before the reset and so keeps
// the progress.
void CLogic::GoToFoundStep(int found) {
    if (found < 0) return;
    ResetProgress();
    for (stepIndex = 0; stepIndex < found; ++stepIndex) FinishEpisodeStep(stepIndex);
    g_profile.inventory.clear();
    stepIndex = found;
    RunCurrentStep();
}

void CLogic::GoToStepByName(int kind, const std::wstring& name) {
    if (kind == STEP_LEVEL) {
        GoToEpisodeStep(name);
    } else if (kind == STEP_ROLIK) {
        GoToRolikStep(name);
    } else if (kind == STEP_MINIGAME) {
        StopCurrentStep();
        GoToFoundStep(FindStepByValue(STEP_MINIGAME, false, name));
    }
}

void CLogic::GoToEpisodeStep(const std::wstring& name) {
    StopCurrentStep();
    // The InitEpisod filter makes the jump land where the episode begins, not on another level
    // step with the same Value.
    GoToFoundStep(FindStepByValue(STEP_LEVEL, true, name));
}

void CLogic::GoToRolikStep(const std::wstring& name) {
    StopCurrentStep();
    GoToFoundStep(FindStepByValue(STEP_ROLIK, false, name));
}

void CLogic::Reload() {
    const int count = static_cast<int>(steps.size());
    if (stepIndex < 1 || stepIndex >= count) return;
    // Away from a level step this is a plain restart, and the episode files are not read again.
    if (steps[stepIndex].type != STEP_LEVEL) {
        MoveStep(STEP_ANY, 0);
        return;
    }
    StopCurrentStep();
    int target = -1;
    for (int i = stepIndex; i >= 0 && target < 0; --i)
        if (steps[i].type == STEP_LEVEL && !IsCalculate(steps[i])) target = i;
    if (target < 0) return;
    for (int i = stepIndex; i >= target; --i) UndoEpisodeStep(i);
    g_profile.inventory.clear();
    stepIndex = target;
    // The files are read while no step runs and before the restart, so the step starts from the
    // new descriptions.
    ReloadLogic(L"Data\\Logic\\Logic.xml");
    RunCurrentStep();
}
