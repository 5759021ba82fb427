#pragma once
// Named descriptions of the engine's particle emitters, read from "Data\Particles\Emiters.xml" at start
// (format: docs/formats.md, "Engine particle emitters"). Emitter records and PARTICLE objects name them.
#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace kvrgame {

// One emitter description. Colours are ARGB; the particle's colour (alpha included) glides from
// ColorStart to ColorEnd over its life, after a fade-in over the first FadeIn part of it.
struct SParticleEmiterInfo {
    std::wstring Name;
    std::wstring Texture;
    std::wstring Render;    // render-setting name (empty: plain alpha blending)
    float Rate = 10.0f;     // particles per second while on
    int Burst = 0;          // particles at once when switched on
    int MaxParticles = 100; // live particles of one emitter
    float LifeMin = 1.0f, LifeMax = 1.0f;
    float SizeStart = 16.0f, SizeEnd = 16.0f;
    uint32_t ColorStart = 0xFFFFFFFF, ColorEnd = 0xFFFFFFFF;
    float FadeIn = 0.0f; // 0..1 part of the life
    float VelX = 0, VelY = 0, VelZ = 0;
    float Spread = 0.0f;   // random speed added in the x/z plane
    float Gravity = 0.0f;  // acceleration along z (negative: down the screen)
    float Duration = 0.0f; // seconds of emission after switching on; 0 for ever
    float Spin = 0.0f;     // radians per second

    static constexpr int kMaxParticlesLimit = 100000;
    static constexpr float kMaxRate = 100000.0f;
};

// Reads the attributes of an emitter element into info (attributes absent keep info's values). Values out of
// range are brought into range. Unknown attributes (any not in `extra`, a null-terminated list) are logged
// as warnings naming `where`.
void ReadEmiterInfo(const TiXmlElement* element, SParticleEmiterInfo& info, const char* const* extra,
                    const wchar_t* where);

class CParticleEmiterStateManager {
public:
    CParticleEmiterStateManager() = default;

    // Loads a file of descriptions (adding to those already loaded; a name already known keeps its first
    // description). 1 on success, 0 when the file cannot be read or has no <Emiters> root (logged).
    int Load(const wchar_t* file);
    // The same from text in memory (fileName only names the source in messages).
    int LoadFromText(const std::string& utf8, const wchar_t* fileName);
    void Release() { m_infos.clear(); }

    // Exact name first, then the first match ignoring case; null when unknown.
    const SParticleEmiterInfo* Find(const std::wstring& name) const;
    int GetCount() const { return static_cast<int>(m_infos.size()); }

    static constexpr int kMaxDescriptions = 4096;

private:
    int LoadRoot(const TiXmlElement* root, const wchar_t* file);

    std::vector<SParticleEmiterInfo> m_infos;
};

} // namespace kvrgame
