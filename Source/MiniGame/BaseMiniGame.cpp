/*
 * Runs the frame around a mini-game through three phases: 0 fades the quad out, 1 is settled and 2
 * fades it back in. Init loads the quad and the buttons form, Load resets the run, and each Update
 * moves the fade and the form before it looks for a closing click. Finish enters phase 2, which
 * returns to phase 1 when the fade is full, so the finishing flag is what tells an ended frame
 * from one still being played.
 */
#include "MiniGame/BaseMiniGame.h"

#include <new>
#include <string>

#include "Interface/HintMenuHolder.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/StaticObject3D.h"
#include "Profiles/PlayerProfile.h"

namespace {

constexpr int kFail = static_cast<int>(0x80004005u); // E_FAIL
constexpr unsigned kClicked = 0x10;
constexpr unsigned kHintClosedChecked = 0x80;
// The rules hint box and where the rules hint shows.
constexpr int kRulesHintBox = 2;
const kvrmath::Vec3<float> kRulesHintPoint{0.0f, 360.0f, 0.0f};

const wchar_t* const kButtonsFiles[] = {
    L"Data\\MiniGame\\MGButtons_v_01.xml", L"Data\\MiniGame\\MGButtons_v_02.xml",
    L"Data\\MiniGame\\MGButtons_v_03.xml", L"Data\\MiniGame\\MGButtons_v_04.xml",
    L"Data\\MiniGame\\MGButtons_v_05.xml"};

bool Clicked(kvrgame::CGUIBaseObject* button) {
    return button && (button->GetEvent() & kClicked);
}

} // namespace

// The list gets the address of the member, not a quad, so LoadButtons can replace the quad without
// registering it again.
CBaseMiniGame::CBaseMiniGame(kvrgame::CGameCore* core) : kvrgame::CBaseObject(core) {
    reloadList.Add(&quad);
}

// Release runs while the form still exists. The three button pointers come from the form's
// children, so they are cleared with it and not deleted separately.
CBaseMiniGame::~CBaseMiniGame() {
    Release(0);
    reloadList.Destroy();
    delete form;
    form = nullptr;
    bClose = bSkip = bHint = nullptr;
}

int CBaseMiniGame::Load(unsigned long flags) {
    finishing = 0;
    phase = 0;
    fade = 1.0f;
    loadFlag = static_cast<int>(flags);
    return reloadList.ReloadAll(flags) > 0 ? 1 : 0;
}

long CBaseMiniGame::Render() {
    RenderFrame();
    return 0;
}

// The order matters: UpdateFrame updates the form first, so HandleClose reads button events from
// this same frame.
long CBaseMiniGame::Update(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateFrame(dt, cursor);
    HandleClose();
    return 0;
}

long CBaseMiniGame::Release(int) {
    if (form) form->Release(0);
    return 0;
}

int CBaseMiniGame::UnLoad(unsigned long) {
    return 1;
}

bool CBaseMiniGame::IsModal() {
    return true;
}

bool CBaseMiniGame::IsSolved() {
    return false;
}

bool CBaseMiniGame::PausesScene() {
    return false;
}

// The check box is read before the hint is closed. Without a hint box there is nothing to do.
void CBaseMiniGame::CloseHint() {
    CHintMenu* hint = GetHintMenu(kRulesHintBox);
    if (!hint) return;
    if (hint->IsChecked()) g_tutorialHintsOn = 0;
    hint->Close(1, 0.0f);
}

// With the depth test off the draw order decides what is on top, so the quad comes last and covers
// both the form and the hint while it is opaque.
int CBaseMiniGame::RenderFrame() {
    if (kvrcore::CRenderSystem* render = GetGameCore() ? GetGameCore()->GetRender() : nullptr)
        render->SetZEnable(0);
    if (form) form->Render();
    if (CHintMenu* hint = GetHintMenu(kRulesHintBox)) hint->Render();
    if (quad) quad->Render();
    return 0;
}

