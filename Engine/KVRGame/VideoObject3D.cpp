/*
 * Plays a video clip on a flat quad and ties its picture, sound and fade together. Load reads the
 * scene attributes and hands over to CreateClip, which gets the clip from the player and makes a
 * texture of the clip's own size. Start, Stop and Update move m_state and m_fade, and ApplyVolume
 * passes the fade on to the sound while Render uses it as alpha. Render calls RefreshTexture
 * first, so a picture is copied only when it is about to be drawn. Release returns the object to
 * its empty state and comes first in CreateClip, so anything set before that call and cleared by
 * Release is lost.
 */
#include "KVRGame/VideoObject3D.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "KVRCore/RenderSystem.h"
#include "KVRCore/Text.h"
#include "KVRGame/EngineSetings.h"
#include "KVRGame/GameCore.h"
#include "KVRVideoPlayer/VideoClip.h"
#include "KVRVideoPlayer/VideoPlayer.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {

// Texture x vertex colour (white with the draw alpha), alpha blended, unlit; filtering from the texture
// unless the render system's 2D mode forces it off.
int VideoSetingID(kvrcore::CRenderSystem* render) {
    // The seting is looked up by name first, so it is added once and later draws reuse its ID.
    // Without a manager the result is -1, which makes Render return -1.
    kvrcore::CRenderSetingsManager* manager = render->GetRenderSetingsManager();
    if (!manager) return -1;
    const wchar_t* name = L"KVRGAME_VIDEO";
    int id = manager->GetRenderSetingID(name);
    if (id >= 0) return id;
    kvrcore::SRenderSeting s;
    s.Name = name;
    s.UseMaterial = false;
    s.Lighting = 0;
    s.Filter = -1;
    return manager->AddRenderSeting(s);
}

// Must be kept in step with the attributes Load reads: one that is read there but not listed here
// still works, yet logs a warning.
const char* const kKnownAttributes[] = {"Name",      "File", "Width", "Height", "Loop",  "NameModel",
                                        "FileModel", "X",    "Y",     "Z",      "Volume"};

// Case is ignored, so "width" counts as known just like "Width".
bool KnownAttribute(const char* name) {
    for (const char* k : kKnownAttributes)
        if (kvrcore::EqualsNoCase(kvrcore::Utf8ToWide(k), kvrcore::Utf8ToWide(name))) return true;
    return false;
}

} // namespace

CVideoObject3D::CVideoObject3D(CGameCore* core, int reserved) : CBaseGeometryObject(core, reserved) {}

// Hands the clip back to the player, which is why the player has to be alive at this point.
CVideoObject3D::~CVideoObject3D() {
    Release(0);
}

bool CVideoObject3D::PlayerFrozen() const {
    return m_player && m_player->IsFrozen();
}

// The old clip goes first, so a failed call leaves the object empty instead of keeping the earlier
// clip. The members are filled in only after both clip and texture exist, so no failure leaves a
// half-built object.
int CVideoObject3D::CreateClip(int width, int height, const wchar_t* name, const wchar_t* file, const void*) {
    Release(0);
    if (name) SetName(name);
    const wchar_t* shown = name ? name : L"";
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
        KVR_LOG_ERROR(L"Create video object %s: bad size %dx%d.", shown, width, height);
        return -1;
    }
    if (!file || !*file) {
        KVR_LOG_ERROR(L"Create video object %s: no clip file.", shown);
        return -1;
    }
    kvrvideo::CVideoPlayer* player = m_core ? m_core->GetVideoPlayer() : nullptr;
    if (!player) {
        KVR_LOG_ERROR(L"Create video object %s: no video player.", shown);
        return -1;
    }
    kvrvideo::CVideoClip* clip = player->CreateClip(file);
    if (!clip) {
        // The player has logged the reason in the video log.
        KVR_LOG_ERROR(L"Create video object %s: clip %s cannot be played.", shown, file);
        return -1;
    }
    // The texture has the clip's pixel size, not the quad's: a 640x360 clip on a quad 1024 wide is
    // stretched by the draw.
    if (m_texture.Create(clip->GetWidth(), clip->GetHeight()) < 0) {
        // m_clip is not set yet, so Release would not find this clip; it has to be given back
        // here.
        player->DeleteClip(clip);
        KVR_LOG_ERROR(L"Create video object %s: no texture for clip %s.", shown, file);
        return -1;
    }
    m_texture.SetSmooth(true);
    clip->SetFrameBGRA(true); // the texture's byte order: rows are copied as they are
    m_player = player;
    m_clip = clip;
    m_file = file;
    m_width = width;
    m_height = height;
    // 0 stands for no picture copied yet, as in UnLoad and Release.
    m_textureSerial = 0;
    // Release has set m_fade to 0, so the clip stays mute until Start raises it.
    ApplyVolume();
    return 0;
}

