/*
 * Builds a particle effect from an XML file and runs it by passing each step on to its emitters.
 * LoadEffect reads the settings and has LoadEmmiter create, fill and add each emitter, with
 * LoadModifier supplying the modifiers. Load then prepares the emitters and may pre-warm them,
 * after which repeated Update calls advance them until all have ended. The effect holds the clock,
 * alpha, enabled flag and position and pushes them into the emitters at every Update, so a change
 * made on the effect reaches them with the next one.
 */
#include "Sparkwork/source/EffectCore.h"

#include <algorithm>
#include <string>

#include "Sparkwork/source/Emitters/EmitterCore.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Sparkwork/source/Modifier.h"
#include "Sparkwork/source/ModifierCollection.h"
#include "Sparkwork/source/ModifierFactory.h"
#include "Xml/XmlUtil.h"
#include "Sparkwork/source/XmlSettings.h"

namespace Sparkwork {

CEffectCore::CEffectCore(kvrgame::CGameCore* core) : m_core(core) {}

// The list holds plain pointers that the effect owns. Emptying it leaves no dangling ones for the
// base class, which is destroyed afterwards.
CEffectCore::~CEffectCore() {
    for (CEmitterCore* e : m_emitters) delete e;
    m_emitters.clear();
}

// Resets the running state but keeps emitters, camera, folder and position. The game core is
// dropped, so it has to be set again before emitters are created, as they receive it on
// construction.
void CEffectCore::Initialize() {
    m_alpha = 1.0f;
    m_enabled = true;
    SetGameCore(nullptr);
    m_elapsed = 0.0f;
    m_workEnd = false;
    m_infinity = 0;
}

int CEffectCore::LoadEffect(const wchar_t* folder, int infinity, unsigned long flags) {
    return LoadEffect(folder, L"SettingsParticleEffect.xml", infinity, flags);
}

int CEffectCore::LoadEffect(const wchar_t* folder, const wchar_t* file, int infinity, unsigned long flags) {
    // The folder is stored before anything is read, because emitters and warnings take it from
    // here. Emitters already in the list stay, so a second load adds to them.
    m_folder = folder ? folder : L"";
    m_infinity = infinity;
    const std::wstring path = m_folder + L"\\" + (file ? file : L"");

    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, path)) {
        KVR_LOG_WARNING(L"ParticleEffect->LoadEffect(), Error loading file: %s", path.c_str());
        return 0;
    }
    TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "ParticleEffect");
    if (!root) {
        KVR_LOG_WARNING(L"ParticleEffect->LoadEffect(), No ParticleEffect element in file: %s", path.c_str());
        return 0;
    }
    TiXmlElement* settings = kvrxml::FirstChildElementUpper(root, "EffectSettings");
    if (settings) {
        xml::ReadString(settings, "EffectName", m_effectName);
        xml::ReadString(settings, "Author", m_author);
        xml::ReadString(settings, "Description", m_description);
        const TiXmlElement* position = kvrxml::FirstChildElementUpper(settings, "Position");
        // A setter runs only when its attribute was read, so an axis absent from the file keeps
        // its present value.
        float v = 0.0f;
        if (xml::ReadAttr(position, "X", v)) SetEffectPositionX(v);
        if (xml::ReadAttr(position, "Y", v)) SetEffectPositionY(v);
        if (xml::ReadAttr(position, "Z", v)) SetEffectPositionZ(v);
    }
    // Read back through the virtual getter, since a derived class may keep the position elsewhere.
    const kvrmath::Vec3<float> p = GetEffectPosition();
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) m_startMatrix.m[i] = 0.0f;
    m_startMatrix.m[12] = p.x;
    m_startMatrix.m[13] = p.y;
    m_startMatrix.m[14] = p.z;
    m_startMatrix.m[15] = 0.0f;

    TiXmlElement* emitters = kvrxml::FirstChildElementUpper(settings, "Emitters");
    // An effect without an emitter list still counts as loaded.
    if (!emitters) return 1;
    for (TiXmlElement* e = kvrxml::IterateChildrenElementUpper(emitters, "Emitter", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(emitters, "Emitter", e))
        if (!LoadEmmiter(e, flags)) return 0;
    return 1;
}

