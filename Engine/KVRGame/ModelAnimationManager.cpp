/*
 * Reads animation descriptions from XML and turns a track and a time into a pose. Both load paths
 * end in LoadRoot, which parses a whole document into a local list and only then merges it into
 * m_infos, the list that Find searches. LoadFile also keeps normalized paths in m_files so that a
 * file is read once. SampleTrack and PoseMatrix use no manager state: the first relies on the key
 * order that LoadRoot checks, and the second turns its result into a matrix.
 */
#include "KVRGame/ModelAnimationManager.h"

#include <cmath>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {

// Needed besides the range checks in LoadRoot because comparisons with NaN are false, so a NaN
// time would pass them.
bool FiniteKey(const SModelAnimationKey& k) {
    return std::isfinite(k.Time) && std::isfinite(k.Position.x) && std::isfinite(k.Position.y) &&
           std::isfinite(k.Position.z) && std::isfinite(k.AngleY) && std::isfinite(k.Scale.x) &&
           std::isfinite(k.Scale.y) && std::isfinite(k.Scale.z) && std::isfinite(k.Alpha);
}

// Gives one spelling to paths that differ in slashes or case: "Data/A.xml" and "data\a.xml" become
// the same key. Null gives an empty key.
std::wstring NormalPath(const wchar_t* file) {
    std::wstring s = file ? file : L"";
    for (wchar_t& c : s) c = c == L'/' ? L'\\' : kvrcore::FoldCase(c);
    return s;
}

} // namespace

SModelAnimationKey SampleTrack(const SModelAnimationTrack& track, float time) {
    const std::vector<SModelAnimationKey>& keys = track.Keys;
    if (keys.empty()) return SModelAnimationKey{};
    if (time <= keys.front().Time) return keys.front();
    // Stops at the last key not later than time. With keys at 0, 1, 1 and 2, time 1 stops at the
    // third, so two keys with equal times make a jump.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].Time <= time) ++i;
    if (i + 1 >= keys.size()) return keys.back();
    const SModelAnimationKey& a = keys[i];
    const SModelAnimationKey& b = keys[i + 1];
    float span = b.Time - a.Time;
    // Here a.Time <= time < b.Time, so span is positive. Keys at 1 and 3 sampled at 1.5 give f =
    // 0.25, and X going from 10 to 30 gives 15.
    float f = span > 0 ? (time - a.Time) / span : 1.0f;
    SModelAnimationKey r;
    r.Time = time;
    r.Position = a.Position + (b.Position - a.Position) * f;
    // The angle runs through the numbers between the keys and is not wrapped to the shorter way,
    // so a track can make more than one full turn.
    r.AngleY = a.AngleY + (b.AngleY - a.AngleY) * f;
    r.Scale = a.Scale + (b.Scale - a.Scale) * f;
    r.Alpha = a.Alpha + (b.Alpha - a.Alpha) * f;
    return r;
}

kvrmath::Mat4<float> PoseMatrix(const SModelAnimationKey& p) {
    using M = kvrmath::Mat4<float>;
    return M::Scaling(p.Scale.x, p.Scale.y, p.Scale.z) * M::RotationY(p.AngleY) *
           M::Translation(p.Position.x, p.Position.y, p.Position.z);
}

// Both lists must go together: a path left in m_files would make LoadFile succeed without reading
// its animations back. Pointers got from Find or Get are invalid afterwards.
void CModelAnimationManager::Release() {
    m_infos.clear();
    m_files.clear();
}

int CModelAnimationManager::LoadFile(const wchar_t* file) {
    std::wstring key = NormalPath(file);
    for (const std::wstring& f : m_files)
        if (f == key) return 1;
    TiXmlDocument doc;
    if (!file || !kvrxml::LoadDocument(doc, file)) {
        KVR_LOG_ERROR(L"Load file xml %s for model animations.", file ? file : L"");
        return 0;
    }
    int r = LoadRoot(doc.RootElement(), file);
    // Recorded only after success, so a file that failed is read again on the next call.
    if (r) m_files.push_back(key);
    return r;
}

// The name serves only for log messages and is not entered in m_files. Loading the same text twice
// parses it twice, but names already known are dropped in the merge.
int CModelAnimationManager::LoadFromText(const std::string& utf8, const wchar_t* fileName) {
    TiXmlDocument doc;
    if (!kvrxml::ParseDocument(doc, utf8)) {
        KVR_LOG_ERROR(L"Load file xml %s for model animations.", fileName ? fileName : L"");
        return 0;
    }
    return LoadRoot(doc.RootElement(), fileName);
}

