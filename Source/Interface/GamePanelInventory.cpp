// The game panel's inventory row, the held item and the cursor images.
#include <algorithm>
#include <cmath>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "Interface/PredmetMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/InputSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/MouseCursor.h"
#include "KVRGame/StaticObject3D.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/PlayerProfile.h"

using kvrgame::Vec3f;

namespace {
// Items and empty frames slide at the same speed, so the row moves as one.
constexpr float kSlideSpeed = 500.0f;

// Clamping to the target keeps a long frame from overshooting and swinging back. The step must not
// be negative.
float MoveTowards(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

float DistanceXZ(const Vec3f& a, const Vec3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vec3f Lerp(const Vec3f& a, const Vec3f& b, float s) {
    return a * (1.0f - s) + b * s;
}
} // namespace

// The place is relative to the first visible item: with m_firstVisible at 2, item 5 stands three
// spacings right of the first slot, and item 1 one spacing left of it.
Vec3f CGamePanel::SlotTarget(int index) const {
    return {m_slot1.x + static_cast<float>(index - m_firstVisible) * m_spacing, m_slot1.y, m_slot1.z};
}

// Only the targets change here; StepItems then slides the slots towards them.
void CGamePanel::SetFirstVisible(int index) {
    m_firstVisible = index;
    for (int i = 0; i < m_itemCount; ++i) m_items[static_cast<size_t>(i)].target = SlotTarget(i);
}

// Returns 1 when the item was added, and 0 for a null name, a full row, a name already present or
// one that the logic does not know.
int CGamePanel::AddSimpleObject(const wchar_t* name, const wchar_t* source, int, int) {
    if (!name) return 0;
    if (m_itemCount >= kItemCapacity) {
        KVR_LOG_ERROR(L"Too many items");
        return 0;
    }
    for (int i = 0; i < m_itemCount; ++i) {
        if (m_items[static_cast<size_t>(i)].name == name) return 0;
    }
    CLogic* logic = GetLogic();
    const SPredmetInfo* info = nullptr;
    if (logic) {
        auto it = logic->pushItems.find(name);
        if (it != logic->pushItems.end()) info = &it->second;
    }
    if (!info) {
        KVR_LOG_ERROR(L"AddSimpleObject. No find predmet for logic %s", name);
        return 0;
    }
    const int index = m_itemCount++;
    SInventoryItem& item = m_items[static_cast<size_t>(index)];
    item.flightTime = 0.0f;
    item.highlight = 0.0f;
    item.hovered = 0;
    item.name = name;
    item.panelText = info->TextPanel;
    item.model = std::make_unique<kvrgame::CStaticObject3D>(GetGameCore());
    item.model->GetMesh().Clone(info->model, 2);
    item.target = SlotTarget(index);
    item.start = item.slot = item.current = item.target;
    // A row longer than a page scrolls to its end to show the new item. The slot was set before
    // this, so it starts from its place under the old paging and slides in with the others.
    if (m_itemCount > kPageSize) SetFirstVisible(m_itemCount - kPageSize);
    // State 0 is flying to the slot, 1 resting, 2 leaving, 3 gone and 4 held by the cursor. An
    // item from the menu flies in from the menu's position; others appear in place.
    item.state = 1;
    if (source && std::wstring(source) == L"p_menu" && m_predmetMenu) {
        item.start = m_predmetMenu->GetItemPosition();
        item.state = 0;
    }
    item.current = item.start;
    m_emptyTarget =
        m_emptyCurrent = {m_slot1.x + static_cast<float>(m_itemCount) * m_spacing, m_slot1.y, m_slot1.z};
    return 1;
}

// The record is not erased here: state 2 starts the leaving motion, StepItems turns it into 3, and
// RemoveGoneItems erases it. The name must not point into m_heldName, which is cleared before the
// loop compares names.
void CGamePanel::RemoveItem(const wchar_t* name) {
    if (!name) return;
    g_profile.RemoveCounter(name);
    if (m_heldName == name) ReleaseCursorItem(2);
    for (int i = 0; i < m_itemCount; ++i) {
        SInventoryItem& item = m_items[static_cast<size_t>(i)];
        if (item.name == name) {
            item.state = 2;
            item.flightTime = 0.0f;
        }
    }
}

void CGamePanel::RestoreInventory() {
    SetRechargePeriods();
    SetPanelMode(L"push", L"");
    // A step of zero time brings the button and overlay in line with the loaded profile without
    // advancing the timer. It needs the periods and the mode set above.
    RechargeStep(0.0f);
    UpdateInventory(0.0f, nullptr);
    // The held pointer may refer to an item's model, and adding items below replaces those models,
    // so it is dropped first.
    ForgetHeld();
    m_itemCount = 0;
    const std::vector<SInventoryEntry> entries = g_profile.inventory;
    for (const SInventoryEntry& e : entries) AddSimpleObject(e.name.c_str(), L"start", 0, 0);
    SetFirstVisible(std::max(m_itemCount - kPageSize, 0));
    for (int i = 0; i < m_itemCount; ++i) {
        SInventoryItem& item = m_items[static_cast<size_t>(i)];
        // Restored items are put straight into their places, without a flight or a slide.
        item.slot = item.start = item.current = item.target;
        item.state = 1;
    }
    m_emptyTarget =
        m_emptyCurrent = {m_slot1.x + static_cast<float>(m_itemCount) * m_spacing, m_slot1.y, m_slot1.z};
    m_returning = false;
    m_returnObject = nullptr;
    ClearHogState();
    ResetEffects();
}

// The order matters. Paging sets the targets before the items move, StepItems clears the hover
// marks before the slots set them again, and in mode 0 the slots handle a held inventory item
// before ReturnHeldSceneObject takes what is still in the cursor. Without a cursor only the motion
// runs.
void CGamePanel::UpdateInventory(float dt, kvrgame::CMouseCursor* cursor) {
    UpdatePaging(dt, cursor);
    m_emptyCurrent.x = MoveTowards(m_emptyCurrent.x, m_emptyTarget.x, kSlideSpeed * dt);
    StepItems(dt);
    RemoveGoneItems();
    if (m_mode == 0 && cursor) UpdateSlotsUnderCursor(dt, cursor);
    if (cursor) ReturnHeldSceneObject(cursor);
    StepReturnFlight(dt);
}

void CGamePanel::UpdatePaging(float dt, kvrgame::CMouseCursor* cursor) {
    if (!m_bLeft || !m_bRight) return;
    const bool left = m_firstVisible > 0;
    const bool right = m_firstVisible < m_itemCount - kPageSize;
    m_bLeft->SetEnable(left ? 1 : 0);
    m_bRight->SetEnable(right ? 1 : 0);
    m_bLeft->SetAlpha(left ? m_slide : m_slide * 0.5f);
    m_bRight->SetAlpha(right ? m_slide : m_slide * 0.5f);
    m_bLeft->Update(dt, cursor);
    if (Clicked(m_bLeft)) {
        m_bLeft->ClearState();
        if (left) SetFirstVisible(std::max(m_firstVisible - kPageSize, 0));
    }
    m_bRight->Update(dt, cursor);
    if (Clicked(m_bRight)) {
        m_bRight->ClearState();
        // The last page is filled to its end, so the final step may be shorter than a page.
        if (right) SetFirstVisible(std::min(m_firstVisible + kPageSize, m_itemCount - kPageSize));
    }
}

void CGamePanel::StepItems(float dt) {
    for (int i = 0; i < m_itemCount; ++i) {
        SInventoryItem& item = m_items[static_cast<size_t>(i)];
        item.hovered = 0;
        // The glow fades by 1 per second, while hovering adds 4 per second, so it grows by 3 and
        // is full after about a third of a second.
        item.highlight = std::max(0.0f, item.highlight - dt);
        if (item.state == 0) {
            item.flightTime += dt;
            if (item.flightTime < 1.0f) {
                // Eases the flight in and out: s is 0 at the start, 0.5 at half a second and 1 at
                // the end. The lift peaks in the middle at 0.35 of the distance, so a flight of
                // 200 units rises by 70.
                const float s = (1.0f - std::cos(kPi * item.flightTime)) * 0.5f;
                item.current = Lerp(item.start, item.slot, s);
                item.current.z += (1.0f - s) * s * 4.0f * DistanceXZ(item.start, item.slot) * 0.35f;
            } else {
                item.current = item.slot;
                item.state = 1;
                PlaySound(L"Popadanie_obekta_na_igrovuyu_panel");
            }
        } else if (item.state == 2) {
            // Leaving takes a third of a second, in which the item sinks by about 100 units. The
            // slot sinks too, because the frame is drawn at the slot.
            item.flightTime += 3.0f * dt;
            if (item.flightTime > 1.0f) item.state = 3;
            item.current.z -= 300.0f * dt;
            item.slot.z -= 300.0f * dt;
        }
        item.slot.x = MoveTowards(item.slot.x, item.target.x, kSlideSpeed * dt);
        // Flying and held items keep their own position, while their slots go on sliding.
        if (item.state == 1 || item.state == 2) item.current = item.slot;
    }
}

void CGamePanel::RemoveGoneItems() {
    bool removed = false;
    // Going from the back keeps the indices that are still to be checked unchanged when a record
    // is taken out.
    for (int i = m_itemCount - 1; i >= 0; --i) {
        if (m_items[static_cast<size_t>(i)].state != 3) continue;
        const int p = i - m_firstVisible;
        if (p >= 1 && p <= 6) {
            // The frame models keep their order on the screen as the later items move up.
            const int saved = m_frameTable[i % kPageSize];
            for (int k = p; k < kPageSize - 1; ++k) m_frameTable[k] = m_frameTable[k + 1];
            m_frameTable[kPageSize - 1] = saved;
        }
        m_items[static_cast<size_t>(i)].model.reset();
        // The emptied record moves just behind the live ones, and the later items keep their
        // order. Only records move, not the models they own, so a held model pointer stays valid.
        std::rotate(m_items.begin() + i, m_items.begin() + i + 1, m_items.begin() + m_itemCount);
        --m_itemCount;
        m_emptyTarget.x -= m_spacing;
        removed = true;
    }
    if (!removed) return;
    int first = m_firstVisible;
    if (m_itemCount <= kPageSize)
        first = 0;
    else if (m_itemCount < first + kPageSize)
        first = std::max(m_itemCount - kPageSize, 0);
    // The targets depend on the index, so they are worked out again even if the first visible item
    // stays. A last page left with gaps has been pulled back before this.
    SetFirstVisible(first);
}

// Starts the flight home from where the model was last placed at the cursor. It must run before
// ForgetHeld, which clears the model pointer.
void CGamePanel::ReturnRecordToSlot(SInventoryItem& item) {
    item.flightTime = 0.0f;
    const Vec3f from = m_heldModel ? m_heldModel->GetPosition3D() : item.current;
    item.start = item.current = from;
    item.state = 0;
}

void CGamePanel::ForgetHeld() {
    m_heldName.clear();
    m_heldModel = nullptr;
}

void CGamePanel::UpdateSlotsUnderCursor(float dt, kvrgame::CMouseCursor* cursor) {
    kvrcore::CInputSystem* input = Input();
    const Vec3f pos = cursor->GetPosition3D(1);
    // A slot reacts within 0.45 of the spacing on either side, so neighbouring slots do not
    // overlap. The test uses the target, so a sliding item already reacts at its final place.
    const float reach = 0.45f * m_spacing;
    auto under = [&](const SInventoryItem& item) {
        return std::fabs(pos.x - item.target.x) < reach && std::fabs(pos.z - item.target.z) < reach;
    };
    const int last = std::min(m_firstVisible + kPageSize, m_itemCount);
    if (!m_heldName.empty()) {
        for (int i = std::max(m_firstVisible, 0); i < last; ++i) {
            SInventoryItem& item = m_items[static_cast<size_t>(i)];
            // Putting the item back empties the held name inside this loop, so it is tested again
            // for the remaining slots.
            if (m_heldName.empty() || item.name != m_heldName || !under(item)) continue;
            if (input && input->IsButton(0, 1)) {
                if (m_episode) m_episode->ClearPanelItem(m_heldName);
                ReturnRecordToSlot(item);
                ForgetHeld();
            }
        }
        // Button 1 returns an inventory item from anywhere on the screen. A held scene object
        // matches no record and stays held for ReturnHeldSceneObject.
        if (!m_heldName.empty() && input && input->IsButton(1, 1) && m_itemCount > 0) {
            for (int i = 0; i < m_itemCount; ++i) {
                SInventoryItem& item = m_items[static_cast<size_t>(i)];
                if (item.name != m_heldName) continue;
                if (m_episode) m_episode->ClearPanelItem(m_heldName);
                ReturnRecordToSlot(item);
                ForgetHeld();
                PlaySound(L"Sbrasyvanie_obekta_na_igrovuyu_panel");
                break;
            }
        }
        // While something was held on entry, no slot is highlighted and nothing new is picked up
        // in this step.
        return;
    }
    for (int i = std::max(m_firstVisible, 0); i < last; ++i) {
        SInventoryItem& item = m_items[static_cast<size_t>(i)];
        if (!under(item)) continue;
        item.hovered = 1;
        item.highlight = std::min(1.0f, item.highlight + 4.0f * dt);
        if (!item.panelText.empty()) {
            cursor->SetHint(item.target + Vec3f(0.0f, 0.0f, 50.0f), L"hint_def", item.panelText, 1, 8);
        }
        if (!input || !input->IsButton(0, 1) || !m_episode) continue;
        // Two events are fired in turn, and either can refuse the pick-up by returning false. The
        // episode is tested again after the first one has run.
        if (!FirePanelEvent(L"gpanel_mc_" + item.panelText)) continue;
        if (!m_episode || !FirePanelEvent(L"gpanel_in_cursor_" + item.name)) continue;
        m_heldName = item.name;
        m_heldModel = item.model.get();
        // State 4 takes the model out of RenderInventory, leaving RenderCursorItem to draw it.
        item.state = 4;
        PlaySound(L"Vzyatie_obekta_s_igrovoi_paneli");
        break;
    }
}

void CGamePanel::ReturnHeldSceneObject(kvrgame::CMouseCursor*) {
    kvrcore::CInputSystem* input = Input();
    if (!input || m_heldName.empty() || !input->IsButton(1, 1)) return;
    if (input->IsButton(0, 1) || input->IsButton(0, 2)) return;
    // A copy, because the name is still needed for the task and the event after the episode has
    // been told to clear the item.
    const std::wstring name = m_heldName;
    if (m_episode) m_episode->ClearPanelItem(name);
    if (m_heldModel) {
        m_returnObject = m_heldModel;
        m_returnFrom = m_heldModel->GetPosition3D();
        // The home position was stored by TakeItemToCursor. The flight has its own pointer, so it
        // goes on after ForgetHeld.
        m_returnHome = m_heldHome;
        m_returnTime = 0.0f;
        m_returning = true;
    }
    if (m_episode) m_episode->AddSimpleTask(L"sfind", name, L"", L"", 0);
    FirePanelEvent(L"a_return_sfind_" + name);
    ForgetHeld();
}

void CGamePanel::StepReturnFlight(float dt) {
    if (!m_returning || !m_returnObject) {
        m_returning = false;
        return;
    }
    m_returnTime += 3.0f * dt;
    // Clamped so that the last step puts the object exactly at home. The flight takes a third of a
    // second and rises by 0.3 of the distance at its middle, 30 units for a distance of 100.
    const float s = std::min(m_returnTime, 1.0f);
    Vec3f p = Lerp(m_returnFrom, m_returnHome, s);
    p.z += (1.0f - s) * s * 4.0f * 0.3f * DistanceXZ(m_returnFrom, m_returnHome);
    m_returnObject->SetPosition3D(p);
    if (m_returnTime > 1.0f) {
        m_returnTime = 1.0f;
        m_returning = false;
    }
}

// An inventory item of that name comes first, and the scene object is used only if there is none.
// With neither, the name is held without a model.
void CGamePanel::TakeItemToCursor(const wchar_t* name, kvrgame::CBaseGeometryObject* sceneObject) {
    if (!name) return;
    m_heldName = name;
    m_heldModel = nullptr;
    for (int i = 0; i < m_itemCount; ++i) {
        SInventoryItem& item = m_items[static_cast<size_t>(i)];
        if (item.name != m_heldName) continue;
        m_heldModel = item.model.get();
        item.state = 4;
        return;
    }
    if (sceneObject) {
        m_heldModel = sceneObject;
        sceneObject->LoadTransformForMesh();
        m_heldHome = sceneObject->GetPosition3D();
    }
}

void CGamePanel::ReleaseCursorItem(int how) {
    // With 1 an inventory item flies back to its slot; other values just forget it, as RemoveItem
    // needs for an item that is going away.
    if (how == 1 && !m_heldName.empty()) {
        for (int i = 0; i < m_itemCount; ++i) {
            SInventoryItem& item = m_items[static_cast<size_t>(i)];
            if (item.name == m_heldName) {
                ReturnRecordToSlot(item);
                break;
            }
        }
    }
    ForgetHeld();
}

std::wstring CGamePanel::GetCursorItemName() {
    return m_heldName;
}

bool CGamePanel::IsCursorEmpty() {
    return m_heldName.empty();
}

bool CGamePanel::IsCursorItem(const wchar_t* name) {
    return name && m_heldName == name;
}

// Paging moves the row no further than needed: an item on the left becomes the first visible one,
// an item on the right the last. The position is worked out after that, and an unknown name gives
// the origin.
Vec3f CGamePanel::GetItemPosition(const std::wstring& name, int pageToIt) {
    for (int i = 0; i < m_itemCount; ++i) {
        if (m_items[static_cast<size_t>(i)].name != name) continue;
        if (pageToIt) {
            if (i < m_firstVisible)
                SetFirstVisible(i);
            else if (i > m_firstVisible + kPageSize - 1)
                SetFirstVisible(i - (kPageSize - 1));
        }
        return SlotTarget(i);
    }
    return {0.0f, 0.0f, 0.0f};
}

// Raises the row from -150 to 0 as m_slide grows, the left slots first. At m_slide = 0.5 the first
// visible slot is already at 0, the one three places on is at -75 and the one six places on is
// still at -150.
float CGamePanel::InventoryOffset(int index) const {
    if (index >= m_firstVisible + kPageSize) return 0.0f;
    const float v =
        std::clamp((static_cast<float>(m_firstVisible - index) / 6.0f * 0.5f + m_slide) * 2.0f, 0.0f, 1.0f);
    return (1.0f - v) * -150.0f;
}

void CGamePanel::RenderInventory() {
    auto drawFrame = [&](int position, const Vec3f& at, float highlight) {
        kvrgame::CStaticObject3D* frame = m_rect[m_frameTable[position % kPageSize]].get();
        if (!frame) return;
        frame->SetPosition3D(at);
        frame->Render();
        if (highlight > 0.01f) frame->RenderAsOverlay(0.75f * highlight);
    };
    for (int j = 0; j < m_itemCount; ++j) {
        SInventoryItem& item = m_items[static_cast<size_t>(j)];
        const Vec3f offset(0.0f, 0.0f, InventoryOffset(j));
        drawFrame(j, item.slot + offset, item.highlight);
        // Items in flight are left to RenderEffects and the held one to RenderCursorItem.
        if (item.model && item.state != 0 && item.state != 4) {
            item.model->SetPosition3D(item.current + offset);
            item.model->Render();
        }
    }
    // Empty frames fill the row up to a full page.
    for (int k = m_itemCount; k < kPageSize; ++k) {
        const Vec3f at(m_emptyCurrent.x + static_cast<float>(k - m_itemCount) * m_spacing, m_emptyCurrent.y,
                       m_emptyCurrent.z + InventoryOffset(k));
        drawFrame(k, at, 0.0f);
    }
}

void CGamePanel::RenderEffects() {
    for (int j = 0; j < m_itemCount; ++j) {
        SInventoryItem& item = m_items[static_cast<size_t>(j)];
        if (item.state != 0 || !item.model) continue;
        item.model->SetPosition3D(item.current + Vec3f(0.0f, 0.0f, InventoryOffset(j)));
        item.model->Render();
    }
    RenderPanelHintEffect();
    RenderGhostWindow();
}

void CGamePanel::RenderCursorItem() {
    kvrgame::CMouseCursor* cursor = g_mouseCursor.get();
    if (!m_heldName.empty()) {
        const Vec3f at(m_lastCursor.x + 47.0f, 249.0f, m_lastCursor.z - 72.0f);
        if (m_episode && m_episode->DrawsCursorItem(m_heldName, at)) return;
        if (m_heldModel) {
            // The return flights read this position as their starting point.
            m_heldModel->SetPosition3D(at);
            m_heldModel->Render();
        }
    }
    if (m_cursorMode == 6 && cursor && cursor->IsWindow() && m_pointer) {
        m_pointer->SetPosition3D(cursor->GetPosition3D(1));
        m_pointer->Render();
    }
}

// ---- cursor images

void CGamePanel::SetCursorByAction(const wchar_t* word, kvrgame::CBaseGeometryObject* pointer,
                                   kvrgame::CBaseGeometryObject* target) {
    // The position in this list plus one is the cursor mode, so "lupa" gives 5 and "portal" 6. The
    // order must match the mode ranges in UpdateCursor; a null or unknown word gives 0.
    static const wchar_t* const words[] = {L"shesterni", L"push", L"click", L"glaz", L"lupa", L"portal"};
    int mode = 0;
    for (int i = 0; word && i < 6; ++i) {
        if (kvrcore::EqualsNoCase(word, words[i])) mode = i + 1;
    }
    if (mode == 6)
        SetCursorMode(6, pointer, target);
    else
        SetCursorMode(mode, nullptr, nullptr);
}

void CGamePanel::SetCursorMode(int mode, kvrgame::CBaseGeometryObject* pointer,
                               kvrgame::CBaseGeometryObject* target) {
    m_cursorMode = mode;
    m_pointer = nullptr;
    if (mode == 6) {
        m_pointerDir = {0.0f, 0.0f, 1.0f};
        m_pointer = pointer;
        if (pointer) {
            pointer->SetRender2D(1);
            if (target) {
                pointer->LoadTransformForMesh();
                m_pointerDir = target->GetPosition3D() - pointer->GetPosition3D();
            }
        }
        // Height is removed before normalizing, so the direction has full length in the XZ plane.
        m_pointerDir.y = 0.0f;
        m_pointerDir.Normalize();
    }
    // Without a cursor this only places the pointer, using the last known cursor position.
    UpdateCursor(0.0f, nullptr);
}

void CGamePanel::UpdateCursor(float, kvrgame::CMouseCursor* cursor) {
    if (cursor) {
        m_lastCursor = cursor->GetPosition3D(1);
        if (m_cursorMode == 1) {
            cursor->SetCursor(1, 0);
        } else if (m_cursorMode >= 2 && m_cursorMode <= 5) {
            // The second argument is 1 only on the change to this image; m_cursorImage is updated
            // afterwards to remember it.
            cursor->SetCursor(m_cursorMode, m_cursorImage == m_cursorMode ? 0 : 1);
        } else if (m_cursorMode == 6) {
            // In this mode the pointer model drawn by RenderCursorItem stands in for the cursor.
            cursor->SetVisible(0);
        }
        m_cursorImage = (m_cursorMode >= 1 && m_cursorMode <= 6) ? m_cursorMode : 0;
    }
    if (m_cursorMode == 6 && m_pointer) {
        const float s = std::sin(m_pointerPhase);
        m_pointer->SetPosition3D(Vec3f(m_lastCursor.x + 5.0f * m_pointerDir.x * s, 249.0f,
                                       m_lastCursor.z + 5.0f * m_pointerDir.z * s));
    }
}