// Shared by Play and PlayLoop. A fade of 2 seconds starts at level 0 with a speed of 0.5 per
// second, which Update adds up. Zero, negative or non-finite fades go straight to level 1.
void CVideoObject3D::Start(bool loop, float fade) {
    if (!m_clip) return;
    m_loop = loop;
    m_paused = false;
    m_clip->Play(loop);
    if (fade > 0.0f && std::isfinite(fade)) {
        m_fade = 0.0f;
        m_fadeSpeed = 1.0f / fade;
    } else {
        m_fade = 1.0f;
        m_fadeSpeed = 0.0f;
    }
    // A clip that reports its end right after Play goes directly to STATE_ENDED.
    m_state = m_clip->IsEnd() ? STATE_ENDED : STATE_PLAYING;
    ApplyVolume();
}

void CVideoObject3D::Play(float fade) {
    Start(false, fade);
}

void CVideoObject3D::PlayLoop(float fade) {
    Start(true, fade);
}

// A fade only sets the direction here and Update finishes the stop: from level 0.6 over 2 seconds
// the speed is -0.3 per second. With nothing visible left to fade (m_fade is 0) the stop happens
// at once. An ended clip can be faded out too, which removes its last picture.
void CVideoObject3D::Stop(double fade) {
    if (!m_clip) return;
    if (m_state == STATE_IDLE) return;
    if (fade > 0.0 && std::isfinite(fade) && m_fade > 0.0f) {
        // From the level reached, down to nothing in `fade` seconds.
        m_state = STATE_STOPPING;
        m_fadeSpeed = -m_fade / static_cast<float>(fade);
        return;
    }
    m_clip->Stop();
    m_state = STATE_IDLE;
    m_paused = false;
    m_fade = 0.0f;
    m_fadeSpeed = 0.0f;
    ApplyVolume();
}

void CVideoObject3D::Stop(int) {
    Stop(0.0);
}

// m_state is left as it is, so Render goes on drawing the held picture and IsPlaying keeps its
// answer. A fade-out in progress waits as well, because Update returns early.
void CVideoObject3D::Pause() {
    if (!m_clip) return;
    m_paused = true;
    m_clip->Pause();
}

void CVideoObject3D::UnPause() {
    if (!m_clip) return;
    m_paused = false;
    m_clip->Resume();
}

// A NaN or infinite volume becomes full volume; other values are clamped to 0..1.
void CVideoObject3D::SetVolume(float volume) {
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    ApplyVolume();
}

// The clip gets the product of both levels: volume 0.8 at fade 0.5 plays at 0.4. Call it after
// changing either one.
void CVideoObject3D::ApplyVolume() {
    if (m_clip) m_clip->SetVolume(m_volume * m_fade);
}

long CVideoObject3D::Update(float dt, CMouseCursor*) {
    // Fades stand still while the player is frozen, so they stay in step with the clip's picture
    // and sound.
    if (!m_clip || m_state == STATE_IDLE || m_paused || PlayerFrozen()) return 0;
    if (m_fadeSpeed != 0.0f && dt > 0.0f && std::isfinite(dt)) {
        m_fade += m_fadeSpeed * dt;
        if (m_fade >= 1.0f) {
            m_fade = 1.0f;
            m_fadeSpeed = 0.0f;
        } else if (m_fade <= 0.0f) {
            m_fade = 0.0f;
            m_fadeSpeed = 0.0f;
            if (m_state == STATE_STOPPING) {
                // The fade-out has reached 0, so the clip is really stopped now. Stop also sets
                // the state to idle, hence the return before the end check below.
                Stop(0.0);
                return 0;
            }
        }
    }
    // Only STATE_PLAYING can end: a clip that runs out during a fade-out stays in STATE_STOPPING
    // until the fade is done.
    if (m_state == STATE_PLAYING && m_clip->IsEnd()) m_state = STATE_ENDED;
    ApplyVolume();
    return 0;
}

