#pragma once
// The game panel at the bottom of every playable scene: the inventory row and the held item, the cursor
// images, the hint, hidden-object-hint and skip buttons with their recharge, the hidden-object list, the
// diary, menu and guide buttons, the hint, morph and ghost effects, and the item-found window it owns.
// Every button acts through the running episode; without one the panel asks nothing of it.
#include <memory>
#include <string>
#include <vector>

#include "KVRGame/GUIForm.h"
#include "ShellInterfaces.h"

namespace kvrgame {
class CStaticObject3D;
class CTriangleObject3D;
class CParticleSystem;
} // namespace kvrgame
namespace kvrcore {
class CInputSystem;
}
namespace Sparkwork {
class CParticleEffect;
}
class CBaseEpisod;
class CPredmetMenu;

// One inventory record; the panel keeps 50 and reuses them.
struct SInventoryItem {
    std::unique_ptr<kvrgame::CStaticObject3D> model;
    std::wstring name;
    std::wstring panelText;
    kvrgame::Vec3f target;  // the slot for the current page
    kvrgame::Vec3f start;   // where the current flight began
    kvrgame::Vec3f slot;    // where the slot is now (slides towards target)
    kvrgame::Vec3f current; // where the model is drawn
    int state = 1;          // 0 flying in, 1 in its slot, 2 sinking, 3 gone, 4 held
    float flightTime = 0.0f;
    int hovered = 0;
    float highlight = 0.0f;
};

// One of the eight lines of the hidden-object list.
struct SHogListEntry {
    kvrgame::CGUIBaseObject* label = nullptr;
    std::wstring text;
    int empty = 1;
    std::vector<int> parts;
    float alpha = 0.0f;
    std::wstring objectName;
};

// The flight of a found part: its letters fly from the list to the object, then it flashes and fades.
struct SHogPartFlight {
    int state = 0; // 0 letters flying, 1 flash, 2 fade-out, 3 finished
    float time = 0.0f;
    float duration = 0.5f;
    kvrgame::Vec3f start;
    kvrgame::Vec3f end;
    float arcHeight = 200.0f;
    std::wstring text;
    std::vector<float> letterTimes;
    kvrgame::Vec3f anchor;
    kvrgame::CBaseGeometryObject* object = nullptr;
};

class CGamePanel : public kvrgame::CGUIForm, public CShellMenu {
public:
    static constexpr int kItemCapacity = 50;
    static constexpr int kPageSize = 7;
    static constexpr int kHogLines = 8;
    static constexpr int kBookFrames = 17;
    static constexpr float kPi = 3.1415927f;

    explicit CGamePanel(kvrgame::CGameCore* core);

    // Engine slots.
    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    long Release(int flags) override;
    using kvrgame::CGUIForm::Release;
    ~CGamePanel() override;
    long ReInit() override;
    // 0 on success, E_FAIL when the form or the item-found window fails.
    long Load(const wchar_t* file, unsigned long flags) override;
    using kvrgame::CGUIForm::Load;

    // The controller's view of the panel.
    int LoadFromFile(const wchar_t* file) override;
    int GetVisible() override;
    void Show(int flag) override;

    // Own operations.
    virtual void ClearInventory();
    virtual void RestoreInventory();
    virtual void SetPanelMode(const std::wstring& kind, const std::wstring& name);
    virtual void SetEpisode(CBaseEpisod* episode);
    virtual void UpdateEffects(float dt, kvrgame::CMouseCursor* cursor);
    virtual kvrgame::CStaticObject3D* GetAlphaEkran();
    virtual kvrgame::CStaticObject3D* GetAlphaEkran2();
    virtual kvrgame::CStaticObject3D* GetAlphaEkran3();
    virtual kvrgame::CStaticObject3D* GetAlphaEkran4();
    virtual kvrgame::CStaticObject3D* GetDirka();
    virtual bool ShowPredmetMenu(const wchar_t* name);
    // The window's answer: 0 open, -1 confirmed in this step, -2 closed (or no window).
    virtual int UpdatePredmetMenu(float dt, kvrgame::CMouseCursor* cursor);
    virtual void RenderPredmetMenu();
    virtual void SetCursorByAction(const wchar_t* word, kvrgame::CBaseGeometryObject* pointer,
                                   kvrgame::CBaseGeometryObject* target);
    virtual void SetCursorMode(int mode, kvrgame::CBaseGeometryObject* pointer,
                               kvrgame::CBaseGeometryObject* target);
    virtual void UpdateCursor(float dt, kvrgame::CMouseCursor* cursor);
    virtual void UpdateInventory(float dt, kvrgame::CMouseCursor* cursor);
    virtual void RenderInventory();
    virtual void RenderEffects();
    // The source "p_menu" flies the item in from the item-found window; 1 added, 0 not.
    virtual int AddSimpleObject(const wchar_t* name, const wchar_t* source, int, int);
    virtual void RemoveItem(const wchar_t* name);
    virtual void SetFirstVisible(int index);
    virtual bool IsPointOverPanel(kvrgame::CMouseCursor* cursor);
    virtual void TakeItemToCursor(const wchar_t* name, kvrgame::CBaseGeometryObject* sceneObject);
    virtual void RenderCursorItem();
    virtual std::wstring GetCursorItemName();
    // 1: the held item flies back to its slot; any other value only forgets it.
    virtual void ReleaseCursorItem(int how);
    virtual bool IsCursorEmpty();
    virtual bool IsCursorItem(const wchar_t* name);
    virtual void SetComplexHog(const wchar_t* name);
    virtual bool FindComplexHogPart(const wchar_t* name, int part, kvrgame::CBaseGeometryObject* object);
    virtual kvrgame::CParticleSystem* GetLevelParticles();
    virtual kvrgame::CParticleSystem* GetRegionParticles();
    virtual kvrgame::CParticleSystem* GetLevelParticles2();
    virtual kvrgame::CParticleSystem* GetRegionParticles2();
    virtual bool RenderHintEffects(const kvrgame::Mat4f& world);
    virtual bool RenderPanelHintEffect();
    virtual void StartHintEffect(const kvrgame::Vec3f& position, kvrgame::CBaseGeometryObject* object,
                                 int channel);
    virtual void HintPanelItem(const std::wstring& name);
    virtual bool RenderMorphEffect();
    virtual void StartMorphEffect(const kvrgame::Vec3f& position, kvrgame::CBaseGeometryObject* object);
    virtual void TakeGhostObject();
    virtual kvrgame::Vec3f GetItemPosition(const std::wstring& name, int pageToIt);
    virtual void SetRechargePeriods();
    virtual void StartDiaryEffect(int withSound);
    virtual int GetPanelMode();

