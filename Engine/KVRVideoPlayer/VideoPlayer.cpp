/*
 * Keeps the open clips in one owning list, hands raw pointers to callers and passes time steps and
 * the frozen state on to each clip. Init has to run before CreateClip for clips to have sound,
 * because the sound pointer is handed over when a clip opens. Release or the destructor ends the
 * life of every pointer given out.
 */
#include "KVRVideoPlayer/VideoPlayer.h"

#include <algorithm>

extern "C" {
#include <libavutil/log.h>
}

#include "KVRCore/DebugLog.h"
#include "KVRVideoPlayer/VideoClip.h"

namespace kvrvideo {

CVideoPlayer::CVideoPlayer() = default;

CVideoPlayer::~CVideoPlayer() {
    Release();
}

int CVideoPlayer::Init(kvrsound::CSoundSystem* sound) {
    m_sound = sound;
    m_frozen = false;
    // Decoder complaints about broken files reach the video log through our own messages.
    av_log_set_level(AV_LOG_FATAL);
    InitError(L"Init video player%s.", sound ? L"" : L" without sound");
    ErrorAddFileAndLine(__FILE__, __LINE__);
    AddDebugInfo();
    return 0;
}

void CVideoPlayer::Release() {
    m_clips.clear();
}

CVideoClip* CVideoPlayer::CreateClip(const wchar_t* file) {
    auto clip = std::make_unique<CVideoClip>();
    if (clip->Open(file, m_sound) < 0) return nullptr;
    // A clip made while the player is frozen has to start frozen too.
    clip->SetFrozen(m_frozen);
    m_clips.push_back(std::move(clip));
    return m_clips.back().get();
}

void CVideoPlayer::DeleteClip(CVideoClip* clip) {
    // A null or unknown pointer matches nothing and leaves the list as it is.
    std::erase_if(m_clips, [clip](const std::unique_ptr<CVideoClip>& c) { return c.get() == clip; });
}

void CVideoPlayer::Update(float dt) {
    if (m_frozen) return;
    for (auto& c : m_clips) c->Update(dt);
}

void CVideoPlayer::Frozen() {
    m_frozen = true;
    for (auto& c : m_clips) c->SetFrozen(true);
}

void CVideoPlayer::UnFrozen() {
    m_frozen = false;
    for (auto& c : m_clips) c->SetFrozen(false);
}

} // namespace kvrvideo