long CVideoObject3D::Render() {
    if (!m_clip || !m_visible || m_state == STATE_IDLE) return 0;
    kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
    if (!render) return 0;
    const float alpha = GetDrawAlpha() * m_fade;
    // Written this way round so that a NaN alpha is rejected too.
    if (!(alpha > 0.0f)) return 0;
    if (!RefreshTexture()) return 0;
    const int seting = VideoSetingID(render);
    const int decl = GetTexturedDeclarationID(render);
    if (seting < 0 || decl < 0) return -1;

    // Alpha goes in the top byte over white: 0.5 gives 128, so the colour is 0x80FFFFFF and the
    // picture keeps its own colours.
    const uint32_t colour = (static_cast<uint32_t>(std::lround(alpha * 255.0f)) << 24) | 0x00FFFFFFu;
    const float x0 = m_centre.x - m_width * 0.5f, x1 = m_centre.x + m_width * 0.5f;
    const float z0 = m_centre.z - m_height * 0.5f, z1 = m_centre.z + m_height * 0.5f;
    const float y = m_centre.y;
    // Top of the picture (v = 0) at +z. Textures repeat, so the edges sample texel centres: filtering must
    // not blend the opposite edge in.
    const float u0 = 0.5f / m_texture.GetWidth(), u1 = 1.0f - u0;
    const float v0 = 0.5f / m_texture.GetHeight(), v1 = 1.0f - v0;
    const STexturedVertex tl{x0, y, z1, colour, u0, v0}, tr{x1, y, z1, colour, u1, v0},
        br{x1, y, z0, colour, u1, v1}, bl{x0, y, z0, colour, u0, v1};
    // Two triangles that share the diagonal from top left to bottom right.
    const STexturedVertex tri[6] = {tl, tr, br, tl, br, bl};

    render->SetTransform(kvrcore::TS_WORLD, m_temp);
    render->SetRender2D(m_render2D);
    render->BindRenderSeting(seting);
    render->BindDeclaration(decl);
    render->BindTexture(0, m_texture);
    const int r = render->DrawPrimitiveUP(kvrcore::PT_TRIANGLELIST, 2, tri, sizeof(STexturedVertex));
    // The texture and the 2D mode are reset even when the draw failed, so they do not carry over
    // into the next object's draw.
    render->BindTexture(0, nullptr);
    render->SetRender2D(0);
    return r < 0 ? r : 0;
}

// False means there is nothing to draw, and Render then skips the quad. True means the texture
// holds the current picture, whether copied now or on an earlier call.
bool CVideoObject3D::RefreshTexture() {
    const uint8_t* bgra = m_clip->GetFrame();
    if (!bgra) return false;
    // UnLoad drops the texture but keeps the clip, so it is made again here at the first draw
    // afterwards.
    if (m_texture.Empty() && m_texture.Create(m_clip->GetWidth(), m_clip->GetHeight()) < 0) return false;
    if (m_clip->GetFrameSerial() == m_textureSerial) return true;
    kvrcore::SLockedRect locked;
    if (m_texture.LockRect(0, locked, nullptr, kvrcore::LOCK_NOSYSLOCK) < 0) return false;
    const int w = m_texture.GetWidth(), h = m_texture.GetHeight();
    const size_t row = static_cast<size_t>(w) * 4;
    // Copied row by row because the locked rows can be further apart than the picture's: a width
    // of 640 needs 2560 bytes, while Pitch may be larger.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    bgra + static_cast<size_t>(y) * row, row);
    m_texture.UnlockRect(0);
    // Stored only after the copy, so a failed lock is tried again at the next Render.
    m_textureSerial = m_clip->GetFrameSerial();
    ++m_textureUpdates;
    return true;
}