int CModelAnimationManager::LoadRoot(const TiXmlElement* root, const wchar_t* file) {
    const wchar_t* where = file ? file : L"";
    if (!root || !kvrxml::TagIs(root, "ModelAnimations")) {
        KVR_LOG_ERROR(L"No find teg <ModelAnimations> in %s", where);
        return 0;
    }
    // Collected here first, so a bad key, track or animation returns 0 before m_infos is touched.
    std::vector<SModelAnimationInfo> loaded;
    for (const TiXmlElement* ae = kvrxml::IterateChildrenElementUpper(root, "Animation", nullptr); ae;
         ae = kvrxml::IterateChildrenElementUpper(root, "Animation", ae)) {
        SModelAnimationInfo info;
        info.Name = kvrxml::AttrW(ae, "Name");
        info.File = kvrxml::AttrW(ae, "File");
        if (info.Name.empty() || info.File.empty()) {
            KVR_LOG_ERROR(L"Animation without Name or File in %s", where);
            return 0;
        }
        float maxTime = 0;
        for (const TiXmlElement* te = kvrxml::IterateChildrenElementUpper(ae, "Track", nullptr); te;
             te = kvrxml::IterateChildrenElementUpper(ae, "Track", te)) {
            if (static_cast<int>(info.Tracks.size()) >= kMaxTracks) {
                KVR_LOG_ERROR(L"Too many tracks in animation %s", info.Name.c_str());
                return 0;
            }
            SModelAnimationTrack track;
            track.Model = kvrxml::AttrW(te, "Model");
            for (const TiXmlElement* ke = kvrxml::IterateChildrenElementUpper(te, "Key", nullptr); ke;
                 ke = kvrxml::IterateChildrenElementUpper(te, "Key", ke)) {
                if (static_cast<int>(track.Keys.size()) >= kMaxKeys) {
                    KVR_LOG_ERROR(L"Too many keys in animation %s", info.Name.c_str());
                    return 0;
                }
                SModelAnimationKey k;
                k.Time = kvrxml::AttrFloat(ke, "T", 0);
                k.Position = {kvrxml::AttrFloat(ke, "X", 0), kvrxml::AttrFloat(ke, "Y", 0),
                              kvrxml::AttrFloat(ke, "Z", 0)};
                k.AngleY = kvrxml::AttrFloat(ke, "AngleY", 0);
                // Scale is the default for the axes that are not given: Scale 2 with SY 1 gives
                // (2, 1, 2).
                float s = kvrxml::AttrFloat(ke, "Scale", 1);
                k.Scale = {kvrxml::AttrFloat(ke, "SX", s), kvrxml::AttrFloat(ke, "SY", s),
                           kvrxml::AttrFloat(ke, "SZ", s)};
                k.Alpha = kvrxml::AttrFloat(ke, "Alpha", 1);
                // Equal times are accepted, earlier ones are not, as the search in SampleTrack
                // needs ascending keys.
                if (!FiniteKey(k) || k.Time < 0 || (!track.Keys.empty() && k.Time < track.Keys.back().Time)) {
                    KVR_LOG_ERROR(L"Bad key in animation %s", info.Name.c_str());
                    return 0;
                }
                if (k.Time > maxTime) maxTime = k.Time;
                track.Keys.push_back(k);
            }
            info.Tracks.push_back(std::move(track));
        }
        if (info.Tracks.empty()) {
            KVR_LOG_ERROR(L"No tracks in animation %s", info.Name.c_str());
            return 0;
        }
        float length = kvrxml::AttrFloat(ae, "Length", maxTime);
        // A missing, zero, negative or non-finite Length falls back to the latest key time over
        // all tracks: keys up to 2.0 give 2.0. It stays 0 when no track has a key later than 0.
        info.Length = std::isfinite(length) && length > 0 ? length : maxTime;
        loaded.push_back(std::move(info));
    }
    for (SModelAnimationInfo& info : loaded) {
        bool known = false;
        // Compares exactly, so "Walk" and "walk" are both kept. As m_infos grows in this loop, a
        // repeated name within one document is dropped too.
        for (const SModelAnimationInfo& i : m_infos)
            if (i.Name == info.Name) known = true;
        if (known) continue; // the first description of a name stays
        if (static_cast<int>(m_infos.size()) >= kMaxAnimations) {
            KVR_LOG_ERROR(L"Too many model animations (%s)", where);
            return 0;
        }
        m_infos.push_back(std::move(info));
    }
    return 1;
}

// Two passes, so that an exact match late in the list wins over an earlier one differing in case.
// The pointer goes into m_infos and may become invalid when a later load adds animations.
const SModelAnimationInfo* CModelAnimationManager::Find(const std::wstring& name) const {
    if (name.empty()) return nullptr;
    for (const SModelAnimationInfo& i : m_infos)
        if (i.Name == name) return &i;
    for (const SModelAnimationInfo& i : m_infos)
        if (kvrcore::EqualsNoCase(i.Name, name)) return &i;
    return nullptr;
}

} // namespace kvrgame
