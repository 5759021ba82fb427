// The scene's sounds: wrappers over its three sound managers, the random sound groups and the hint and
// text dialogs that come with the "I_Info" sound.
#include <cwchar>

#include "Game.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/Random.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/GManagerAmbientSound.h"
#include "KVRGame/GManagerSound.h"
#include "KVRGame/TextManager.h"
#include "Levels/BaseBack.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "MiniGame/BaseMiniGame.h"

namespace {

// The ambient manager takes the last play argument at this scale.
constexpr float kAmbientScale = 3.5f;

} // namespace

// A missing manager makes this a silent no-op, and the wrappers below do the same for their own
// manager, so a scene without one of the three can still be asked for sound.
void CBaseBack::PlaySound(const wchar_t* name, float volume, float fadeIn, int flag) {
    if (effectsManager) effectsManager->Play(name, volume, fadeIn, flag);
}

// The last argument is multiplied by kAmbientScale on its way through, so a b of 2 reaches the
// manager as 7. PlayMusic hands the same argument on unscaled.
void CBaseBack::PlayAmbient(const wchar_t* name, float volume, float fadeIn, int loop, float a, float b) {
    if (ambientManager) ambientManager->Play(name, volume, fadeIn, loop, a, b * kAmbientScale);
}

void CBaseBack::PlayMusic(const wchar_t* name, float volume, float fadeIn, int loop, float a, float b) {
    if (musicManager) musicManager->Play(name, volume, fadeIn, loop, a, b);
}

void CBaseBack::UpdateSoundEffects() {
    if (effectsManager) effectsManager->Update();
}

void CBaseBack::UpdateMusic(float dt) {
    if (musicManager) musicManager->Update(dt);
}

void CBaseBack::StopAllAmbient() {
    if (ambientManager) ambientManager->StopAll();
}

void CBaseBack::StopAllMusic() {
    if (musicManager) musicManager->StopAll();
}

void CBaseBack::StopAmbient(const wchar_t* name, float fadeTime) {
    if (ambientManager) ambientManager->Stop(name, fadeTime);
}

void CBaseBack::StopMusic(const wchar_t* name, float fadeTime) {
    if (musicManager) musicManager->Stop(name, fadeTime);
}

void CBaseBack::SoundEffectsCallA() {
    if (effectsManager) effectsManager->PauseAll();
}

void CBaseBack::SoundEffectsCallB() {
    if (effectsManager) effectsManager->ResumeAll();
}

void CBaseBack::StopAllSoundEffects() {
    if (effectsManager) effectsManager->StopAll(0.0f);
}

void CBaseBack::AmbientCallA() {
    if (ambientManager) ambientManager->PauseAll();
}

void CBaseBack::AmbientCallB() {
    if (ambientManager) ambientManager->ResumeAll();
}

// Passes 0 to the manager's Silence where FadeAmbient passes 1; StopAllSounds relies on this
// variant, and SilenceMusic and FadeMusic split the same way.
void CBaseBack::SilenceAmbient() {
    if (ambientManager) ambientManager->Silence(0);
}

void CBaseBack::FadeAmbient() {
    if (ambientManager) ambientManager->Silence(1);
}

void CBaseBack::SilenceMusic() {
    if (musicManager) musicManager->Silence(0);
}

void CBaseBack::FadeMusic() {
    if (musicManager) musicManager->Silence(1);
}

// Besides the three managers this also ends a running mini-game, so a call made just for quiet
// closes the mini-game too.
void CBaseBack::StopAllSounds() {
    StopAllSoundEffects();
    SilenceAmbient();
    SilenceMusic();
    if (miniGame) {
        // The member is cleared before Finish and UnLoad run, so code reached from those calls
        // that looks at miniGame finds none and cannot finish it a second time. The local pointer
        // keeps the object reachable for the two calls.
        CBaseMiniGame* frame = miniGame;
        miniGame = nullptr;
        frame->Finish();
        frame->UnLoad(3);
    }
}

// ---- random sound groups

void CBaseBack::AddAmbientGroup(const std::wstring& name, int count, float minimum, float maximum) {
    SAmbientGroup group;
    group.name = name;
    group.count = count;
    group.minimum = minimum;
    group.maximum = maximum;
    // The interval is drawn between minimum and maximum: 10 and 20 with a draw of 0.5 give 15. The
    // timer then starts at a random point inside it, so groups added together do not all sound at
    // the same moment.
    group.period = minimum + (maximum - minimum) * RandomFloat01();
    group.timer = RandomFloat01() * group.period;
    // The first registration of a name wins; a repeated call leaves the running group's timer,
    // count and limits as they were.
    for (const SAmbientGroup& g : ambientGroups)
        if (g.name == name) return;
    ambientGroups.push_back(group);
}

void CBaseBack::UpdateSounds(float dt) {
    if (ambientManager) ambientManager->Update(dt);
    for (size_t i = 0; i < ambientGroups.size(); ++i) {
        SAmbientGroup& g = ambientGroups[i];
        g.timer += dt;
        // The comparison is strict, so a timer exactly equal to the period waits for another step.
        if (!(g.period < g.timer)) continue;
        // A fresh interval is drawn after each firing, and the timer restarts from zero, so time
        // past the old period is dropped and one long step plays a group once at most.
        g.period = g.minimum + (g.maximum - g.minimum) * RandomFloat01();
        g.timer = 0.0f;
        // A count below 1 plays nothing but keeps drawing intervals.
        if (g.count <= 0) continue;
        wchar_t suffix[16];
        // The remainder plus one picks a variant from 1 to count, written with at least two
        // digits: count 3 and remainder 2 give "_03", which is appended to the group's name.
        std::swprintf(suffix, 16, L"_%.2d", kvrcore::GameRandom().Rand() % g.count + 1);
        const std::wstring sound = g.name + suffix;
        PlaySound(sound.c_str(), 1.0f, 0.0f, 1);
    }
}

// ---- hint and text dialogs

void CBaseBack::ShowDialogWithSound(const wchar_t* dialog, const std::wstring* text) {
    // The dialog manager is not tested here, so callers must do it first, as the three below do.
    // The text pointer belongs to the caller's string, which has to live until this call returns.
    PlaySound(L"I_Info", 1.0f, 0.0f, 1);
    g_dialogManager->StartDialog(dialog, text ? text->c_str() : nullptr);
}

// An empty key opens "tips_gp" without text, while a key whose text comes back empty opens nothing
// and plays no sound.
void CBaseBack::ShowTip(const wchar_t* key, const wchar_t* group) {
    if (!g_dialogManager) return;
    if (!key || !*key) return ShowDialogWithSound(L"tips_gp", nullptr);
    const std::wstring text = g_textManager ? g_textManager->GetText(group ? group : L"", key) : std::wstring();
    if (!text.empty()) ShowDialogWithSound(L"tips2_gp", &text);
}

void CBaseBack::ShowGameText(const wchar_t* key) {
    ShowTip(key, L"k_game_text");
}

void CBaseBack::ShowTip2(const wchar_t* text) {
    if (!g_dialogManager || !text || !*text) return;
    const std::wstring copy = text;
    ShowDialogWithSound(L"tips2_gp", &copy);
}

// A missing logic object, a null item and an empty text all end the same way, with no dialog and
// no sound.
void CBaseBack::ShowTipText(const wchar_t* item) {
    if (!g_dialogManager) return;
    CLogic* logic = GetLogic();
    const std::wstring text = logic && item ? logic->GetPredmetText(item) : std::wstring();
    if (!text.empty()) ShowDialogWithSound(L"tips_gp", &text);
}
