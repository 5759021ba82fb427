// Picking: the object under the cursor each frame, offered to the hover and click handlers, and the burning
// cursor that punishes rapid clicks on empty space in hidden-object scenes on Expert.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "KVRCore/InputSystem.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/Camera.h"
#include "KVRGame/GUIForm.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"
#include "Logic/NotBuilt.h"
#include "Profiles/PlayerProfile.h"

namespace {

// Nothing is picked nearer than this.
constexpr float kNoDepth = -10000.0f;
// Five counted misses within this many seconds of the last restart burn the cursor.
constexpr float kMissWindow = 1.25f;
constexpr int kMissesToBurn = 5;
// Burn timeline: hidden after the first second, back as "kur_fire2" at two, over after three.
constexpr float kBurnHide = 1.0f;
constexpr float kBurnReturn = 2.0f;
constexpr float kBurnEnd = 3.0f;

// Trigger names of hidden objects ("TK...") and hidden-object pieces ("THK..."). Character tests never
// read past the end of a shorter name.
bool IsFindAllTrigger(const std::wstring& name) {
    return (name.size() >= 2 && name[1] == L'K') || (name.size() >= 3 && name[1] == L'H' && name[2] == L'K');
}

// Triggers whose click also runs "mc_empty" ("TS_...").
bool IsClickThroughTrigger(const std::wstring& name) {
    return name.size() >= 3 && name[1] == L'S' && name[2] == L'_';
}

void PlayCoreSound(kvrgame::CGameCore* core, const wchar_t* name) {
    if (core && core->GetSound()) core->GetSound()->Play(name, 0.0f, 1);
}

} // namespace

void CBaseBack::UpdateCursor(float dt, kvrgame::CMouseCursor* cursor, int suppress) {
    Vec3f point(0.0f, 0.0f, 0.0f);
    const bool havePoint = cursor && g_camera;
    if (havePoint) point = g_camera->OrthoScreenToWorld(1024.0f, 768.0f, cursor->GetPosition(1), 1);
    float bestDepth = kNoDepth;
    int best = -1;
    bool bestAlwaysPick = false;
    wrongItemFlag = 0;
    kvrcore::CInputSystem* input = m_core ? m_core->GetInput() : nullptr;
    const int click = input && input->IsButton(0, 1) ? 1 : 0;

    // By index: handlers may open, close or reload entries while the walk runs.
    for (size_t i = 0; i < entries.size(); ++i) {
        {
            SBackRenderObject& e = entries[i];
            if (e.enabled && e.object && e.update) {
                if (e.rotationSpeed != 0.0f) e.object->RotateAxisY(e.rotationSpeed * dt);
                e.object->Update(dt, cursor);
            }
        }
        if (i >= entries.size()) break;
        if (inputBlockCount != 0 || suppress) continue;
        const SBackRenderObject& e = entries[i];
        if (!e.triangle || !e.interactive || e.pickState != 1) continue;
        const int index = static_cast<int>(i);
        if (findAllRequest && IsFindAllTrigger(e.nameTriangle)) HitTestObject(index, 1, cursor);
        if (i >= entries.size() || !havePoint) continue;
        SBackRenderObject& picked = entries[i];
        if (!picked.triangle) continue;
        float depth = kNoDepth;
        if (!picked.triangle->PickOrthoPointY(point, depth)) continue;
        const bool alwaysPick = picked.alwaysPick != 0;
        if (depth > bestDepth) {
            // A deeper entry takes over: the always-pick entry it hides gets its handlers now.
            if (best != -1 && bestAlwaysPick) HitTestObject(best, click, cursor);
            best = index;
            bestDepth = depth;
            bestAlwaysPick = alwaysPick;
        } else if (alwaysPick) {
            HitTestObject(index, click, cursor);
        }
    }
    findAllRequest = 0;
    if (!IsValidIndex(best)) best = -1;
    if (inputBlockCount == 0 && !suppress) HitTestObject(best, click, cursor);

    CGamePanel* panel = GetGamePanel();
    if (panel && panel->GetPanelMode() == 1 && g_profile.difficulty == 2) UpdateMissPenalty(dt, cursor, best, click);
    if (wrongItemFlag) ShowGameText(L"");
    if (form) form->Update(dt, cursor);
}

