/*
 * Runs a set of randomly flashing models with one shared glow. The XML Load builds the list of
 * strikes in document order, and Update then raises or fades each intensity and writes it to the
 * meshes as alpha, multiplied by the object's own alpha. Render draws what is active. Update and
 * Render work only while the state is 1, which Load can read from the XML and HideAll sets; Stop
 * darkens everything and sets it to 0. The object owns the models and the glow, and Release
 * deletes them.
 */
#include "Objects/MolniiElektr.h"

#include <algorithm>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "Objects/EffectObject.h"
#include "Xml/XmlUtil.h"

CMolniiElektr::CMolniiElektr(kvrgame::CGameCore* core) : CBaseGeometryObject(core, 0) {}

// The qualified name fixes the call to this class's own Release, as virtual dispatch would not
// reach a derived class here anyway.
CMolniiElektr::~CMolniiElektr() {
    CMolniiElektr::Release(0);
}

// Can be called repeatedly, since the list is emptied and the glow pointer cleared. The settings
// must go back to their defaults here, because the XML Load passes the current members as the
// defaults for missing attributes.
long CMolniiElektr::Release(int flags) {
    const long result = CBaseGeometryObject::Release(flags);
    for (SStrike& s : m_strikes) delete s.model;
    m_strikes.clear();
    delete m_glow;
    m_glow = nullptr;
    m_glowActive = 0;
    m_glowIntensity = 0.0f;
    m_speedUnv = m_speedUnvZasv = 1.0f;
    m_koefRand = 0.5f;
    m_stateFlag = 0;
    m_countRender = 1;
    m_sound.clear();
    m_objAlpha = 1.0f;
    return result;
}

int CMolniiElektr::Load(unsigned long flags) {
    for (SStrike& s : m_strikes)
        if (s.model) s.model->Load(flags);
    if (m_glow) m_glow->Load(flags);
    return 1;
}

int CMolniiElektr::UnLoad(unsigned long flags) {
    for (SStrike& s : m_strikes)
        if (s.model) s.model->UnLoad(flags);
    if (m_glow) m_glow->UnLoad(flags);
    return 1;
}

void CMolniiElektr::LoadTransformForMesh() {
    for (SStrike& s : m_strikes)
        if (s.model) s.model->LoadTransformForMesh();
    if (m_glow) m_glow->LoadTransformForMesh();
    CBaseGeometryObject::LoadTransformForMesh();
}

// The base runs first, so that the children get m_temp as it stands after its update.
void CMolniiElektr::UpdateTempMatrix() {
    CBaseGeometryObject::UpdateTempMatrix();
    for (SStrike& s : m_strikes)
        if (s.model) s.model->SetWorldMatrix3D(m_temp);
    if (m_glow) m_glow->SetWorldMatrix3D(m_temp);
}

// The value is kept even while not running, and the next strike uses it. While running, a strike
// at intensity 0.4 under an object alpha of 0.5 is shown at 0.2.
void CMolniiElektr::SetAlpha(float alpha) {
    m_objAlpha = std::clamp(alpha, 0.0f, 1.0f);
    if (m_stateFlag != 1) return;
    for (SStrike& s : m_strikes)
        if (s.model && s.active) s.model->GetMesh().SetAlphaAll(s.intensity * m_objAlpha);
    if (m_glow && m_glowActive) m_glow->GetMesh().SetAlphaAll(m_glowIntensity * m_objAlpha);
}

void CMolniiElektr::Darken() {
    for (SStrike& s : m_strikes) {
        s.intensity = 0.0f;
        s.active = 0;
        if (s.model) s.model->GetMesh().SetAlphaAll(0.0f);
    }
    if (m_glow) m_glow->GetMesh().SetAlphaAll(0.0f);
    m_glowActive = 0;
    m_glowIntensity = 0.0f;
}

void CMolniiElektr::Stop(int) {
    Darken();
    m_stateFlag = 0;
}

// An unforced call while already running leaves the current flashes alone.
void CMolniiElektr::HideAll(bool force) {
    if (force || m_stateFlag != 1) Darken();
    m_stateFlag = 1;
}

void CMolniiElektr::GetModelNames(std::vector<std::wstring>& names) {
    for (SStrike& s : m_strikes)
        if (s.model) names.push_back(s.model->GetMesh().GetNameModel());
    if (m_glow) names.push_back(m_glow->GetMesh().GetNameModel());
}

