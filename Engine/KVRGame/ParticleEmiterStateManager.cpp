/*
 * Reads named emitter descriptions from XML and answers lookups by name. Both loading entry points
 * parse into a TinyXML document and hand its root to LoadRoot, which fills a fresh description for
 * each named emitter element through ReadEmiterInfo and appends it to m_infos. ReadEmiterInfo
 * stands outside the class, so a particle object can also use it to lay its own attributes over a
 * copy of a description. Find works on whatever has been loaded so far, and its result points
 * straight into m_infos.
 */
#include "KVRGame/ParticleEmiterStateManager.h"

#include <cmath>
#include <cstring>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {

// Must stay in step with the attributes ReadEmiterInfo reads: a name missing here would still be
// applied but logged as unknown. The closing nullptr is what stops InList.
const char* const kInfoAttributes[] = {
    "Name",    "Texture",   "Render",  "Rate",       "Burst",    "MaxParticles", "LifeMin",
    "LifeMax", "SizeStart", "SizeEnd", "ColorStart", "ColorEnd", "FadeIn",       "VelX",
    "VelY",    "VelZ",      "Spread",  "Gravity",    "Duration", "Spin",         nullptr};

// Ignores case. A null list matches nothing, which lets callers without extra attributes pass
// nullptr.
bool InList(const char* name, const char* const* list) {
    if (!list) return false;
    for (; *list; ++list)
        if (strcasecmp(name, *list) == 0) return true;
    return false;
}

// The finite test has to come before the clamping, because comparisons with NaN are false and NaN
// would pass both limits. A non-finite value keeps the current one, while a finite value is
// clamped: Rate="-5" becomes 0.
float ReadFloat(const TiXmlElement* e, const char* name, float current, float lo, float hi) {
    if (!kvrxml::HasAttr(e, name)) return current;
    float v = kvrxml::AttrFloat(e, name, current);
    if (!std::isfinite(v)) return current;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

} // namespace

void ReadEmiterInfo(const TiXmlElement* e, SParticleEmiterInfo& info, const char* const* extra,
                    const wchar_t* where) {
    if (!e) return;
    kvrxml::AttrW(e, "Name", info.Name);
    kvrxml::AttrW(e, "Texture", info.Texture);
    kvrxml::AttrW(e, "Render", info.Render);
    const float big = 1.0e6f;
    info.Rate = ReadFloat(e, "Rate", info.Rate, 0.0f, SParticleEmiterInfo::kMaxRate);
    if (kvrxml::HasAttr(e, "Burst")) {
        int b = kvrxml::AttrInt(e, "Burst", info.Burst);
        info.Burst =
            b < 0
                ? 0
                : (b > SParticleEmiterInfo::kMaxParticlesLimit ? SParticleEmiterInfo::kMaxParticlesLimit : b);
    }
    if (kvrxml::HasAttr(e, "MaxParticles")) {
        int m = kvrxml::AttrInt(e, "MaxParticles", info.MaxParticles);
        info.MaxParticles =
            m < 0
                ? 0
                : (m > SParticleEmiterInfo::kMaxParticlesLimit ? SParticleEmiterInfo::kMaxParticlesLimit : m);
    }
    info.LifeMin = ReadFloat(e, "LifeMin", info.LifeMin, 0.0f, 3600.0f);
    info.LifeMax = ReadFloat(e, "LifeMax", info.LifeMax, 0.0f, 3600.0f);
    // Keeps LifeMin <= LifeMax, so the random life picked between them never falls below LifeMin.
    // With LifeMin="3" and LifeMax left at 1, both end up as 3.
    if (info.LifeMax < info.LifeMin) info.LifeMax = info.LifeMin;
    info.SizeStart = ReadFloat(e, "SizeStart", info.SizeStart, 0.0f, 10000.0f);
    info.SizeEnd = ReadFloat(e, "SizeEnd", info.SizeEnd, 0.0f, 10000.0f);
    info.ColorStart = kvrxml::AttrDword(e, "ColorStart", info.ColorStart);
    info.ColorEnd = kvrxml::AttrDword(e, "ColorEnd", info.ColorEnd);
    info.FadeIn = ReadFloat(e, "FadeIn", info.FadeIn, 0.0f, 1.0f);
    info.VelX = ReadFloat(e, "VelX", info.VelX, -big, big);
    info.VelY = ReadFloat(e, "VelY", info.VelY, -big, big);
    info.VelZ = ReadFloat(e, "VelZ", info.VelZ, -big, big);
    info.Spread = ReadFloat(e, "Spread", info.Spread, 0.0f, big);
    info.Gravity = ReadFloat(e, "Gravity", info.Gravity, -big, big);
    info.Duration = ReadFloat(e, "Duration", info.Duration, 0.0f, 1.0e7f);
    info.Spin = ReadFloat(e, "Spin", info.Spin, -1000.0f, 1000.0f);

    // An unknown attribute only produces a warning; the values read above stay in force.
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        if (InList(a->Name(), kInfoAttributes) || InList(a->Name(), extra)) continue;
        KVR_LOG_WARNING(L"Unknown attribute %s of emiter %s", kvrcore::Utf8ToWide(a->Name()).c_str(),
                        where ? where : L"");
    }
}

