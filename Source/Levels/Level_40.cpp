/*
 * Moves a fixed set of feathers along swaying paths and lights candles in sequence. Init spawns
 * the feathers before any model is known, and the start event looks the models up and hands them
 * out. UpdateLevel then steps candles and feathers, and the anchor entry's drawing renders all
 * feathers. Several feathers may share one model, so RenderFeathers sets its whole pose again
 * before each Render.
 */
#include "Levels/Level_40.h"

#include <algorithm>
#include <cmath>

#include "KVRCore/Helpers.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRCore/Random.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"

CLevel_40::CLevel_40(kvrgame::CGameCore* core) : CBaseLevel(core) {}

CLevel_40::~CLevel_40() { CBaseLevel::Release(0); }

int CLevel_40::Init(CBaseEpisod* owner, CBaseBack* parent) {
    // Random ages spread the feathers along their paths; with age 0 they would all set out
    // together.
    for (int i = 0; i < kFeathers; ++i) RespawnFeather(i, true);
    return CBaseLevel::Init(owner, parent);
}

int CLevel_40::OnActionEvent(const wchar_t* event, int phase) {
    if (phase == 1) return 1;
    if (kvrcore::EqualsNoCase(event, L"a_back_start")) {
        candleTime = 0.0f;
        wchar_t name[50];
        for (int n = 0; n < kModels; ++n) {
            kvrcore::SwPrintf(name, 50, L"A_pero_%.2d", n + 1);
            models[n] = GetObjectByName(name);
            if (models[n]) models[n]->SetRender2D(0);
        }
        SetObjectCustomRender(L"A_pero_01", 1);
        // The feathers of Init were made before the models were found: they take theirs now.
        for (SFeather& f : feathers)
            if (!f.model) f.model = models[f.slot];
    }
    return 1;
}

void CLevel_40::RespawnFeather(int index, bool randomAge) {
    SFeather& f = feathers[index];
    const float u1 = RandomFloat01();
    f.scale = 1.0f + 0.3f * u1 * RandomFloat01();
    RandomFloat01(); // drawn and not used: every feather starts at the same x
    f.start = {-50.0f, 300.0f + 0.2f * static_cast<float>(index), 400.0f};
    f.slot = kvrcore::GameRandom().Rand() % kModels;
    f.model = models[f.slot];
    f.radius = (50.0f + 60.0f * RandomFloat01()) * f.scale;
    f.sway = 0.9f + 0.2f * RandomFloat01();
    f.turn = 0.5f + RandomFloat01();
    const float pace = 1.5f * RandomFloat01();
    f.frequency = pace * (kvrcore::GameRandom().Rand() % 2 ? 1.0f : -1.0f);
    const float g = RandomFloat01();
    f.velocity = {5.0f * (1.0f - g) - 5.0f * g, 0.0f, -50.0f};
    // The x speed lies between -5 and 5 against 50 in z, so the second branch applies and life is
    // 868 / 50 = 17.36 s.
    f.life = std::fabs(f.velocity.z) < std::fabs(f.velocity.x) ? std::fabs(1124.0f / f.velocity.x)
                                                               : std::fabs(868.0f / f.velocity.z);
    f.age = randomAge ? RandomFloat01() * f.life : 0.0f;
}

void CLevel_40::UpdateFeathers(float dt) {
    for (int i = 0; i < kFeathers; ++i) {
        SFeather& f = feathers[i];
        if (!(f.life > f.age)) {
            RespawnFeather(i, false);
            // The new position is computed only in the next frame. Until then the old one remains,
            // far below z = 0, where RenderFeathers gives alpha 0.
            continue;
        }
        f.age += dt;
        const float c = f.age;
        f.angle = f.turn * std::sin(c * f.frequency);
        const float s = f.sway * std::sin(c * f.frequency);
        // The sway follows an arc on top of the straight drift: with radius 80 and s = 1 the
        // feather is shifted by about 67 in x and 37 in z.
        f.position = {f.start.x + c * f.velocity.x + f.radius * std::sin(s), f.start.y + c * f.velocity.y,
                      f.start.z + c * f.velocity.z + f.radius * (1.0f - std::cos(s))};
    }
}

kvrmath::Mat4<float> CLevel_40::FeatherOrientation(float angle) {
    const float d = 0.2f * angle;
    kvrmath::Mat4<float> tilt = kvrmath::Mat4<float>::Identity();
    tilt(1, 1) = std::cos(d);
    tilt(1, 2) = std::sin(d);
    tilt(2, 1) = -std::sin(d);
    tilt(2, 2) = std::cos(d);
    return kvrmath::Mat4<float>::RotationY(angle) * tilt;
}

void CLevel_40::RenderFeathers() {
    // With the depth test off, overlapping feathers cover each other in array order.
    if (kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr) render->SetZEnable(0);
    for (const SFeather& f : feathers) {
        if (!(f.life > f.age) || !f.model) continue;
        const float half = f.scale / 2.0f;
        // Opacity falls from 1 at z = 100 to 0 at z = 0, which takes about 2 s at 50 units per
        // second.
        f.model->SetAlpha(std::clamp(f.position.z / 100.0f, 0.0f, 1.0f));
        f.model->SetOrientationMatrix3D(FeatherOrientation(f.angle));
        f.model->SetScale({half, half, half});
        f.model->SetPosition3D(f.position);
        f.model->Render();
    }
}

void CLevel_40::RenderObjectCustom(SBackRenderObject& entry) {
    if (kvrcore::EqualsNoCase(entry.nameModel, L"A_pero_01"))
        RenderFeathers();
    else
        CBaseLevel::RenderObjectCustom(entry);
}

void CLevel_40::UpdateCandles(float dt) {
    const int step = static_cast<int>(20.0f * candleTime);
    // A candle is due in the frame that leaves a twentieth of a second. Leaving step 20, at 1.05
    // s, lights number 1; leaving step 48, at 2.45 s, lights number 29.
    if (static_cast<int>(20.0f * (candleTime + dt)) == step) return;
    const int n = step - 20;
    if (n < 0 || n >= kCandles) return;
    wchar_t name[50];
    kvrcore::SwPrintf(name, 50, L"A_svechka_%.2d", n + 1);
    SetObjectVisible(name, 1, L"alpha+_0.3", 1);
}

void CLevel_40::UpdateLevel(float dt, kvrgame::CMouseCursor* cursor) {
    // This must run before candleTime advances, because it compares the old time with the old time
    // plus dt.
    UpdateCandles(dt);
    candleTime += dt;
    UpdateFeathers(dt);
    CBaseLevel::UpdateLevel(dt, cursor);
}