void CBaseBack::UpdateMissPenalty(float dt, kvrgame::CMouseCursor* cursor, int best, int click) {
    missTimer += dt;
    if (best != -1) {
        if (click) {
            missCount = 0;
            missTimer = 0.0f;
        }
    } else if (click && inputBlockCount == 0 && modeQueue.empty() && !burning) {
        ++missCount;
        if (missCount >= kMissesToBurn && missTimer < kMissWindow) {
            ++busyCount;
            missTimer = 0.0f;
            missCount = 0;
            burnTime = 0.0f;
            burning = 1;
            inputBlockCount = 1;
            PlayCoreSound(m_core, L"Kursor_sgoraet");
            if (cursor) cursor->SetCursor(L"kur_fire", 1);
        }
        if (missTimer > kMissWindow) {
            // A miss after a pause only restarts the counting.
            missCount = 0;
            missTimer = 0.0f;
        }
    }
    if (!burning) return;
    const float previous = burnTime;
    burnTime += dt;
    if (cursor) cursor->SetCursor(L"kur_fire", 0);
    if (burnTime > kBurnHide && cursor) cursor->SetVisible(0);
    if (burnTime >= kBurnReturn && previous < kBurnReturn) {
        PlayCoreSound(m_core, L"Kursor_vostanavlivaetsya");
        if (cursor) {
            cursor->SetVisible(1);
            cursor->SetCursor(L"kur_fire2", 1);
        }
    }
    if (burnTime >= kBurnReturn && cursor) {
        cursor->SetVisible(1);
        cursor->SetCursor(L"kur_fire2", 0);
    }
    if (burnTime > kBurnEnd) {
        if (cursor) {
            cursor->SetVisible(1);
            cursor->SetCursor(L"cur_def", 0);
        }
        if (inputBlockCount > 0) --inputBlockCount;
        if (busyCount > 0) --busyCount;
        burning = 0;
    }
}

void CBaseBack::EndCursorBurn() {
    if (!burning) return;
    if (kvrgame::CMouseCursor* cursor = g_mouseCursor.get()) {
        cursor->SetVisible(1);
        cursor->SetCursor(L"cur_def", 0);
    }
    burning = 0;
    burnTime = 0.0f;
    // Start zeroes the counts (and the burn) itself; a burn still running raised them by one.
    if (inputBlockCount > 0) --inputBlockCount;
    if (busyCount > 0) --busyCount;
}

int CBaseBack::HitTestObject(int index, int click, kvrgame::CMouseCursor* cursor) {
    if (IsPointBlocked(cursor)) return 0;
    if (index != -1 && !IsValidIndex(index)) return 0;
    int r = 0;
    if (index != -1) {
        // Copied: the handlers may change the entries.
        const std::wstring trigger = entries[static_cast<size_t>(index)].nameTriangle;
        r = HitTestSimpleObjects(index, click);
        if (!(r & 1)) r |= HitTestComplexObjects(index, click);
        if (!(r & 1)) r |= HoverAndClick(index, click);
        if (click == 1 && IsClickThroughTrigger(trigger)) RunActionList(L"mc_empty", 0, nullptr, -1);
    } else if (click == 1) {
        RunActionList(L"mc_empty", 0, nullptr, -1);
    }
    return r;
}

int CBaseBack::HitTestSimpleObjects(int index, int click) {
    const std::wstring* prefixPtr = nullptr;
    SSimpleObjectInfo* object = nullptr;
    if (!FindSimpleObjectByKey(index, prefixPtr, object)) return 0;
    // Copies: the lists the handlers run may change the tables.
    const std::wstring prefix = *prefixPtr;
    const std::wstring name = object->name;
    int r = OnObjectHover(index, L"simple", prefix.c_str(), name.c_str()) | 1;
    if (r & 2) return r;
    if (prefix == L"push" || prefix == L"spush") LightHighlight(index);
    SetPanelModeForPrefix(prefix.c_str(), index);
    if (click == 1) r |= OnObjectClick(index, L"simple", prefix.c_str(), name.c_str());
    return r;
}

int CBaseBack::HitTestComplexObjects(int index, int click) {
    const std::wstring* prefixPtr = nullptr;
    SComplexObjectInfo* object = nullptr;
    SComplexPieceInfo* piece = nullptr;
    if (!FindComplexObjectByKey(index, prefixPtr, object, piece)) return 0;
    const std::wstring prefix = *prefixPtr;
    const std::wstring name = object->name;
    int r = OnObjectHover(index, L"complex", prefix.c_str(), name.c_str()) | 1;
    if (r & 2) return r;
    if (prefix == L"push") LightHighlight(index);
    SetPanelModePush(prefix.c_str());
    if (click == 1) r |= OnObjectClick(index, L"complex", prefix.c_str(), name.c_str());
    return r;
}

int CBaseBack::HoverAndClick(int index, int click) {
    int r = OnObjectHover(index, nullptr, nullptr, nullptr);
    if (!(r & 2) && click == 1) r |= OnObjectClick(index, nullptr, nullptr, nullptr);
    return r;
}

bool CBaseBack::IsPointBlocked(kvrgame::CMouseCursor* cursor) {
    if (CGamePanel* panel = GetGamePanel())
        if (panel->IsPointOverPanel(cursor)) return true;
    if (GetActiveMode() == 13 && hintBox && cursor) {
        const kvrgame::Vec3f p = cursor->GetPosition(1);
        if (hintBox->GetRect().Contains(p.x, p.y)) return true;
    }
    return false;
}
