/*
 * Plays loaded sounds on SDL_mixer channels and mixes queued PCM streams on top of them. Loaded
 * sounds are addressed by table index, and each play returns a voice handle that goes stale when
 * its channel is stopped or reused. Streams bypass the channels: callers queue samples, and
 * PostMix takes them out on the audio thread under streamMutex. Fades run on that thread as well,
 * in RampEffect, each behind its own ramp's mutex. Init must succeed before sounds or streams can
 * be made, and Release detaches the audio callback before it frees what the callback reads.
 */
#include "KVRSound/SoundSystem.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cmath>
#include <deque>
#include <mutex>

#include <SDL.h>
#include <SDL_mixer.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"

namespace kvrsound {

namespace {

// Also the radix of the voice handles, so a channel number has to stay below it.
constexpr int kMaxChannels = 256;
// Upper bound on what QueueStream lets one stream hold.
constexpr int kMaxStreamSeconds = 4;

// The mixer is process-wide: only one system may hold it.
bool g_mixerTaken = false;

// Maps 0..1 to the mixer's integer scale, whose maximum is 128: 0.5 gives 64. Values outside the
// range are clamped.
int ToMixVolume(float v) {
    if (!(v > 0.0f)) return 0; // also NaN
    if (v >= 1.0f) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// The format takes two strings, so callers with a single one pass an empty second. The line comes
// from the caller, so the log points at the failing call and not at this helper.
void LogSoundError(kvrcore::CWideFormat<const wchar_t*, const wchar_t*> fmt, const std::wstring& a, const std::wstring& b, int line) {
    kvrsound::InitError(fmt, a.c_str(), b.c_str());
    ErrorAddFileAndLine(__FILE__, line);
    AddDebugError();
}

void LogSoundWarning(const std::wstring& name) {
    InitError(L"Load sound %s: chunk sizes beyond the end of the file, read as far as it goes.",
              name.c_str());
    ErrorAddFileAndLine(__FILE__, __LINE__);
    AddDebugWarning();
}

std::wstring MixError() {
    return kvrcore::Utf8ToWide(Mix_GetError());
}

} // namespace

namespace {
// Built from single bytes, so it works at unaligned offsets and on either byte order.
uint32_t GetLE32(const uint8_t* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

// Shortens RIFF sizes that run past the end of the data and returns true if it changed anything.
// In a 100-byte file whose header claims 200, the RIFF size becomes 92; a first chunk at offset 12
// claiming 500 becomes 80, since its data starts at 20.
bool BoundRiffChunks(std::vector<uint8_t>& b) {
    // The upper size limit lets the lengths below fit in 32 bits.
    if (b.size() < 12 || b.size() > UINT32_MAX || std::memcmp(b.data(), "RIFF", 4) != 0) return false;
    bool changed = false;
    const uint32_t riffAvail = static_cast<uint32_t>(b.size() - 8);
    if (GetLE32(&b[4]) > riffAvail) {
        PutLE32(&b[4], riffAvail);
        changed = true;
    }
    size_t pos = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
    while (pos + 8 <= b.size()) {
        const uint64_t avail = b.size() - (pos + 8);
        uint64_t len = GetLE32(&b[pos + 4]);
        if (len > avail) {
            len = avail;
            PutLE32(&b[pos + 4], static_cast<uint32_t>(len));
            changed = true;
        }
        // RIFF chunks are padded to an even length: a length of 5 moves on by 8 + 5 + 1 bytes.
        pos += 8 + static_cast<size_t>(len) + static_cast<size_t>(len & 1);
    }
    return changed;
}

// A slot in the stream table. A dead slot is reused by CreateStream, so the index of a destroyed
// stream can later name a new one.
struct SStream {
    bool alive = false;
    // Interleaved samples in the device's channel layout, oldest first.
    std::deque<int16_t> samples;
    // Dropped frames count here too, not just the mixed ones.
    uint64_t played = 0; // frames
    float volume = 1.0f;
    bool paused = false;
};

// Gain ramp of one mixing channel, applied by a mixer effect on the audio thread.
struct SRamp {
    // Guards the fields below between the calling thread and the audio thread.
    std::mutex mutex;
    int outChannels = 2;
    float from = 1.0f;
    float to = 1.0f;
    uint64_t frames = 0; // length of the ramp
    uint64_t done = 0;   // frames of it already played

    // The caller must hold the mutex. Going from 1 to 0 over 88200 frames, the gain after 22050
    // frames is 0.75. A ramp of 0 frames gives the target at once and avoids the division.
    float GainLocked() const {
        if (done >= frames) return to;
        return from +
               (to - from) * static_cast<float>(static_cast<double>(done) / static_cast<double>(frames));
    }
};

void SDLCALL RampEffect(int, void* stream, int len, void* udata) {
    auto* r = static_cast<SRamp*>(udata);
    auto* out = static_cast<int16_t*>(stream);
    std::lock_guard<std::mutex> lock(r->mutex);
    const size_t ch = static_cast<size_t>(std::max(1, r->outChannels));
    // len is in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
    const size_t frames = static_cast<size_t>(len) / sizeof(int16_t) / ch;
    if (r->done >= r->frames && r->to >= 1.0f) return; // unity: leave the samples alone
    for (size_t f = 0; f < frames; ++f) {
        // One gain per frame, shared by its channels, so the stereo balance does not shift during
        // a fade.
        const float g = r->GainLocked();
        for (size_t c = 0; c < ch; ++c) {
            int16_t& v = out[f * ch + c];
            // Gains are clamped to 0..1 where they are set, so the product fits in 16 bits.
            v = static_cast<int16_t>(std::lround(v * g));
        }
        if (r->done < r->frames) ++r->done;
    }
}

// Bookkeeping for one mixer channel. The ramp lives on the heap because the mixer holds its
// address while the channel plays, and a mutex cannot be moved with the vector's elements.
struct SChannel {
    // Goes up with each play on this channel, so handles of earlier plays stop matching.
    unsigned generation = 0;
    // Index of the sound last started here, or -1 after a stop. It stays set when a sound runs out
    // by itself, so ChannelOf asks the mixer as well.
    int sound = -1;
    // The voice's own pause, kept apart from allPaused so that ResumeAll can leave it paused.
    bool paused = false;
    float volume = 1.0f;
    std::unique_ptr<SRamp> ramp = std::make_unique<SRamp>();
};

struct CSoundSystem::SImpl {
    bool open = false;
    bool silent = false;
    bool sdlAudio = false;
    int frequency = 0;
    int outChannels = 0;
    int mixChannels = 0;
    // Atomic because PostMix reads it on the audio thread.
    std::atomic<bool> allPaused{false};
    // Indexed by sound number; a null entry is a free slot that LoadSound fills again.
    std::vector<Mix_Chunk*> sounds;
    std::vector<SChannel> channels;

    mutable std::mutex streamMutex;
    std::vector<SStream> streams; // guarded by streamMutex

    static void SDLCALL PostMix(void* udata, Uint8* stream, int len);

    // Channel of a voice handle, or -1 when the voice is stale.
    int ChannelOf(int voice) const {
        // A handle is generation x 256 + channel: 773 means channel 5, generation 3. Checking ch
        // against mixChannels has to come before channels is indexed.
        if (!open || voice < 0) return -1;
        int ch = voice % kMaxChannels;
        unsigned gen = static_cast<unsigned>(voice / kMaxChannels);
        if (ch >= mixChannels || channels[ch].generation != gen || channels[ch].sound < 0) return -1;
        if (!Mix_Playing(ch)) return -1;
        return ch;
    }
};

// Runs on the audio thread after the channels have been mixed, and adds each active stream to the
// output.
void SDLCALL CSoundSystem::SImpl::PostMix(void* udata, Uint8* stream, int len) {
    auto* self = static_cast<SImpl*>(udata);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t count = static_cast<size_t>(len) / sizeof(int16_t);
    const size_t frameSamples = static_cast<size_t>(std::max(1, self->outChannels));
    std::lock_guard<std::mutex> lock(self->streamMutex);
    // Nothing is taken from the queues while all is paused, so the streams' played counts stand
    // still too.
    if (self->allPaused) return;
    for (SStream& s : self->streams) {
        if (!s.alive || s.paused) continue;
        // Only whole frames are taken, so left and right cannot swap. A stream with too little
        // data adds what it has and the rest of the buffer is left as it was.
        const size_t n = std::min(count, s.samples.size() - s.samples.size() % frameSamples);
        const int gain = ToMixVolume(s.volume);
        for (size_t i = 0; i < n; ++i) {
            // A sample of 1000 at gain 64 adds 500. The sum is formed in int and clamped, so loud
            // mixes clip instead of wrapping round.
            int v = out[i] + (s.samples[i] * gain) / MIX_MAX_VOLUME;
            out[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
        }
        s.samples.erase(s.samples.begin(), s.samples.begin() + static_cast<std::ptrdiff_t>(n));
        s.played += n / frameSamples;
    }
}

CSoundSystem::CSoundSystem() : m_impl(std::make_unique<SImpl>()) {}

CSoundSystem::~CSoundSystem() {
    Release();
}

// Returns 0 with a real device, 1 when silent and -1 on failure. A repeated call changes nothing
// and gives the same answer as the first.
int CSoundSystem::Init(int mixChannels) {
    if (m_impl->open) return m_impl->silent ? 1 : 0;
    if (g_mixerTaken) {
        InitError(L"Sound system: the mixer is already open.");
        ErrorAddFileAndLine(__FILE__, __LINE__);
        AddDebugError();
        return -1;
    }
    mixChannels = std::clamp(mixChannels, 1, kMaxChannels);

    auto openMixer = [&]() -> bool {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogSoundError(L"Init audio: %s%s", kvrcore::Utf8ToWide(SDL_GetError()), L"", __LINE__);
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            LogSoundError(L"Open audio device: %s%s", MixError(), L"", __LINE__);
            // Undoes the SDL_InitSubSystem above, so the second attempt starts afresh and picks up
            // the driver hint.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };

    bool ok = openMixer();
    if (!ok) {
        // No device: the silent driver keeps decoding and timing the same.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = openMixer();
        // The hint is cleared whatever the result, so it does not affect a later audio start in
        // this process.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) return -1;
        m_impl->silent = true;
        InitError(L"No audio device: sounds play silently.");
        ErrorAddFileAndLine(__FILE__, __LINE__);
        AddDebugWarning();
    } else {
        const char* driver = SDL_GetCurrentAudioDriver();
        m_impl->silent = driver && SDL_strcasecmp(driver, "dummy") == 0;
    }

    // The device may open with another rate or layout than was asked for. The real values are used
    // from here on, and anything but 16-bit native samples is refused because the mixing code
    // works on int16_t.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    if (format != AUDIO_S16SYS || channels <= 0 || freq <= 0) {
        InitError(L"Audio format not supported (%d Hz, %d channels).", freq, channels);
        ErrorAddFileAndLine(__FILE__, __LINE__);
        AddDebugError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    g_mixerTaken = true;
    m_impl->open = true;
    m_impl->sdlAudio = true;
    m_impl->frequency = freq;
    m_impl->outChannels = channels;
    // The mixer reports how many channels it really made, and the table is sized from that.
    m_impl->mixChannels = Mix_AllocateChannels(mixChannels);
    m_impl->channels.clear();
    m_impl->channels.resize(static_cast<size_t>(m_impl->mixChannels));
    for (SChannel& c : m_impl->channels) c.ramp->outChannels = channels;
    m_impl->allPaused = false;
    // Set last, once the fields the callback reads are filled in.
    Mix_SetPostMix(&SImpl::PostMix, m_impl.get());
    InitError(L"Init sound system: %d Hz, %d channels, %d voices.", freq, channels, m_impl->mixChannels);
    ErrorAddFileAndLine(__FILE__, __LINE__);
    AddDebugInfo();
    return m_impl->silent ? 1 : 0;
}

void CSoundSystem::Release() {
    if (!m_impl->open) return;
    // The callback goes first, then the channels, then the chunks they were playing: the audio
    // thread must not read memory that is being freed.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& c : m_impl->sounds) {
        if (c) Mix_FreeChunk(c);
        c = nullptr;
    }
    m_impl->sounds.clear();
    {
        std::lock_guard<std::mutex> lock(m_impl->streamMutex);
        m_impl->streams.clear();
    }
    Mix_CloseAudio();
    if (m_impl->sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_impl->sdlAudio = false;
    m_impl->open = false;
    // The ramps go with this table, so it is cleared only after the mixer is closed and no effect
    // can run.
    m_impl->channels.clear();
    m_impl->mixChannels = 0;
    g_mixerTaken = false;
}

bool CSoundSystem::IsInit() const {
    return m_impl->open;
}
bool CSoundSystem::IsSilent() const {
    return m_impl->silent;
}
int CSoundSystem::GetFrequency() const {
    return m_impl->frequency;
}
int CSoundSystem::GetOutputChannels() const {
    return m_impl->outChannels;
}

// Returns the sound's index, or -1 on failure (logged). An index freed by FreeSound is given out
// again, so callers must drop it after freeing.
int CSoundSystem::LoadSound(const std::vector<uint8_t>& bytes, const std::wstring& nameForLog) {
    if (!m_impl->open) {
        LogSoundError(L"Load sound %s: %s", nameForLog, L"the sound system is not open.", __LINE__);
        return -1;
    }
    if (bytes.empty() || bytes.size() > kMaxSoundFileBytes) {
        LogSoundError(L"Load sound %s: %s", nameForLog, L"empty or oversized file.", __LINE__);
        return -1;
    }
    std::vector<uint8_t> bounded;
    const std::vector<uint8_t>* data = &bytes;
    // Only RIFF data is copied and checked, and the copy is used only if a size had to be
    // corrected; other formats go to the mixer as they are.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        bounded = bytes;
        if (BoundRiffChunks(bounded)) {
            data = &bounded;
            LogSoundWarning(nameForLog);
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    // The mixer does not free the reader on every failure path, so it is closed here.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        LogSoundError(L"Load sound %s: %s", nameForLog, MixError(), __LINE__);
        return -1;
    }
    auto& sounds = m_impl->sounds;
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (!sounds[i]) {
            sounds[i] = chunk;
            return static_cast<int>(i);
        }
    }
    sounds.push_back(chunk);
    return static_cast<int>(sounds.size() - 1);
}

// Channels that last played this sound are halted and marked -1 before the chunk is freed, so
// their voice handles turn stale and the mixer does not read freed samples.
void CSoundSystem::FreeSound(int sound) {
    auto& sounds = m_impl->sounds;
    if (sound < 0 || static_cast<size_t>(sound) >= sounds.size() || !sounds[sound]) return;
    for (int ch = 0; ch < m_impl->mixChannels; ++ch) {
        if (m_impl->channels[ch].sound == sound) {
            Mix_HaltChannel(ch);
            m_impl->channels[ch].sound = -1;
        }
    }
    Mix_FreeChunk(sounds[sound]);
    sounds[sound] = nullptr;
}

double CSoundSystem::GetSoundLength(int sound) const {
    const auto& sounds = m_impl->sounds;
    if (sound < 0 || static_cast<size_t>(sound) >= sounds.size() || !sounds[sound]) return 0.0;
    const double frameBytes = 2.0 * m_impl->outChannels;
    // Chunks are held in the device's format: 352800 bytes of 16-bit stereo at 44100 Hz are 88200
    // frames, or 2 seconds.
    return sounds[sound]->alen / frameBytes / m_impl->frequency;
}

// Returns a voice handle, -1 for a bad sound or a closed system, and -2 when no channel is free. A
// playing voice is not cut off to make room.
int CSoundSystem::PlaySound(int sound, bool loop, float volume, float gain) {
    const auto& sounds = m_impl->sounds;
    if (!m_impl->open || sound < 0 || static_cast<size_t>(sound) >= sounds.size() || !sounds[sound])
        return -1;
    // Start paused at volume 0 so that nothing is heard before the volume and pause state are applied.
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0) return -2;
    Mix_Volume(ch, 0);
    {
        SRamp& r = *m_impl->channels[ch].ramp;
        std::lock_guard<std::mutex> lock(r.mutex);
        // A finished ramp with equal ends is a constant gain. It is reset before the play starts,
        // or the last voice's fade would carry on.
        r.from = r.to = std::clamp(std::isfinite(gain) ? gain : 1.0f, 0.0f, 1.0f);
        r.frames = r.done = 0;
    }
    ch = Mix_PlayChannel(ch, sounds[sound], loop ? -1 : 0);
    if (ch < 0) return -2;
    SChannel& c = m_impl->channels[ch];
    // The mixer drops a channel's effects when it stops, so each play registers its ramp again.
    Mix_RegisterEffect(ch, &RampEffect, nullptr, c.ramp.get());
    // The wrap keeps handles inside a positive int: the highest generation, 8388606, times 256
    // plus 255 is still below INT32_MAX.
    c.generation = (c.generation + 1) % (static_cast<unsigned>(INT32_MAX) / kMaxChannels);
    c.sound = sound;
    c.paused = false;
    c.volume = volume;
    // A voice started while all is paused is held back until ResumeAll; its own paused flag stays
    // false.
    if (m_impl->allPaused) Mix_Pause(ch);
    // Raised last, when the ramp is attached and the pause applied.
    Mix_Volume(ch, ToMixVolume(volume));
    return static_cast<int>(c.generation) * kMaxChannels + ch;
}

void CSoundSystem::SetVoiceVolume(int voice, float volume) {
    int ch = m_impl->ChannelOf(voice);
    if (ch < 0) return;
    m_impl->channels[ch].volume = volume;
    Mix_Volume(ch, ToMixVolume(volume));
}

void CSoundSystem::FadeVoice(int voice, float target, double seconds) {
    int ch = m_impl->ChannelOf(voice);
    if (ch < 0) return;
    SRamp& r = *m_impl->channels[ch].ramp;
    std::lock_guard<std::mutex> lock(r.mutex);
    // The new fade starts from the gain reached, so there is no jump: turning a fade-out round
    // halfway goes from 0.5 back up. This must be read before to and done are overwritten.
    r.from = r.GainLocked();
    r.to = std::clamp(std::isfinite(target) ? target : 1.0f, 0.0f, 1.0f);
    r.done = 0;
    // 2 seconds at 44100 Hz are 88200 frames. The cap of one hour bounds the conversion, and 0
    // frames sets the target at once.
    r.frames = std::isfinite(seconds) && seconds > 0.0
                   ? static_cast<uint64_t>(std::min(seconds, 3600.0) * m_impl->frequency)
                   : 0;
}

// The fade's current level without the voice's volume; -1 for a stale handle.
float CSoundSystem::GetVoiceGain(int voice) const {
    int ch = m_impl->ChannelOf(voice);
    if (ch < 0) return -1.0f;
    SRamp& r = *m_impl->channels[ch].ramp;
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.GainLocked();
}

float CSoundSystem::GetVoiceVolume(int voice) const {
    int ch = m_impl->ChannelOf(voice);
    return ch < 0 ? -1.0f : m_impl->channels[ch].volume;
}

void CSoundSystem::PauseVoice(int voice) {
    int ch = m_impl->ChannelOf(voice);
    if (ch < 0) return;
    m_impl->channels[ch].paused = true;
    Mix_Pause(ch);
}

void CSoundSystem::ResumeVoice(int voice) {
    int ch = m_impl->ChannelOf(voice);
    if (ch < 0) return;
    m_impl->channels[ch].paused = false;
    // While all is paused only the flag changes, and ResumeAll starts the voice later.
    if (!m_impl->allPaused) Mix_Resume(ch);
}

void CSoundSystem::StopVoice(int voice) {
    int ch = m_impl->ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    m_impl->channels[ch].sound = -1;
}

bool CSoundSystem::IsVoicePlaying(int voice) const {
    return m_impl->ChannelOf(voice) >= 0;
}

// The voices' own flags are left alone, so ResumeAll can tell which ones were paused singly.
// Streams stop too, as PostMix checks the same flag.
void CSoundSystem::PauseAll() {
    if (!m_impl->open) return;
    m_impl->allPaused = true;
    Mix_Pause(-1);
}

void CSoundSystem::ResumeAll() {
    if (!m_impl->open) return;
    m_impl->allPaused = false;
    for (int ch = 0; ch < m_impl->mixChannels; ++ch) {
        if (!m_impl->channels[ch].paused) Mix_Resume(ch);
    }
}

bool CSoundSystem::IsAllPaused() const {
    return m_impl->allPaused;
}

// Takes the first dead slot or adds one, and resets it fully so that no samples, volume or pause
// of an earlier stream remain. Returns -1 when the system is closed.
int CSoundSystem::CreateStream() {
    if (!m_impl->open) return -1;
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    auto& streams = m_impl->streams;
    size_t i = 0;
    while (i < streams.size() && streams[i].alive) ++i;
    if (i == streams.size()) streams.emplace_back();
    streams[i] = SStream{};
    streams[i].alive = true;
    return static_cast<int>(i);
}

namespace {
// The caller must hold streamMutex, and may use the pointer only while holding it, because
// CreateStream can move the table.
SStream* FindStream(std::vector<SStream>& streams, int id) {
    if (id < 0 || static_cast<size_t>(id) >= streams.size() || !streams[id].alive) return nullptr;
    return &streams[id];
}
} // namespace

void CSoundSystem::DestroyStream(int stream) {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    if (SStream* s = FindStream(m_impl->streams, stream)) *s = SStream{};
}

// All or nothing: if the block does not fit, nothing is queued and the caller has to offer it
// again later. At 44100 Hz stereo the bound is 4 x 44100 x 2 = 352800 samples.
bool CSoundSystem::QueueStream(int stream, const int16_t* samples, size_t frames) {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    SStream* s = FindStream(m_impl->streams, stream);
    if (!s || (!samples && frames)) return false;
    const size_t n = frames * static_cast<size_t>(m_impl->outChannels);
    const size_t bound = static_cast<size_t>(kMaxStreamSeconds) * m_impl->frequency * m_impl->outChannels;
    if (s->samples.size() + n > bound) return false;
    s->samples.insert(s->samples.end(), samples, samples + n);
    return true;
}

size_t CSoundSystem::GetStreamQueued(int stream) const {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    SStream* s = FindStream(m_impl->streams, stream);
    // In frames: 2048 stereo samples queued are 1024.
    return s ? s->samples.size() / static_cast<size_t>(std::max(1, m_impl->outChannels)) : 0;
}

uint64_t CSoundSystem::GetStreamPlayed(int stream) const {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    SStream* s = FindStream(m_impl->streams, stream);
    return s ? s->played : 0;
}

// Skips queued frames unheard, at most as many as there are, and counts them as played so that a
// clock based on GetStreamPlayed moves on past them.
void CSoundSystem::DropStream(int stream, size_t frames) {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    SStream* s = FindStream(m_impl->streams, stream);
    if (!s) return;
    const size_t ch = static_cast<size_t>(std::max(1, m_impl->outChannels));
    const size_t n = std::min(frames, s->samples.size() / ch);
    s->samples.erase(s->samples.begin(), s->samples.begin() + static_cast<std::ptrdiff_t>(n * ch));
    s->played += n;
}

// Restarts the count at 0 as well; the stream stays alive with its volume and pause state.
void CSoundSystem::ClearStream(int stream) {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    if (SStream* s = FindStream(m_impl->streams, stream)) {
        s->samples.clear();
        s->played = 0;
    }
}

// Stored as given; ToMixVolume limits it when PostMix next runs.
void CSoundSystem::SetStreamVolume(int stream, float volume) {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    if (SStream* s = FindStream(m_impl->streams, stream)) s->volume = volume;
}

// A paused stream keeps its samples and still accepts new ones up to the bound.
void CSoundSystem::PauseStream(int stream, bool pause) {
    std::lock_guard<std::mutex> lock(m_impl->streamMutex);
    if (SStream* s = FindStream(m_impl->streams, stream)) s->paused = pause;
}

} // namespace kvrsound