int CEffectCore::LoadEmmiter(TiXmlElement* element, unsigned long flags) {
    EmitterTypes type = BasicEmitterType;
    std::wstring typeText;
    if (kvrxml::AttrW(element, "EmitterType", typeText)) {
        // Only the first letter decides, and its case matters: "Spline" gives a spline emitter,
        // while "line" is unknown and gives a basic one with a warning. A missing attribute gives
        // a basic one silently.
        const wchar_t first = typeText.empty() ? L'\0' : typeText[0];
        if (first == L'L')
            type = LineEmitterType;
        else if (first == L'S')
            type = SplineEmitterType;
        else if (first != L'B')
            KVR_LOG_WARNING(
                L"ParticleEffect->LoadEmmiter(), Unknown EmitterType \"%s\" in %s: a basic emitter is made",
                typeText.c_str(), m_folder.c_str());
    }
    int count = kvrxml::AttrInt(element, "ParticlesCount", 1000);
    long long used = 0;
    for (CEmitterCore* e : m_emitters) used += std::max(0, e->ParticlesCount());
    // The room is the smaller of the limit per emitter and what the effect has left, never below
    // 0. If those limits were 1000 and 2500 with 2000 already used, room would be 500 and a
    // requested 800 would be cut to 500. The sum is kept in long long so that many large counts
    // can't overflow it.
    const int room =
        static_cast<int>(std::max(0LL, std::min<long long>(kMaxParticlesCount, kMaxEffectParticles - used)));
    if (count < 0 || count > room) {
        const int allowed = count < 0 ? 0 : room;
        KVR_LOG_WARNING(L"ParticleEffect->LoadEmmiter(), ParticlesCount %d in %s is out of range, %d is used",
                        count, m_folder.c_str(), allowed);
        count = allowed;
    }

    CEmitterCore* emitter = GetEmitterInstance(type, count);
    if (!emitter) return 0;
    emitter->SetEffectFolder(m_folder);
    // Until AddEmitter is called the emitter belongs to this method, so a failed read must delete
    // it here. Afterwards the effect's destructor does so.
    if (!emitter->LoadContent(element, flags)) {
        delete emitter;
        return 0;
    }
    AddEmitter(emitter);

    TiXmlElement* modifiers = kvrxml::FirstChildElementUpper(element, "Modifiers");
    if (!modifiers) return 1;
    // A modifier that can't be made is skipped and doesn't fail the emitter.
    for (TiXmlElement* m = kvrxml::IterateChildrenElementUpper(modifiers, "Modifier", nullptr); m;
         m = kvrxml::IterateChildrenElementUpper(modifiers, "Modifier", m))
        if (CModifier* modifier = LoadModifier(m)) emitter->Modifiers().Add(modifier);
    return 1;
}

// Returns a new modifier that the caller must take over, or null after a warning. A missing or
// unknown type gives a negative kind; the rectangle constraint is a known kind but is turned away
// before the factory is asked.
CModifier* CEffectCore::LoadModifier(TiXmlElement* element) {
    const TiXmlAttribute* attr = kvrxml::FindAttributeUpper(element, "ModifierType");
    const int kind = attr ? ModifierTypeFromName(attr->Value()) : -1;
    CModifier* modifier = nullptr;
    if (kind >= 0 && kind != RectangleConstraintModifierType)
        modifier = GetModifierInstance(static_cast<ModifierTypes>(kind));
    if (!modifier) {
        const std::wstring text = attr ? kvrcore::Utf8ToWide(attr->Value()) : std::wstring();
        KVR_LOG_WARNING(L"ParticleEffect->LoadModifier(), No modifier of ModifierType \"%s\" in %s: skipped",
                        text.c_str(), m_folder.c_str());
        return nullptr;
    }
    modifier->LoadContent(element);
    return modifier;
}

CEmitterCore* CEffectCore::GetEmitterInstance(EmitterTypes type, int count) {
    // The range test relies on the basic type being the lowest enumerator and the spline type the
    // highest.
    if (type < BasicEmitterType || type > SplineEmitterType) return nullptr;
    return new CEmitterCore(GetGameCore(), count, type);
}

CModifier* CEffectCore::GetModifierInstance(ModifierTypes kind) {
    return CreateModifier(kind);
}

// The emitters are loaded before PreWarm, because it already runs Update on them.
int CEffectCore::Load(unsigned long flags) {
    for (CEmitterCore* e : m_emitters) e->Load(flags);
    PreWarm();
    return 1;
}

int CEffectCore::PreWarm() {
    float maxLife = 0.0f;
    for (CEmitterCore* e : m_emitters) {
        const float life = e->GetMaxLifeParticle();
        if (life > maxLife) maxLife = life;
    }
    // Only an infinity effect with a positive particle life is pre-warmed; it then starts with its
    // particles already under way.
    if (!m_infinity || !(maxLife > 0.0f)) return 0;
    float t = std::min(maxLife, 10.0f);
    int steps = 0;
    // A longest life of 0.25 s leaves about 0.15, 0.05 and -0.05, which makes three steps. The
    // effect's clock advances with them, so it doesn't stand at 0 after pre-warming.
    do {
        Update(0.1f);
        ++steps;
        t = static_cast<float>(static_cast<double>(t) - static_cast<double>(0.1f));
    } while (t > 0.0f);
    return steps;
}

int CEffectCore::UnLoad(unsigned long flags) {
    for (CEmitterCore* e : m_emitters) e->UnLoad(flags);
    return 1;
}

