// The level: construction, loading, binding its regions, start and the forms the episode draws it in.
#include "Levels/BaseLevel.h"

#include "Game.h"
#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Interface/HintMenuHolder.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/ParticleSystem.h"
#include "Logic/Logic.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"
#include "Regions/BaseRegion.h"

CBaseLevel::CBaseLevel(kvrgame::CGameCore* core) : CBaseBack(core) {
    owner = nullptr;
    levelParticles = nullptr;
    levelEffect = nullptr;
    miniGame = nullptr;
    overlayQuad = nullptr;
}

CBaseLevel::~CBaseLevel() {
    CBaseLevel::Release(0);
}

long CBaseLevel::Release(int) {
    regions.clear();
    portalTriangles.clear();
    portalMarkers.clear();
    return 0;
}

CBaseRegion* CBaseLevel::FindLevelRegion(const wchar_t* name) const {
    if (!name) return nullptr;
    const auto it = regions.find(name);
    return it == regions.end() ? nullptr : it->second;
}

std::wstring CBaseLevel::RegionName(const CBaseRegion* region) {
    return region ? region->GetName() : std::wstring();
}

// ---- loading

bool CBaseLevel::LoadBack(const wchar_t* file) {
    return CBaseBack::LoadBack(file);
}

int CBaseLevel::LoadObjectsInfo(TiXmlNode* level) {
    const int result = CBaseBack::LoadObjectsInfo(level);
    portalTriangles.clear();
    if (!result) return result;
    const auto portals = simpleObjects.find(L"portal");
    if (portals == simpleObjects.end()) return result;
    for (const SSimpleObjectInfo& object : portals->second) {
        const int target = GetTriangleIndex((L"TPOC_" + object.name).c_str());
        if (target != -1) portalTriangles.emplace(object.ind, target);
    }
    return result;
}

int CBaseLevel::Load(unsigned long flags) {
    ForEachRegion([](CBaseRegion& region) { region.Load(1); });
    return CBaseBack::Load(flags);
}

int CBaseLevel::UnLoad(unsigned long flags) {
    ForEachRegion([](CBaseRegion& region) { region.UnLoad(3); });
    return CBaseBack::UnLoad(flags);
}

void CBaseLevel::UpdateObjects(float dt) {
    CBaseBack::UpdateObjects(dt);
}

// ---- binding the regions and starting

int CBaseLevel::Init(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    if (!CBaseBack::Init(ownerEpisod, parentBack)) return 0;
    openerName.clear();
    miniGame = nullptr;
    openRegion = nullptr;
    regions.clear();
    if (!g_logic) return 0;
    SBackCounters* counters = nullptr;
    if (!g_logicSave.FindCounter(GetName().c_str(), counters) || !counters) {
        kvrcore::InitError(L"No find info sadanies back %s", GetName().c_str());
        kvrcore::ErrorAddFileAndLine(L"Source\\Levels\\BaseLevel", 73);
        kvrcore::AddDebugError();
        return 0;
    }
    for (const auto& [name, count] : counters->regionEnd) {
        CBaseRegion* region = CLogic::FindRegion(name.c_str());
        if (!region) continue;
        // Its answer does not stop the level: a region without its frame still sits in the map.
        region->Init(owner, this);
        regions.emplace(name, region);
    }
    return 1;
}

int CBaseLevel::Init2(CBaseEpisod* ownerEpisod, CBaseBack* parentBack) {
    owner = ownerEpisod;
    return Init(ownerEpisod, parentBack);
}

int CBaseLevel::Start(int flags) {
    if (g_dialogManager) g_dialogManager->Stop();
    levelEffect = nullptr;
    levelParticles = nullptr;
    openerName.clear();
    hintBox = GetHintMenu(0);
    if (hintBox) hintBox->Close(1, 0.0f);
    if (CGamePanel* panel = GetGamePanel()) {
        panel->RestoreInventory();
        if (kvrgame::CParticleSystem* effect = panel->GetLevelParticles()) {
            effect->Clear();
            levelEffect = effect;
        }
        if (kvrgame::CParticleSystem* particles = panel->GetLevelParticles2()) {
            particles->Clear();
            particles->SetWorldMatrix3D(Mat4f::Identity());
            levelParticles = particles;
        }
    }
    miniGame = nullptr;
    openRegion = nullptr;
    portalMarkers.clear();
    if (!CBaseBack::Start(flags)) return 0;
    for (const auto& [name, region] : regions)
        if (region && !region->Start(0)) return 0;
    const auto portals = simpleObjects.find(L"portal");
    if (portals != simpleObjects.end())
        for (const SSimpleObjectInfo& object : portals->second)
            if (IsValidIndex(object.ind) && entries[static_cast<size_t>(object.ind)].pickState == 1)
                AddPortalMarker(object.ind);
    for (const auto& [portal, target] : portalTriangles) {
        if (!IsValidIndex(portal)) continue;
        SBackRenderObject& e = entries[static_cast<size_t>(portal)];
        e.enabled = 0;
        e.interactive = 0;
    }
    cutSceneFade = 1.0f;
    return 1;
}

// ---- forms the episode uses while it fades, ends or shows the diary

long CBaseLevel::UpdateSceneObjects(float dt, kvrgame::CMouseCursor*) {
    UpdateObjects(dt);
    return 0;
}

long CBaseLevel::UpdateWithPanel(float dt, kvrgame::CMouseCursor* cursor) {
    UpdateObjects(dt);
    UpdateLevel(dt, nullptr);
    UpdateCamera(dt, 1);
    if (CGamePanel* panel = GetGamePanel()) panel->UpdateEffects(dt, cursor);
    return 0;
}

long CBaseLevel::RenderWithPanel() {
    RenderObjects(0);
    if (CGamePanel* panel = GetGamePanel()) panel->Render();
    return 0;
}

long CBaseLevel::RenderWithoutPanel() {
    panelSuppressed = 1;
    Render();
    panelSuppressed = 0;
    return 0;
}

int CBaseLevel::GetFadeFlag() {
    return fadeFlag;
}

void CBaseLevel::SetFadeFlag(int value) {
    fadeFlag = value;
}

void CBaseLevel::NotifyActiveRegion() {
    if (openRegion) openRegion->RegionHook();
}
