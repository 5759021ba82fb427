#pragma once
// Model animations by name, read from animation description files ("Data\Animation\...", format:
// docs/formats.md, "Model animations"). An animation moves models of one model file: each track takes one
// model (or the whole file) through keys of position, turn about y, scale and alpha.
#include <string>
#include <vector>

#include "KVRCore/KVRMath.h"

class TiXmlElement;

namespace kvrgame {

struct SModelAnimationKey {
    float Time = 0;
    kvrmath::Vec3<float> Position{0, 0, 0};
    float AngleY = 0;
    kvrmath::Vec3<float> Scale{1, 1, 1};
    float Alpha = 1;
};

struct SModelAnimationTrack {
    std::wstring Model;                   // empty: every model of the file
    std::vector<SModelAnimationKey> Keys; // times ascending; empty: the model at rest
};

struct SModelAnimationInfo {
    std::wstring Name;
    std::wstring File;
    float Length = 0;
    std::vector<SModelAnimationTrack> Tracks;
};

// A pose of a track at a time (keys interpolated linearly, held before the first and after the last).
SModelAnimationKey SampleTrack(const SModelAnimationTrack& track, float time);
// Scale * turn about y * translation.
kvrmath::Mat4<float> PoseMatrix(const SModelAnimationKey& pose);

class CModelAnimationManager {
public:
    CModelAnimationManager() = default;

    // Loads a description file; loading the same file again does nothing and succeeds. 1, or 0 (logged)
    // when the file cannot be read, has no <ModelAnimations> root or holds a bad animation.
    int LoadFile(const wchar_t* file);
    int LoadFromText(const std::string& utf8, const wchar_t* fileName);
    void Release();

    // Exact name first, then the first match ignoring case; null when unknown.
    const SModelAnimationInfo* Find(const std::wstring& name) const;
    int GetCount() const { return static_cast<int>(m_infos.size()); }
    const SModelAnimationInfo* Get(int i) const {
        return i >= 0 && i < GetCount() ? &m_infos[static_cast<size_t>(i)] : nullptr;
    }

    static constexpr int kMaxAnimations = 4096;
    static constexpr int kMaxTracks = 256;
    static constexpr int kMaxKeys = 65536;

private:
    int LoadRoot(const TiXmlElement* root, const wchar_t* file);

    std::vector<SModelAnimationInfo> m_infos;
    std::vector<std::wstring> m_files;
};

} // namespace kvrgame
