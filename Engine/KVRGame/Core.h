#pragma once
// The low-level core that the game core hands to the video player: it carries the low-level sound system.
namespace kvrsound {
class CSoundSystem;
}

namespace kvrcore {

class CCore {
public:
    CCore() = default;
    kvrsound::CSoundSystem* GetSound() const { return m_sound; }
    void SetSound(kvrsound::CSoundSystem* sound) { m_sound = sound; }

private:
    kvrsound::CSoundSystem* m_sound = nullptr;
};

} // namespace kvrcore