long CMolniiElektr::Load(TiXmlElement* properties, const wchar_t* sceneFile, unsigned long flags) {
    Release(0);
    if (!properties) {
        KVR_LOG_ERROR(L"%s", effects::kNullXml);
        return E_FAIL;
    }
    const std::wstring file = effects::FileOr(properties, "NameFile", sceneFile);
    // Negative speeds are raised to 0, as they would make a flash grow instead of fade. At 0 a
    // flash stays lit.
    m_speedUnv = std::max(kvrxml::AttrFloat(properties, "speed_unv", m_speedUnv), 0.0f);
    m_speedUnvZasv = std::max(kvrxml::AttrFloat(properties, "speed_unv_zasv", m_speedUnvZasv), 0.0f);
    m_koefRand = std::max(kvrxml::AttrFloat(properties, "koef_rand", m_koefRand), 0.0f);
    m_stateFlag = std::max(kvrxml::AttrInt(properties, "State", m_stateFlag), 0);
    kvrxml::AttrW(properties, "NameSound", m_sound);
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    // Child names are compared exactly, letter case included.
    for (TiXmlElement* child = properties->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::wstring name;
        if (std::strcmp(child->Value(), "Molniya") == 0) {
            if (!kvrxml::AttrW(child, "NameModel", name)) continue;
            kvrgame::CStaticObject3D* model = effects::LoadStaticModel(m_core, file, name, flags | 8);
            if (!model) continue;
            // Models start dark and inactive, so nothing shows before the first strike.
            model->GetMesh().SetAlphaAll(0.0f);
            m_strikes.push_back({KIND_MODEL, model, 0, 0.0f});
        } else if (std::strcmp(child->Value(), "Zasvet") == 0) {
            if (kvrxml::AttrW(child, "NameModel", name)) {
                // A later glow replaces the earlier one.
                delete m_glow;
                m_glow = effects::LoadStaticModel(m_core, file, name, flags | 8);
                if (m_glow) {
                    m_glow->GetMesh().SetAlphaAll(0.0f);
                    std::wstring seting;
                    if (render && kvrxml::AttrW(child, "Render", seting))
                        m_glow->GetMesh().SetRenderSeting(0, render->GetRenderSetingID(seting.c_str()));
                }
                // Each pass is a whole draw of the glow: an absurd count is cut.
                m_countRender = std::clamp(kvrxml::AttrInt(child, "CountRender", 1), 0, kMaxGlowPasses);
            }
            // This entry only marks where in the drawing order the glow comes. It is added even
            // when no glow was loaded, and Render then passes over it.
            m_strikes.push_back({KIND_GLOW, nullptr, 0, 0.0f});
        }
    }
    return 0;
}

long CMolniiElektr::Update(float dt, kvrgame::CMouseCursor*) {
    if (m_stateFlag != 1) return 0;
    dt = effects::SaneDt(dt);
    bool struck = false;
    kvrgame::CGameSoundSystem* sound = m_core ? m_core->GetSound() : nullptr;
    for (SStrike& s : m_strikes) {
        if (s.kind != KIND_MODEL) continue;
        // Each model draws its own number at every Update, whatever dt is, so a larger koef_rand
        // makes strikes rarer. A strike during a fade starts again at full intensity.
        if (RandomFloat01() > m_koefRand) {
            s.active = 1;
            s.intensity = 1.0f;
            if (s.model) s.model->GetMesh().SetAlphaAll(m_objAlpha);
            if (!m_sound.empty() && sound) sound->Play(m_sound.c_str(), 0.0f, 1);
            struck = true;
        } else if (s.active) {
            // A full flash lasts 1 / speed_unv: at speed 2 and steps of 0.25 it goes from 1 to 0.5
            // and then to 0.
            s.intensity -= dt * m_speedUnv;
            if (s.intensity <= 0.0f) {
                s.intensity = 0.0f;
                s.active = 0;
            }
            // Also runs in the step that ends the flash, so the mesh is left at alpha 0.
            if (s.model) s.model->GetMesh().SetAlphaAll(m_objAlpha * s.intensity);
        }
    }
    if (m_glow) {
        // However many models strike in one Update, the glow is lit once; it starts to fade at the
        // first Update without a strike.
        if (struck) {
            m_glowActive = 1;
            m_glowIntensity = 1.0f;
            m_glow->GetMesh().SetAlphaAll(m_objAlpha);
        } else if (m_glowActive) {
            m_glowIntensity -= dt * m_speedUnvZasv;
            if (m_glowIntensity <= 0.0f) {
                m_glowIntensity = 0.0f;
                m_glowActive = 0;
            }
            m_glow->GetMesh().SetAlphaAll(m_objAlpha * m_glowIntensity);
        }
    }
    return 0;
}

long CMolniiElektr::Render() {
    if (m_stateFlag != 1) return 0;
    for (SStrike& s : m_strikes) {
        if (s.kind == KIND_MODEL) {
            if (s.model && s.active) s.model->Render();
        } else if (m_glow && m_glowActive) {
            // Every glow entry in the list draws all the passes, so two entries with a count of 3
            // draw the glow six times.
            for (int i = 0; i < m_countRender; ++i) m_glow->Render();
        }
    }
    return 0;
}
