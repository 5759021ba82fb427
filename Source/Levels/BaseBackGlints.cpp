// Glints and highlights: particle sparkles over task objects that switch on and off at random, and
// selection models that fade in while hovered, pulse and flash red.
#include <algorithm>
#include <cmath>

#include "Interface/GamePanel.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/BaseParamInitEmiter.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "Levels/BaseBack.h"

namespace {

// A quarter turn: sin(p * kHalfPi) takes p from 0 to 1 into 0 to 1, fast at first and slow at the
// end. At p = 0.5 the result is already about 0.71.
constexpr float kHalfPi = 1.57079632679f;
// Fades in and out take a third of a second; a half pulse half a second.
constexpr float kFadeRate = 3.0f;
constexpr float kPulseRate = 2.0f;

} // namespace

// An entry may have one sparkle of each kind, 0 and 1; a repeated call for the same pair does
// nothing. An entry without a trigger gets none, because the trigger supplies the position and the
// region.
void CBaseBack::HighlightFound(int index, int kind) {
    for (const SSparkle& s : sparkles)
        if (s.entry == index && s.kind == kind) return;
    if ((kind != 0 && kind != 1) || !levelParticles || !IsValidIndex(index)) return;
    kvrgame::CTriangleObject3D* triangle = entries[static_cast<size_t>(index)].triangle;
    if (!triangle) return;
    kvrgame::CBaseParamInitEmiter record;
    record.m_Name = L"part_find_sel";
    record.m_TextureName = L"A_ZonaBlesk.tga";
    record.m_RenderSeting = L"MT_PARTICLE_GAME";
    record.m_Area = {-16.0f, -16.0f, 16.0f, 16.0f, 32.0f, 32.0f, 1.0f, 1.0f};
    record.m_SettingA = 5;
    record.m_SettingB = 8;
    // Only x and z follow the trigger; the height is fixed at 90.
    const Vec3f position = triangle->GetPosition3D();
    record.m_X = position.x;
    record.m_Y = 90.0f;
    record.m_Z = position.z;
    record.m_Region = triangle->GetRegion();
    const int id = levelParticles->AddEmiter(record, 1.0f);
    // Without an emitter no sparkle is recorded, so a later call can try again.
    if (id < 0) return;
    // Dark until its first idle wait has run out.
    levelParticles->SetEmiterState(id, 0, 0.0f);
    SSparkle sparkle;
    sparkle.entry = index;
    sparkle.kind = kind;
    sparkle.emitter = id;
    sparkles.push_back(sparkle);
}

// Removes the sparkles of both kinds from the entry. v goes to the emitters as the last argument
// of SetEmiterState.
void CBaseBack::RemoveGlints(int index, int v) {
    // Taken out first, so that nothing the emitters do can touch the list while it is walked.
    std::vector<SSparkle> removed;
    std::erase_if(sparkles, [&](const SSparkle& s) {
        if (s.entry != index) return false;
        removed.push_back(s);
        return true;
    });
    for (const SSparkle& s : removed)
        if (s.emitter >= 0 && levelParticles) levelParticles->SetEmiterState(s.emitter, 3, static_cast<float>(v));
}

// Each sparkle goes round three states: 0 draws a waiting time, 1 waits in the dark, 2 is lit.
// Back in 0 it draws a new time, so the rhythm follows the current number of sparkles.
void CBaseBack::UpdateGlints(float dt) {
    const float n = static_cast<float>(sparkles.size());
    for (SSparkle& s : sparkles) {
        switch (s.state) {
        case 0:
            // A lone sparkle waits 2 to 5 seconds. With more, the upper limit grows with their
            // number: 3 sparkles give 2 to 8 seconds, since 3 / 7 * 14 is 6, and from 7 on it
            // stays at 16.
            s.timer = n == 1.0f ? 2.0f + RandomFloat01() * 3.0f
                                : 2.0f + RandomFloat01() * std::min(n / 7.0f, 1.0f) * 14.0f;
            s.state = 1;
            break;
        case 1:
            s.timer -= dt;
            if (s.timer <= 0.0f) {
                if (levelParticles && s.emitter >= 0) levelParticles->SetEmiterState(s.emitter, 1, 0.0f);
                s.state = 2;
                // Kind 0 stays lit for 3 to 6 seconds, kind 1 for exactly 3.
                s.timer = s.kind == 0 ? 3.0f + RandomFloat01() * 3.0f : 3.0f;
            }
            break;
        case 2:
            s.timer -= dt;
            if (s.timer <= 0.0f) {
                if (levelParticles && s.emitter >= 0) levelParticles->SetEmiterState(s.emitter, 0, 0.0f);
                s.state = 0;
            }
            break;
        default: break;
        }
    }
}

