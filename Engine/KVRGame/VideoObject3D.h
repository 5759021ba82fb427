#pragma once
// A video clip drawn as a geometry object: a quad of width x height layout units in the x-z plane (facing
// the camera above, top of the picture towards +z), centred on the object's position and placed like every
// geometry object (position, direction, up, scale, location and world matrices).
//
// The clip is created through the core's video player, which also advances it (CVideoPlayer::Update once per
// active frame, frozen while the window is inactive); the object adds picture and sound fades, pause and end
// detection. The texture is refilled from the clip's picture (B, G, R, A from the scaler: the texture's
// order, rows copied as they are) only when the picture changes. The player owns the clip, so it must outlive the
// object (Release gives the clip back to it).
//
// Drawn while playing, while fading out and after a once-played clip has ended (its last picture stays);
// nothing is drawn before the first Play or after a Stop has completed.
#include <cstdint>
#include <string>

#include "KVRCore/Texture.h"
#include "KVRGame/BaseGeometryObject.h"

namespace kvrvideo {
class CVideoClip;
class CVideoPlayer;
} // namespace kvrvideo

namespace kvrgame {

class CVideoObject3D : public CBaseGeometryObject {
public:
    // Largest side of the quad, in layout units.
    static constexpr int kMaxSize = 65536;

    enum EState { STATE_IDLE = 0, STATE_PLAYING, STATE_STOPPING, STATE_ENDED };

    explicit CVideoObject3D(CGameCore* core, int reserved = 0);
    ~CVideoObject3D() override;

    // Opens `file` through the core's video player for a quad of width x height layout units; `name`
    // (optional) becomes the object's name. Replaces a clip made before. 0 on success, negative on failure
    // (logged): bad size, no file, no video player, or a clip that cannot be opened or decoded.
    int CreateClip(int width, int height, const wchar_t* name, const wchar_t* file,
                   const void* reserved = nullptr);
    bool HasClip() const { return m_clip != nullptr; }

    // Starts from the beginning, once or looping, fading the picture and the clip sound in over `fade`
    // seconds (0: at once).
    void Play(float fade);
    void PlayLoop(float fade);
    // Fades picture and sound out over `fade` seconds, then stops and rewinds (0: at once). Takes a double
    // so that Stop(0.0) and Stop(1.0) choose it over the base Stop(int).
    void Stop(double fade);
    // Stops at once.
    void Stop(int mode) override;
    // Holds the clip (picture, sound and fades) until UnPause.
    void Pause();
    void UnPause();
    bool IsPaused() const { return m_paused; }

    // Volume of the clip's sound (0..1), multiplied by the fade.
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }

    // Playing or fading out.
    bool IsPlaying() const { return m_state == STATE_PLAYING || m_state == STATE_STOPPING; }
    // A once-played clip has shown its last picture for its full time.
    bool IsEnd() const { return m_state == STATE_ENDED; }
    bool IsLooping() const { return m_loop; }
    EState GetState() const { return m_state; }
    // Current fade level (0..1) of picture and sound.
    float GetFade() const { return m_fade; }

    // Advances fades and notices the clip's end; the clip clock itself runs on the video player.
    long Update(float dt, CMouseCursor* cursor) override;
    // Draws the quad with the current picture, alpha x fade, filtered unless render-2D is set.
    long Render() override;
    // Scene object "VIDEO_OBJ": reads the Properties element (attributes in docs/formats.md). Negative on
    // failure (logged).
    long Load(TiXmlElement* properties, const wchar_t* file, unsigned long flags) override;
    using CBaseGeometryObject::Load;
    // The texture is recreated and refilled at the next Render.
    int UnLoad(unsigned long flags) override;
    // Deletes the clip and the texture.
    long Release(int flags) override;

    kvrcore::SAABBox GetAABBox(int mode) override;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::wstring& GetFile() const { return m_file; }
    kvrvideo::CVideoClip* GetClip() const { return m_clip; }
    const kvrcore::CTexture& GetTexture() const { return m_texture; }
    // How often the texture was refilled from the clip (one per new picture drawn).
    unsigned GetTextureUpdateCount() const { return m_textureUpdates; }

private:
    void Start(bool loop, float fade);
    void ApplyVolume();
    bool RefreshTexture();
    bool PlayerFrozen() const;

    kvrvideo::CVideoPlayer* m_player = nullptr; // the player that owns m_clip
    kvrvideo::CVideoClip* m_clip = nullptr;
    kvrcore::CTexture m_texture;
    uint64_t m_textureSerial = 0;
    unsigned m_textureUpdates = 0;
    std::wstring m_file;
    int m_width = 0;
    int m_height = 0;
    // Centre of the quad in the object's own space (a scene model's box may sit off its origin).
    Vec3f m_centre{0, 0, 0};

    EState m_state = STATE_IDLE;
    bool m_loop = false;
    bool m_paused = false;
    float m_volume = 1.0f;
    float m_fade = 0.0f;
    float m_fadeSpeed = 0.0f; // per second, signed
};

} // namespace kvrgame