int CBaseMiniGame::LoadButtons(const wchar_t* file) {
    // A second load replaces what the first made.
    delete quad;
    delete form;
    form = nullptr;
    bClose = bSkip = bHint = nullptr;
    quad = new (std::nothrow) kvrgame::CStaticObject3D(GetGameCore());
    // A failed quad ends the load here, with the form and buttons already null from the reset
    // above.
    if (!quad || !quad->LoadModel(L"minigame_window.KVRM", L"Alpha_ekran", static_cast<unsigned long>(modelFlags | 8))) {
        delete quad;
        quad = nullptr;
        kvrcore::InitError(L"minigame fail load model %s", L"Alpha_ekran");
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugError();
        return kFail;
    }
    modelFlags |= 8;
    kvrgame::Vec3f position = quad->GetPosition3D();
    position.y += 250.0f;
    quad->SetPosition3D(position);

    if (file) {
        form = new (std::nothrow) kvrgame::CGUIForm(GetGameCore(), nullptr);
        // A form that fails to load is only a warning: it is dropped, the buttons stay null and
        // the result is still 0. HandleClose copes with a frame that has no buttons.
        if (form && form->Load(file, 3) < 0) {
            kvrcore::InitError(L"Load custom MiniGameMenu");
            kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
            kvrcore::AddDebugWarning();
            delete form;
            form = nullptr;
        } else if (form) {
            form->AddPosition3D({0.0f, 300.0f, 0.0f});
            form->KorectOpornPoint2D({512.0f, 384.0f, 0.0f}, 1, 0);
            form->SetWorldMatrix3D(kvrgame::Mat4f::Identity());
        }
    } else {
        kvrcore::InitError(L"MiniGame XML is NULL!");
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugError();
    }
    bClose = form ? form->GetChild(L"BClose") : nullptr;
    bSkip = form ? form->GetChild(L"BSkip") : nullptr;
    bHint = form ? form->GetChild(L"BHint") : nullptr;
    return 0;
}

void CBaseMiniGame::OpenRulesHint() {
    CHintMenu* hint = GetHintMenu(kRulesHintBox);
    if (!hint) return;
    hint->SelectHint(GetName() + L"_Hint_01");
    hint->ShowHint(kRulesHintPoint, 1, 0, 0, 0.0f, 2.0f, 1, 4);
    rulesHintFlag = 1;
}

// Each fade lasts about one unit of dt. With dt = 0.25 the opening goes 1, 0.75, 0.5, 0.25, 0 in
// four calls, and the fifth enters phase 1 and opens the rules hint. The closing mirrors this
// upwards.
int CBaseMiniGame::UpdateFrame(float dt, kvrgame::CMouseCursor* cursor) {
    if (phase == 0) {
        if (fade > 0.0f) {
            fade -= dt;
        } else {
            phase = 1;
            OpenRulesHint();
        }
    } else if (phase == 2) {
        if (fade < 1.0f) fade += dt;
        else phase = 1;
    }
    if (quad) quad->SetAlpha(fade);
    if (form) form->Update(dt, cursor);
    CHintMenu* hint = GetHintMenu(kRulesHintBox);
    // The hint's Update must come first in the condition, as it has to run each frame and its
    // result tells whether the hint was just closed with a check.
    if (hint && (hint->Update(dt, cursor) & kHintClosedChecked) && hint->IsChecked()) g_tutorialHintsOn = 0;
    // The flag keeps the button from opening the rules before they have been shown once by the
    // opening.
    if (bHint && rulesHintFlag && Clicked(bHint) && hint) OpenRulesHint();
    return 0;
}

// Once finishing is set, further clicks are ignored, so the closing is started once per run. A
// click during the opening also works: at fade 0.4 the closing simply rises from 0.4 to 1.
void CBaseMiniGame::HandleClose() {
    if (finishing) return;
    for (kvrgame::CGUIBaseObject* button : {bClose, bSkip}) {
        if (!Clicked(button)) continue;
        Finish();
        // Clears the button's state once its click has been used. The button cannot be null here,
        // because Clicked rejects null.
        button->ClearState();
        return;
    }
    if (phase == 1 && !bClose && !bSkip) {
        // Esc is swallowed while the frame runs, so without its buttons it could never end.
        kvrcore::InitError(L"MiniGame %s has no close buttons; it closes itself", GetName().c_str());
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugWarning();
        Finish();
    }
}

// The type indexes kButtonsFiles, so the range check must match its five entries. The result of
// LoadButtons is not passed on.
int CBaseMiniGame::Init(int) {
    if (buttonsType < 0 || buttonsType > 4) {
        kvrcore::InitError(L"Undefined buttons type. Invalid variable \"ButtonsType\" value in "
                           L"CBaseMiniGame::Init(DWORD InitOptions)!");
        kvrcore::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrcore::AddDebugError();
        return 0;
    }
    LoadButtons(kButtonsFiles[buttonsType]);
    return 0;
}

int CBaseMiniGame::OnStart() {
    return 0;
}

void CBaseMiniGame::Finish() {
    CloseHint();
    finishing = 1;
    phase = 2;
}

bool CBaseMiniGame::IsFinished() {
    return finishing && phase == 1;
}

int CBaseMiniGame::ReInit() {
    return 0;
}

kvrgame::CGUIBaseObject* CBaseMiniGame::GetButton(int index) const {
    switch (index) {
    case 0: return bClose;
    case 1: return bSkip;
    case 2: return bHint;
    default: return nullptr;
    }
}