// The order matters: model placement, then X, Y and Z, then the size, then CreateClip, and last
// the values CreateClip would reset. Unknown attributes only warn.
long CVideoObject3D::Load(TiXmlElement* properties, const wchar_t* file, unsigned long) {
    if (!properties) {
        KVR_LOG_ERROR(L"Video object %s: no properties.", m_name.c_str());
        return E_FAIL;
    }
    for (const TiXmlAttribute* a = properties->FirstAttribute(); a; a = a->Next())
        if (!KnownAttribute(a->Name()))
            KVR_LOG_WARNING(L"Video object %s: unknown attribute %s.", m_name.c_str(),
                            kvrcore::Utf8ToWide(a->Name()).c_str());

    std::wstring clipFile;
    if (!kvrxml::AttrW(properties, "File", clipFile) || clipFile.empty()) {
        KVR_LOG_ERROR(L"Video object %s: no File.", m_name.c_str());
        return E_FAIL;
    }
    // A separate copy, since CreateClip sets the object's name from it; without the attribute the
    // current name stays.
    const std::wstring name = kvrxml::AttrW(properties, "Name", std::wstring(m_name));

    // Placement and size from a model of the scene, when named; the attributes below override them.
    float width = 0.0f, height = 0.0f;
    Vec3f centre{0, 0, 0};
    std::wstring model;
    if (kvrxml::AttrW(properties, "NameModel", model) && !model.empty()) {
        std::wstring modelFile = kvrxml::AttrW(properties, "FileModel", file ? file : L"");
        kvrcore::CRenderSystem* render = m_core ? m_core->GetRender() : nullptr;
        Mat4f placement;
        kvrcore::SAABBox box;
        if (!render || render->GetMatrixTransform(placement, modelFile.c_str(), model.c_str()) < 0 ||
            render->GetAABBox(box, modelFile.c_str(), model.c_str()) < 0) {
            KVR_LOG_ERROR(L"Video object %s: no model %s in %s.", m_name.c_str(), model.c_str(),
                          modelFile.c_str());
            return E_FAIL;
        }
        m_location = Mat4f::Identity();
        SetPlacementFromMatrix(placement);
        width = box.Max.x - box.Min.x;
        height = box.Max.z - box.Min.z;
        // The quad lies on the top face of the model's box. A box from x = -60 to 140 gives width
        // 200 and centre x = 40.
        centre = {(box.Min.x + box.Max.x) * 0.5f, box.Max.y, (box.Min.z + box.Max.z) * 0.5f};
    }
    // An axis that is not given keeps the position it has, so X alone moves the object along x
    // only.
    if (kvrxml::HasAttr(properties, "X") || kvrxml::HasAttr(properties, "Y") ||
        kvrxml::HasAttr(properties, "Z"))
        SetPosition3D({kvrxml::AttrFloat(properties, "X", m_position.x),
                       kvrxml::AttrFloat(properties, "Y", m_position.y),
                       kvrxml::AttrFloat(properties, "Z", m_position.z)});
    width = kvrxml::AttrFloat(properties, "Width", width);
    height = kvrxml::AttrFloat(properties, "Height", height);

    // Without a height the clip's own aspect decides (after it is open); without a width, 1024.
    const bool autoHeight = !(height > 0.0f);
    if (!(width > 0.0f)) width = 1024.0f;
    const int w = static_cast<int>(std::lround(std::min(width, static_cast<float>(kMaxSize))));
    // Without a height the quad is square for now, just to pass CreateClip's size check.
    const int h =
        autoHeight ? w : static_cast<int>(std::lround(std::min(height, static_cast<float>(kMaxSize))));
    if (CreateClip(std::max(w, 1), std::max(h, 1), name.c_str(), clipFile.c_str()) < 0) return E_FAIL;
    // A quad 1024 wide with a 1920x1080 clip gets height 576.
    if (autoHeight && m_clip->GetWidth() > 0)
        m_height = std::max(1, static_cast<int>(std::lround(static_cast<double>(m_width) *
                                                            m_clip->GetHeight() / m_clip->GetWidth())));
    // Has to follow CreateClip, because the Release inside it sets m_centre to zero.
    m_centre = centre;
    SetVolume(kvrxml::AttrFloat(properties, "Volume", 1.0f));
    // Without Loop the object stays idle, and so undrawn, until Play is called.
    if (kvrxml::AttrInt(properties, "Loop", 0) != 0) PlayLoop(0.0f);
    return 0;
}

// Clip, state and fade are kept, so playback goes on while the texture is gone.
int CVideoObject3D::UnLoad(unsigned long) {
    // The texture keeps no device copy beyond its handle; dropping it frees CPU and device memory alike.
    m_texture.Release();
    m_textureSerial = 0;
    return 1;
}

// Can be called repeatedly, as the clip pointer is null after the first time. Volume and name
// survive, so a clip created later plays at the volume set before.
long CVideoObject3D::Release(int) {
    if (m_clip && m_player) m_player->DeleteClip(m_clip);
    m_clip = nullptr;
    m_player = nullptr;
    m_texture.Release();
    m_textureSerial = 0;
    m_state = STATE_IDLE;
    m_paused = false;
    m_fade = 0.0f;
    m_fadeSpeed = 0.0f;
    m_file.clear();
    m_width = m_height = 0;
    m_centre = {0, 0, 0};
    return 1;
}

// Mode 0 gives the flat box in the object's own space, with equal y at both ends. Other modes
// apply scale and orientation but not the position. Without a clip the box is a default one.
kvrcore::SAABBox CVideoObject3D::GetAABBox(int mode) {
    if (!m_clip) return kvrcore::SAABBox{};
    kvrcore::SAABBox box;
    box.Min = {m_centre.x - m_width * 0.5f, m_centre.y, m_centre.z - m_height * 0.5f};
    box.Max = {m_centre.x + m_width * 0.5f, m_centre.y, m_centre.z + m_height * 0.5f};
    if (mode == 0) return box;
    return TransformBox(box, Mat4f::Scaling(m_scale.x, m_scale.y, m_scale.z) *
                                 OrientationMatrix(m_direction, m_up));
}

} // namespace kvrgame