// ---- highlights

SHighlight* CBaseBack::FindHighlight(int key) {
    for (SHighlight& h : highlights)
        if (h.key == key) return &h;
    return nullptr;
}

// A model of -1 means there is nothing to light. A key that is already listed is not added twice:
// it is sent into its fade out, unless it is already on its way to removal.
void CBaseBack::AddHighlight(int key, int model) {
    if (model == -1) return;
    if (SHighlight* h = FindHighlight(key)) {
        if (h->phase != -2) h->phase = -1;
        return;
    }
    SHighlight h;
    h.period = 3.0f + 4.0f * RandomFloat01();
    h.key = key;
    h.model = model;
    highlights.push_back(h);
    if (IsValidIndex(model)) {
        SBackRenderObject& e = entries[static_cast<size_t>(model)];
        e.renderKind = 1;
        e.customRender = 1;
    }
}

void CBaseBack::HideHighlightModel(int model) {
    if (!IsValidIndex(model)) return;
    SBackRenderObject& e = entries[static_cast<size_t>(model)];
    e.enabled = 0;
    e.renderKind = 0;
    e.customRender = 0;
}

// A dark highlight is erased at once. The others get phase -2, and UpdateHighlights erases them
// when the fade out has ended, so the key may stay listed for a few frames.
void CBaseBack::RemoveHighlight(int key) {
    SHighlight* h = FindHighlight(key);
    if (!h) return;
    switch (h->phase) {
    case 0: {
        // Copied first, because the erase makes h invalid.
        const int model = h->model;
        highlights.erase(highlights.begin() + (h - highlights.data()));
        HideHighlightModel(model);
        break;
    }
    case 1: h->phase = -2; break;
    case 2:
        h->phase = -2;
        // A lit highlight has progress 0, left by the end of its fade in. The fade out counts down
        // from 1, so without this line it would be over in a single step.
        h->progress = 1.0f;
        break;
    case -1: h->phase = -2; break;
    default: break;
    }
}

// The request lasts for one update: UpdateHighlights clears hovered at the end, so the caller must
// repeat it every frame to keep the model lit.
void CBaseBack::LightHighlight(int key) {
    SHighlight* h = FindHighlight(key);
    if (h && h->phase != -2) h->hovered = 1;
}

void CBaseBack::LightAllHighlights() {
    for (SHighlight& h : highlights)
        if (h.phase != -2) h.hovered = 1;
}

void CBaseBack::FlashHighlight(int key) {
    SHighlight* h = FindHighlight(key);
    if (!h || h->phase == -2) return;
    h->hovered = 1;
    h->flashCount = 3;
}