    // Scenes make a button ready at once.
    void RechargeHint();
    void RechargeHogHint();

    // Inspection (scenes, tests).
    CBaseEpisod* GetEpisode() const { return m_episode; }
    CPredmetMenu* GetPredmetMenu() const { return m_predmetMenu.get(); }
    int GetItemCount() const { return m_itemCount; }
    int GetFirstVisible() const { return m_firstVisible; }
    const SInventoryItem& GetItem(int i) const { return m_items[static_cast<size_t>(i)]; }
    int GetFrameIndex(int position) const { return m_frameTable[position]; }
    float GetSlotSpacing() const { return m_spacing; }
    float GetSlide() const { return m_slide; }
    float GetRechargePeriod(int which) const { return m_periods[which]; }
    int GetCursorMode() const { return m_cursorMode; }
    float GetBookTimer() const { return m_bookTimer; }
    bool IsGhostWindowShown() const { return m_ghostShown; }
    float GetGhostWindowTime() const { return m_ghostTime; }
    float GetGhostWindowOffset() const;
    const SHogListEntry& GetHogEntry(int line) const { return m_hog[static_cast<size_t>(line)]; }
    const std::vector<SHogPartFlight>& GetPartFlights() const { return m_flights; }
    bool IsHintChannelOn(int channel) const { return m_hintChannels[channel].on; }
    float GetHintChannelTime(int channel) const { return m_hintChannels[channel].time; }
    bool IsItemHintOn() const { return m_itemHint.on; }
    bool IsReturnFlying() const { return m_returning; }
    kvrgame::CBaseGeometryObject* GetHeldModel() const { return m_heldModel; }

protected:
    // The hint boxes and the diary as the panel sees them (hint box 0 or 1 shown and its hint name; the
    // diary's opening factor and its close request).
    virtual bool IsHintBoxShown(int box);
    virtual std::wstring GetHintBoxName(int box);
    virtual float GetDiaryOpening();
    virtual void CloseDiary();

private:
    struct SEffectTimer {
        bool on = false;
        float time = 0.0f;
        kvrgame::Vec3f position;
    };

    void PlaySound(const wchar_t* name);
    int FirePanelEvent(const std::wstring& name);
    kvrcore::CInputSystem* Input() const;
    kvrgame::CGUIBaseObject* Child(const wchar_t* name) const;
    static bool Clicked(kvrgame::CGUIBaseObject* button);
    std::unique_ptr<kvrgame::CStaticObject3D> LoadPanelModel(const wchar_t* file, const wchar_t* name,
                                                             const wchar_t* error);
    void ReleaseModels();

    // Frame steps.
    void UpdateDiaryButton(float dt, kvrgame::CMouseCursor* cursor, bool hintUp,
                           const std::wstring& hintName);
    void UpdateHintButton(float dt, kvrgame::CMouseCursor* cursor, bool hintUp);
    void UpdateBookTimer(float dt);
    void RenderBook();
    void RechargeStep(float dt);
    void RenderRechargeButtons();
    void RenderRings(float t, bool clampAlpha);
    void UpdateGhostWindow(float dt, kvrgame::CMouseCursor* cursor);
    void RenderGhostWindow();
    void ResetEffects();

    // Inventory.
    kvrgame::Vec3f SlotTarget(int index) const;
    void UpdatePaging(float dt, kvrgame::CMouseCursor* cursor);
    void StepItems(float dt);
    void RemoveGoneItems();
    void UpdateSlotsUnderCursor(float dt, kvrgame::CMouseCursor* cursor);
    void ReturnHeldSceneObject(kvrgame::CMouseCursor* cursor);
    void StepReturnFlight(float dt);
    void ReturnRecordToSlot(SInventoryItem& item);
    void ForgetHeld();
    float InventoryOffset(int index) const;