int CParticleEmiterStateManager::Load(const wchar_t* file) {
    TiXmlDocument doc;
    if (!file || !kvrxml::LoadDocument(doc, file)) {
        KVR_LOG_ERROR(L"Load file xml %s for particle emiters.", file ? file : L"");
        return 0;
    }
    return LoadRoot(doc.RootElement(), file);
}

int CParticleEmiterStateManager::LoadFromText(const std::string& utf8, const wchar_t* fileName) {
    TiXmlDocument doc;
    if (!kvrxml::ParseDocument(doc, utf8)) {
        KVR_LOG_ERROR(L"Load file xml %s for particle emiters.", fileName ? fileName : L"");
        return 0;
    }
    return LoadRoot(doc.RootElement(), fileName);
}

// Fails only on a missing or wrong root. Unnamed and repeated emitters are skipped with a warning,
// so 1 can be returned even when nothing was added.
int CParticleEmiterStateManager::LoadRoot(const TiXmlElement* root, const wchar_t* file) {
    if (!root || !kvrxml::TagIs(root, "Emiters")) {
        KVR_LOG_ERROR(L"No find teg <Emiters> in %s", file ? file : L"");
        return 0;
    }
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Emiter", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Emiter", e)) {
        SParticleEmiterInfo info;
        std::wstring name = kvrxml::AttrW(e, "Name");
        if (name.empty()) {
            KVR_LOG_WARNING(L"Emiter without name in %s", file ? file : L"");
            continue;
        }
        ReadEmiterInfo(e, info, nullptr, name.c_str());
        bool known = false;
        // This comparison is case-sensitive, so "Fire" and "fire" are kept as two descriptions;
        // Find relies on its exact pass to tell them apart.
        for (const SParticleEmiterInfo& i : m_infos)
            if (i.Name == name) known = true;
        if (known) {
            KVR_LOG_WARNING(L"Emiter %s defined twice in %s", name.c_str(), file ? file : L"");
            continue;
        }
        if (static_cast<int>(m_infos.size()) >= kMaxDescriptions) {
            KVR_LOG_WARNING(L"Too many emiters in %s", file ? file : L"");
            break;
        }
        m_infos.push_back(std::move(info));
    }
    return 1;
}

// The exact pass runs over the whole list before case is ignored, so an earlier "fire" cannot hide
// a later "Fire". The pointer refers to an element of m_infos and may dangle after another load or
// Release, so copy the description if it has to last.
const SParticleEmiterInfo* CParticleEmiterStateManager::Find(const std::wstring& name) const {
    if (name.empty()) return nullptr;
    for (const SParticleEmiterInfo& i : m_infos)
        if (i.Name == name) return &i;
    for (const SParticleEmiterInfo& i : m_infos)
        if (kvrcore::EqualsNoCase(i.Name, name)) return &i;
    return nullptr;
}

} // namespace kvrgame