// The phases are 0 dark, 1 fading in, 2 lit and pulsing, -1 fading out and -2 fading out before
// removal. An invalid model index does not stop them, so such a highlight can still be removed.
void CBaseBack::UpdateHighlights(float dt) {
    for (size_t i = 0; i < highlights.size();) {
        SHighlight& h = highlights[i];
        const bool hasModel = IsValidIndex(h.model);
        SBackRenderObject* m = hasModel ? &entries[static_cast<size_t>(h.model)] : nullptr;
        const bool drawn = m && m->object;
        // The model's renderKind follows that of the key's entry: 0 gives 1 and 2 gives 3. Other
        // values leave the model's as it is.
        if (m && IsValidIndex(h.key)) {
            const int kind = entries[static_cast<size_t>(h.key)].renderKind;
            if (kind == 0) m->renderKind = 1;
            else if (kind == 2) m->renderKind = 3;
        }
        switch (h.phase) {
        case 0:
            if (m) m->enabled = 0;
            if (h.hovered) {
                h.phase = 1;
                h.progress = 0.0f;
                h.fade = 0.0f;
                h.pulseClock = 0.0f;
                h.pulse = 0.0f;
                h.pulseDirection = 1.0f;
                h.flashCount = 0;
            }
            break;
        case 1:
            if (m) m->enabled = 1;
            // At 60 frames a second each step adds 0.05, so the fade takes about 20 frames.
            h.progress += kFadeRate * dt;
            if (h.progress >= 1.0f) {
                h.phase = 2;
                h.progress = 0.0f;
                h.fade = 1.0f;
            } else if (drawn) {
                h.fade = std::sin(h.progress * kHalfPi);
            }
            break;
        case 2:
            if (m) m->enabled = 1;
            if (!h.hovered) {
                h.phase = -1;
                h.progress = 1.0f;
            }
            break;
        case -1:
        case -2:
            if (m) m->enabled = 1;
            // Hovering again during the fade out turns it round without resetting progress, so the
            // brightness goes on from where it was. Phase -2 ignores the hover.
            if (h.phase == -1 && h.hovered) {
                h.phase = 1;
                break;
            }
            h.progress -= kFadeRate * dt;
            if (h.progress <= 0.0f) {
                if (h.phase == -1) {
                    h.phase = 0;
                } else {
                    const int model = h.model;
                    highlights.erase(highlights.begin() + static_cast<std::ptrdiff_t>(i));
                    HideHighlightModel(model);
                    // The next highlight has moved into position i, so i must not be advanced.
                    continue;
                }
            }
            if (drawn) h.fade = std::sin(std::max(h.progress, 0.0f) * kHalfPi);
            break;
        default: break;
        }
        // The pulse moves only in phase 2. In the other phases it keeps its last value, so a fade
        // out starts from the brightness the pulse had reached.
        if (h.phase == 2) {
            h.pulseClock += kPulseRate * dt;
            if (h.pulseClock >= 1.0f) {
                // Subtracting 1 instead of setting 0 carries the overshoot into the next half
                // pulse.
                h.pulseClock -= 1.0f;
                h.pulse = h.pulseDirection;
                // This is the end of a falling half, so a flash counts as one rise and one fall.
                // Three of them take about 3 seconds at half a second per half.
                if (h.pulseDirection == 0.0f) {
                    h.pulseDirection = 1.0f;
                    if (h.flashCount > 0) --h.flashCount;
                } else {
                    h.pulseDirection = 0.0f;
                }
            } else {
                const float s = std::sin(h.pulseClock * kHalfPi);
                h.pulse = h.pulseDirection == 1.0f ? s : 1.0f - s;
            }
        }
        h.hovered = 0;
        ++i;
    }
}

// The opacity is the product of the list's alpha, the fade and the pulse, so any of them at 0
// makes the overlay vanish. With alpha and fade at 1 and the pulse at 0.5 it is 0.5, and the red
// tint below it is drawn at 0.1.
void CBaseBack::RenderHighlighted(kvrgame::CBaseGeometryObject* object) {
    if (!object) return;
    const SHighlight* found = nullptr;
    for (const SHighlight& h : highlights)
        if (IsValidIndex(h.model) && entries[static_cast<size_t>(h.model)].object == object) {
            found = &h;
            break;
        }
    if (!found) return;
    auto* model = dynamic_cast<kvrgame::CStaticObject3D*>(object);
    if (!model) return;
    const float a = found->alpha * found->fade * found->pulse;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (found->flashCount > 0 && render) {
        // The red tint is this draw's only; the material before it comes back for whatever draws next.
        const kvrcore::SMaterial before = render->GetMaterial();
        kvrcore::SMaterial red;
        red.Diffuse = {1.0f, 0.0f, 0.0f, a * 0.2f};
        red.Ambient = {1.0f, 0.0f, 0.0f, a * 0.2f};
        render->SetMaterial(red);
        model->RenderEx(1, 1, 0, 1);
        render->SetMaterial(before);
    }
    model->RenderAsOverlay(a);
}

// Reaches the highlights listed now; one added later starts with its own default alpha.
void CBaseBack::SetHighlightsAlpha(float alpha) {
    for (SHighlight& h : highlights) h.alpha = alpha;
}

// The effect starts from the entry's drawn object or, without one, from its trigger; with neither,
// nothing happens. The flag is raised even if there is no panel to show the effect.
void CBaseBack::StartHintEffectAt(int index, kvrgame::CBaseGeometryObject* object, int channel) {
    if (!IsValidIndex(index)) return;
    const SBackRenderObject& e = entries[static_cast<size_t>(index)];
    kvrgame::CBaseGeometryObject* source = e.object ? e.object : static_cast<kvrgame::CBaseGeometryObject*>(e.triangle);
    if (!source) return;
    if (CGamePanel* panel = GetGamePanel()) panel->StartHintEffect(source->GetPosition3D(), object, channel);
    hintEffectFlag = 1;
}