    // Hidden-object list.
    bool IsHogObjectPresent(const std::wstring& objectName);
    void StepHogList(float dt);
    void StepPartFlights(float dt);
    void RenderHogList();
    void RenderPartFlights();
    void ClearHogState();

    int m_mode = 0;
    float m_slide = 1.0f;
    CBaseEpisod* m_episode = nullptr;

    // Children (null when the form lacks them).
    kvrgame::CGUIBaseObject* m_lGhost = nullptr;
    kvrgame::CGUIBaseObject* m_lGhost2 = nullptr;
    kvrgame::CGUIBaseObject* m_podlojka = nullptr;
    kvrgame::CGUIBaseObject* m_verh = nullptr;
    kvrgame::CGUIBaseObject* m_bDnevnik = nullptr;
    kvrgame::CGUIBaseObject* m_bDnevnikClose = nullptr;
    kvrgame::CGUIBaseObject* m_bRight = nullptr;
    kvrgame::CGUIBaseObject* m_bLeft = nullptr;
    kvrgame::CGUIBaseObject* m_bMenu = nullptr;
    kvrgame::CGUIBaseObject* m_bHint = nullptr;
    kvrgame::CGUIBaseObject* m_bStrategy = nullptr;
    kvrgame::CGUIBaseObject* m_bSkip = nullptr;
    kvrgame::CGUIBaseObject* m_lOstalos = nullptr;
    kvrgame::CGUIBaseObject* m_lTextMiniGame = nullptr;
    kvrgame::CGUIBaseObject* m_lMoveText = nullptr;

    // Models.
    std::unique_ptr<kvrgame::CStaticObject3D> m_hintDis, m_hintDef, m_alphaHint;
    std::unique_ptr<kvrgame::CStaticObject3D> m_skipDis, m_skipDef, m_alphaSkip;
    std::unique_ptr<kvrgame::CStaticObject3D> m_ostalosStrip;
    std::unique_ptr<kvrgame::CStaticObject3D> m_alphaEkran[4];
    std::unique_ptr<kvrgame::CStaticObject3D> m_dirka;
    std::unique_ptr<kvrgame::CStaticObject3D> m_rect[kPageSize];
    std::unique_ptr<kvrgame::CStaticObject3D> m_book[kBookFrames];
    std::unique_ptr<kvrgame::CStaticObject3D> m_innerHint, m_outerHint, m_morph1, m_morph2, m_ghostWindow;
    std::unique_ptr<kvrgame::CTriangleObject3D> m_panelTrigger, m_ghostClose;
    std::unique_ptr<CPredmetMenu> m_predmetMenu;
    std::unique_ptr<kvrgame::CParticleSystem> m_particles[4];
    std::unique_ptr<Sparkwork::CParticleEffect> m_bookEffect;
    float m_bookTimer = 0.0f;

    // Inventory.
    std::vector<SInventoryItem> m_items;
    int m_itemCount = 0;
    int m_firstVisible = 0;
    kvrgame::Vec3f m_slot1;
    float m_spacing = 0.0f;
    int m_frameTable[kPageSize] = {0, 1, 2, 3, 4, 5, 6};
    kvrgame::Vec3f m_emptyTarget, m_emptyCurrent;

    // Held item.
    std::wstring m_heldName;
    kvrgame::CBaseGeometryObject* m_heldModel = nullptr;
    kvrgame::Vec3f m_heldHome;
    kvrgame::Vec3f m_returnFrom;
    kvrgame::CBaseGeometryObject* m_returnObject = nullptr;
    kvrgame::Vec3f m_returnHome;
    float m_returnTime = 0.0f;
    bool m_returning = false;

    // Cursor.
    int m_cursorMode = 0;
    int m_cursorImage = 0;
    kvrgame::Vec3f m_lastCursor;
    kvrgame::CBaseGeometryObject* m_pointer = nullptr;
    kvrgame::Vec3f m_pointerDir{0.0f, 0.0f, 1.0f};
    float m_pointerPhase = 0.0f;

    // Recharge and effects.
    float m_periods[3] = {60.0f, 60.0f, 60.0f};
    SEffectTimer m_hintChannels[2];
    kvrgame::CBaseGeometryObject* m_hintObject = nullptr;
    kvrgame::Vec3f m_hintObjectPos;
    SEffectTimer m_itemHint;
    SEffectTimer m_morph;
    kvrgame::CBaseGeometryObject* m_morphObject = nullptr;
    bool m_ghostShown = false;
    float m_ghostTime = 0.0f;

    // Hidden-object list.
    std::vector<SHogListEntry> m_hog;
    std::vector<SHogPartFlight> m_flights;
    std::wstring m_complexName;
    std::wstring m_ostalosBase;
};

// The game panel among the interface objects; null while there is none (or a test double stands there).
CGamePanel* GetGamePanel();