long CEffectCore::Update(float dt) {
    if (m_workEnd) return 1;
    m_elapsed += dt;
    // Without emitters the clock runs on but the effect never counts as ended.
    if (m_emitters.empty()) return 0;
    bool allEnded = true;
    const kvrmath::Vec3<float> position = GetEffectPosition();
    // The owner's state goes in before the emitter's own Update, so that the step works with
    // current values.
    for (CEmitterCore* e : m_emitters) {
        e->SetOwnerEnabled(m_enabled);
        e->SetAlpha(m_alpha);
        e->SetOwnerPosition(position);
        e->SetTime(m_elapsed);
        e->Update(dt);
        // An emitter that has finished its work still keeps the effect going while it has live
        // particles.
        if (!(e->GetIsWorkEnd() && e->LiveParticles().empty())) allEnded = false;
    }
    // The call that finds the end still returns 0; the next one returns 1.
    m_workEnd = allEnded;
    return 0;
}

void CEffectCore::AddEmitter(CEmitterCore* emitter) {
    if (emitter) emitter->SetCamera(m_camera);
    CEmitterList::AddEmitter(emitter);
}

void CEffectCore::SetCamera(kvrgame::CCamera* camera) {
    m_camera = camera;
    for (CEmitterCore* e : m_emitters) e->SetCamera(camera);
}

void CEffectCore::Stop(int mode) {
    // Mode 0 clears but spares an infinity effect, 1 clears and forces, 2 does neither, 3 forces
    // without clearing. Any other mode acts like 0.
    const bool forced = mode == 1 || mode == 3;
    const bool clear = mode != 2 && mode != 3;
    if (m_infinity && !forced) return;
    for (CEmitterCore* e : m_emitters) e->Stop(clear ? 1 : 0);
}

void CEffectCore::Start(int clear) {
    m_elapsed = 0.0f;
    m_enabled = true;
    // With the end flag still set, Update would return at once and the restarted emitters would
    // stand still.
    m_workEnd = false;
    for (CEmitterCore* e : m_emitters) e->Start(clear);
}

void CEffectCore::Clear() {
    m_elapsed = 0.0f;
    m_workEnd = false;
    for (CEmitterCore* e : m_emitters) e->Clear();
}

// Clone builds its copy through this virtual method, so a derived class can supply its own type.
CEffectCore* CEffectCore::NewEffect() const {
    return new CEffectCore(GetGameCore());
}

CEffectCore* CEffectCore::Clone() {
    CEffectCore* copy = NewEffect();
    copy->m_enabled = m_enabled;
    copy->m_folder = m_folder;
    copy->m_effectName = m_effectName;
    copy->m_author = m_author;
    copy->m_description = m_description;
    copy->m_elapsed = m_elapsed;
    // Each emitter is cloned rather than shared, since both effects delete their own. AddEmitter
    // hands the copies the new effect's camera, still null here, so SetCamera has to follow this
    // loop.
    for (CEmitterCore* e : m_emitters) copy->AddEmitter(e->Clone());
    copy->SetAlpha(GetAlpha());
    copy->SetStartMatrix(m_startMatrix);
    copy->SetCamera(m_camera);
    return copy;
}

void CEffectCore::SetEffectPosition(const kvrmath::Vec3<float>& p) {
    // The old position must be read before the new one is stored, or the difference would be zero.
    // Moving from x = 5 to x = 8 passes -3 to the emitters.
    const kvrmath::Vec3<float> old = GetEffectPosition();
    const kvrmath::Vec3<float> d{old.x - p.x, old.y - p.y, old.z - p.z};
    StoreEffectPosition(p);
    for (CEmitterCore* e : m_emitters) e->AddPosition3DParticle(d);
}

void CEffectCore::SetEffectPositionX(float x) {
    kvrmath::Vec3<float> p = GetEffectPosition();
    const float d = p.x - x;
    p.x = x;
    StoreEffectPosition(p);
    for (CEmitterCore* e : m_emitters) e->AddPositionX3DParticle(d);
}

void CEffectCore::SetEffectPositionY(float y) {
    kvrmath::Vec3<float> p = GetEffectPosition();
    const float d = p.y - y;
    p.y = y;
    StoreEffectPosition(p);
    for (CEmitterCore* e : m_emitters) e->AddPositionY3DParticle(d);
}

void CEffectCore::SetEffectPositionZ(float z) {
    // The whole position is read and written back so that x and y survive; only the z difference
    // goes to the emitters.
    kvrmath::Vec3<float> p = GetEffectPosition();
    const float d = p.z - z;
    p.z = z;
    StoreEffectPosition(p);
    for (CEmitterCore* e : m_emitters) e->AddPositionZ3DParticle(d);
}

} // namespace Sparkwork
