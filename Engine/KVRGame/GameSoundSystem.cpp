/*
 * Plays named sounds from an XML table and tracks each play by a clock, so states, fades and ends
 * also work without a sound output. LoadSounds fills m_entries and two name maps that index it;
 * PlayEx starts a play and, when it can, a mixer voice that follows it. Calls that depend on time
 * run Advance first, which moves positions and fades up to now and stops what has ended; Apply
 * then works out the volume and hands it to the voice.
 */
#include "KVRGame/GameSoundSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRCore/Timer.h"
#include "KVRFileSystem/FileSystem.h"
#include "KVRSound/SoundSystem.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {

constexpr size_t kMaxSounds = 20000;

// Makes the key for m_folded, the map FindIndex falls back to when the exact spelling isn't found.
std::wstring Folded(const std::wstring& s) {
    std::wstring f(s);
    for (wchar_t& c : f) c = kvrcore::FoldCase(c);
    return f;
}

// NaN fails the first comparison and gives 0.
float Clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Length of a WAV file without an open mixer (SDL reads the header and data).
double WavLength(std::vector<uint8_t> bytes) {
    // Each failure here returns 0, which PlayEx takes as nothing to play unless the sound loops.
    if (bytes.size() < 12 || bytes.size() > kvrsound::kMaxSoundFileBytes) return 0.0;
    kvrsound::BoundRiffChunks(bytes);
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return 0.0;
    // The 0 tells SDL not to close rw, so it is closed below whether or not the load worked.
    const bool ok = SDL_LoadWAV_RW(rw, 0, &spec, &buf, &len) != nullptr;
    SDL_RWclose(rw);
    if (!ok) return 0.0;
    SDL_FreeWAV(buf);
    // 16-bit stereo has 16 / 8 * 2 = 4 bytes per frame, so 176400 bytes at 44100 Hz last 1 second.
    const double frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8.0) * spec.channels;
    return frameBytes > 0 && spec.freq > 0 ? len / frameBytes / spec.freq : 0.0;
}

} // namespace

// One sound of the table with its data and its current play. There is a single play per entry, so
// a sound never overlaps itself under one name: a restart replaces the running play.
struct CGameSoundSystem::SEntry {
    // From the table.
    std::wstring name;
    std::wstring file;
    int channel = 0;
    bool loop = false;
    float tableVolume = 1.0f;
    // With an output, data is loaded at the first play instead of with the table, and StopEntry
    // frees it again.
    bool stream = false;
    // Decoded data.
    int data = -1;
    double length = 0.0;
    // Set when the file is missing or can't be loaded; EnsureData then gives up at once until the
    // table is loaded anew.
    bool broken = false;
    bool measured = false;    // length known without an output
    float soundVolume = 1.0f; // SetSoundVolume
    // The current play.
    bool active = false;
    bool loopNow = false;
    float playVolume = 1.0f;
    double position = 0.0;
    bool paused = false;
    // -1 while the play has no mixer voice and runs by time alone.
    int voice = -1;
    int fade = 0; // +1 in, -1 out
    // Gain when the fade began, so a fade that turns round midway continues without a jump.
    float fadeFrom = 1.0f;
    double fadeTime = 0.0;
    double fadeLength = 0.0;
    // The fade's factor alone; output is the final volume with this factor included.
    float gain = 1.0f;
    float output = 0.0f;
};

CGameSoundSystem::CGameSoundSystem() : m_clock(&kvrcore::CTimer::SystemSeconds) {
    m_ownSound = std::make_unique<kvrsound::CSoundSystem>();
    m_sound = m_ownSound.get();
    m_now = m_clock();
}

// Uses a sound system owned by the caller: Release frees the loaded sounds but doesn't release the
// system itself. Null is accepted and leaves the plays running by time.
CGameSoundSystem::CGameSoundSystem(kvrsound::CSoundSystem* sound)
    : m_sound(sound), m_clock(&kvrcore::CTimer::SystemSeconds) {
    m_now = m_clock();
}

CGameSoundSystem::~CGameSoundSystem() {
    Release();
}

// Sets each channel back to full volume, with the count held to 1..64. A return of 0 means no
// output; the table can still be loaded and played by time.
int CGameSoundSystem::Init(int channels) {
    m_channelVolume.assign(static_cast<size_t>(std::clamp(channels, 1, 64)), 1.0f);
    if (!m_sound) return 0;
    if (!m_sound->IsInit() && m_sound->Init() < 0) {
        kvrsound::InitError(L"Init game sound: no sound output.");
        kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrsound::AddDebugError();
        return 0;
    }
    return 1;
}

// Entries are stopped before their data is freed. The maps hold indices into m_entries, so they
// must be emptied with it. Clearing m_reportedUnknown lets an unknown name be reported once more.
void CGameSoundSystem::ClearTable() {
    for (auto& e : m_entries) {
        StopEntry(*e);
        FreeData(*e);
    }
    m_entries.clear();
    m_exact.clear();
    m_folded.clear();
    m_reportedUnknown.clear();
}

void CGameSoundSystem::Release() {
    ClearTable();
    m_allPaused = false;
    if (m_ownSound) m_ownSound->Release();
}

// True only when e.data can be given to a voice. Without an output it answers false but still
// fills in e.length, which is what a play by time needs.
bool CGameSoundSystem::EnsureData(SEntry& e) {
    if (e.data >= 0) return true;
    const bool output = m_sound && m_sound->IsInit();
    // A measured length stops repeated reads only while there is no output; once an output exists,
    // the file is read again and loaded properly.
    if (e.broken || (!output && e.measured)) return false;
    std::vector<uint8_t> bytes;
    if (!kvrfile::CFileSystem::Instance().ReadFile(e.file, bytes)) {
        kvrsound::InitError(L"No find sound file %s (%s).", e.file.c_str(), e.name.c_str());
        kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrsound::AddDebugError();
        e.broken = true;
        return false;
    }
    if (output) {
        e.data = m_sound->LoadSound(bytes, e.file);
        if (e.data < 0) {
            e.broken = true;
            return false;
        }
        e.length = m_sound->GetSoundLength(e.data);
        return true;
    }
    // No output: only the length is needed to run the sound by time.
    e.length = WavLength(std::move(bytes));
    e.measured = true;
    return false;
}

void CGameSoundSystem::FreeData(SEntry& e) {
    if (e.data >= 0 && m_sound) m_sound->FreeSound(e.data);
    // -1 makes the next EnsureData load again; the length is kept.
    e.data = -1;
}

// Returns 0 only when the document itself is unusable. A bad row is reported and skipped, and the
// rest of the table still loads.
int CGameSoundSystem::LoadSounds(const wchar_t* file, LoadCallback callback) {
    const std::wstring path = file ? file : L"";
    TiXmlDocument doc;
    if (path.empty() || !kvrxml::LoadDocument(doc, path)) {
        kvrsound::InitError(L"Load sounds file %s.", path.c_str());
        kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrsound::AddDebugError();
        return 0;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !kvrxml::TagIs(root, "Sounds")) {
        kvrsound::InitError(L"Sounds file %s has no Sounds root.", path.c_str());
        kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrsound::AddDebugError();
        return 0;
    }
    // Cleared only after the new document has proved readable, so a failed load leaves the present
    // table and its plays alone.
    ClearTable();

    const int channels = static_cast<int>(std::max<size_t>(m_channelVolume.size(), 1));
    for (TiXmlElement* el = kvrxml::IterateChildrenElementUpper(root, "Sound", nullptr); el;
         el = kvrxml::IterateChildrenElementUpper(root, "Sound", el)) {
        if (m_entries.size() >= kMaxSounds) {
            kvrsound::InitError(L"Sounds file %s: more than %d sounds, the rest is ignored.", path.c_str(),
                                static_cast<int>(kMaxSounds));
            kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
            kvrsound::AddDebugError();
            break;
        }
        auto e = std::make_unique<SEntry>();
        e->name = kvrxml::AttrW(el, "Name");
        e->file = kvrxml::AttrW(el, "File");
        if (e->name.empty() || e->file.empty()) {
            kvrsound::InitError(L"Sound without Name or File (line %d of %s).", el->Row(), path.c_str());
            kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
            kvrsound::AddDebugError();
            continue;
        }
        if (m_exact.count(e->name)) {
            kvrsound::InitError(L"Sound %s is defined twice; the first is kept.", e->name.c_str());
            kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
            kvrsound::AddDebugWarning();
            continue;
        }
        e->channel = kvrxml::AttrInt(el, "Channel", 0);
        // Channels 0 to 3 are accepted even if fewer were set up: after Init(2), channel 3 is kept
        // and Apply uses volume 1 for it until SetChannelVolume adds it.
        if (e->channel < 0 || e->channel >= std::max(channels, 4)) {
            kvrsound::InitError(L"Sound %s: channel %d is out of range, 0 is used.", e->name.c_str(),
                                e->channel);
            kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
            kvrsound::AddDebugWarning();
            e->channel = 0;
        }
        e->loop = kvrxml::AttrBool(el, "Loop", false);
        e->tableVolume = kvrxml::AttrFloat(el, "Volume", 1.0f);
        // Must come before the clamp, which would turn NaN into silence.
        if (!std::isfinite(e->tableVolume)) e->tableVolume = 1.0f;
        e->tableVolume = Clamp01(e->tableVolume);
        e->stream = kvrxml::AttrBool(el, "Stream", false);
        // A streamed sound is also read here when there is no output, because its length is needed
        // to run it by time. With an output only the file's presence is checked, so a missing file
        // is reported at load and not at the first play.
        if (!e->stream || !(m_sound && m_sound->IsInit())) {
            EnsureData(*e);
        } else if (!kvrfile::CFileSystem::Instance().FileExist(e->file.c_str())) {
            kvrsound::InitError(L"No find sound file %s (%s).", e->file.c_str(), e->name.c_str());
            kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
            kvrsound::AddDebugError();
            e->broken = true;
        }
        // The position the entry is about to take; the maps rely on entries not being moved or
        // removed singly.
        const int index = static_cast<int>(m_entries.size());
        m_exact.emplace(e->name, index);
        // emplace keeps the first index: with rows "Door" and "door", a lookup of "DOOR" finds
        // "Door", while both exact spellings still find their own row.
        m_folded.emplace(Folded(e->name), index);
        m_entries.push_back(std::move(e));
        if (callback) callback();
    }
    kvrsound::InitError(L"Load sounds %s: %d sounds.", path.c_str(), static_cast<int>(m_entries.size()));
    kvrsound::ErrorAddFileAndLine(__FILE__, __LINE__);
    kvrsound::AddDebugInfo();
    return 1;
}

// An exact match wins over a match that ignores case; null or an unknown name gives -1.
int CGameSoundSystem::FindIndex(const wchar_t* name) const {
    if (!name) return -1;
    const std::wstring n(name);
    auto it = m_exact.find(n);
    if (it != m_exact.end()) return it->second;
    auto f = m_folded.find(Folded(n));
    return f != m_folded.end() ? f->second : -1;
}

CGameSoundSystem::SEntry* CGameSoundSystem::Find(const wchar_t* name) {
    int i = FindIndex(name);
    return i < 0 ? nullptr : m_entries[i].get();
}

const CGameSoundSystem::SEntry* CGameSoundSystem::Find(const wchar_t* name) const {
    int i = FindIndex(name);
    return i < 0 ? nullptr : m_entries[i].get();
}

// The caller passes its own line, so the log points at the call that failed and not at this
// helper.
void CGameSoundSystem::ReportUnknown(const wchar_t* name, int line) {
    const std::wstring n = name ? name : L"";
    if (m_reportedUnknown[n]++) return; // once per name
    kvrsound::InitError(L"No find sound %s.", n.c_str());
    kvrsound::ErrorAddFileAndLine(__FILE__, line);
    kvrsound::AddDebugWarning();
}

// Time up to now is counted on the old clock, then m_now is taken from the new one. Otherwise the
// difference between the two clocks would count as elapsed time. An empty clock brings back the
// system timer.
void CGameSoundSystem::SetClock(Clock clock) {
    Advance();
    m_clock = clock ? std::move(clock) : Clock(&kvrcore::CTimer::SystemSeconds);
    m_now = m_clock();
}

// Cuts the voice at once and ends the play. Position and gain keep their old values, as PlayEx
// sets them afresh.
void CGameSoundSystem::StopEntry(SEntry& e) {
    if (e.voice >= 0 && m_sound) m_sound->StopVoice(e.voice);
    e.voice = -1;
    e.active = false;
    e.paused = false;
    e.fade = 0;
    e.output = 0.0f;
    if (e.stream) FreeData(e);
}

void CGameSoundSystem::Apply(SEntry& e) {
    if (!e.active) {
        e.output = 0.0f;
        return;
    }
    const size_t ch = static_cast<size_t>(e.channel);
    const float channel = ch < m_channelVolume.size() ? m_channelVolume[ch] : 1.0f;
    // The fade gain reaches the output as the voice's own ramp (smooth between calls); the rest as its
    // volume.
    const float volume = Clamp01(e.tableVolume * e.soundVolume * e.playVolume * channel);
    // Table volume 0.5 on a channel at 0.5 with gain 0.5 sends the voice 0.25 and records an
    // output of 0.125. The clamp follows the product, so a sound volume of 2 can make up for a
    // table volume of 0.5.
    e.output = Clamp01(volume * e.gain);
    if (e.voice >= 0 && m_sound) m_sound->SetVoiceVolume(e.voice, volume);
}

// The one place where time moves. Callers run it before they change any state, so that the time
// already passed is counted under the old state.
void CGameSoundSystem::Advance() {
    const double now = m_clock();
    double dt = now - m_now;
    m_now = now;
    // A clock that went backwards moves nothing; m_now has already followed it, so time goes on
    // from the new reading.
    if (!(dt > 0.0)) dt = 0.0;
    for (auto& ep : m_entries) {
        SEntry& e = *ep;
        if (!e.active) continue;
        // Either pause holds both the position and the fade, so a fade resumes where it stood.
        if (!m_allPaused && !e.paused && dt > 0.0) {
            e.position += dt;
            if (e.fade != 0) {
                e.fadeTime += dt;
                const float t = e.fadeLength > 0.0 ? static_cast<float>(e.fadeTime / e.fadeLength) : 1.0f;
                if (e.fade > 0) {
                    // A fade in that began at 0.4 is at 0.4 + 0.6 * 0.5 = 0.7 halfway through.
                    e.gain = t >= 1.0f ? 1.0f : e.fadeFrom + (1.0f - e.fadeFrom) * t;
                    if (t >= 1.0f) {
                        e.fade = 0;
                        if (e.voice >= 0 && m_sound) m_sound->FadeVoice(e.voice, 1.0f, 0.0);
                    }
                } else {
                    if (t >= 1.0f) {
                        // A finished fade out is a full stop, for looping sounds too.
                        StopEntry(e);
                        continue;
                    }
                    // A fade out that began at 0.8 is at 0.8 * 0.75 = 0.6 after a quarter of its
                    // time.
                    e.gain = e.fadeFrom * (1.0f - t);
                }
            }
            // A looping play has no end by time; its position simply keeps growing past the
            // length.
            if (!e.loopNow && e.position >= e.length) {
                // Ended by itself: the output plays out the last block it already has, so the voice is
                // let go rather than cut.
                e.voice = -1;
                StopEntry(e);
                continue;
            }
        }
        Apply(e);
    }
}

// Needed for regular progress: without it, ends and fades would be noticed only at the next call
// that runs Advance.
void CGameSoundSystem::Update() {
    Advance();
}

void CGameSoundSystem::SetChannelVolume(int channel, float volume) {
    Advance();
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelVolume.size()) {
        if (channel < 0 || channel >= 64) return;
        // Channels up to 63 can be added after Init. With 4 channels, setting channel 10 grows the
        // list to 11, and channels 4 to 9 start at full volume.
        m_channelVolume.resize(static_cast<size_t>(channel) + 1, 1.0f);
    }
    m_channelVolume[channel] = std::isfinite(volume) ? Clamp01(volume) : 1.0f;
    for (auto& e : m_entries)
        if (e->channel == channel) Apply(*e);
}

float CGameSoundSystem::GetChannelVolume(int channel) const {
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelVolume.size()) return 1.0f;
    return m_channelVolume[channel];
}

void CGameSoundSystem::SetSoundVolume(const wchar_t* name, float volume) {
    Advance();
    SEntry* e = Find(name);
    if (!e) {
        ReportUnknown(name, __LINE__);
        return;
    }
    // Lasts across plays, unlike playVolume, and may exceed 1, since Apply clamps the product.
    e->soundVolume = std::isfinite(volume) ? std::max(0.0f, volume) : 1.0f;
    Apply(*e);
}

int CGameSoundSystem::Play(const wchar_t* name, float seconds, int flag) {
    return PlayEx(name, seconds, flag, 1.0f, LOOP_TABLE);
}

// Plays once even when the table marks the sound as looping.
int CGameSoundSystem::PlayTrack(const wchar_t* name, float seconds, int flag) {
    return PlayEx(name, seconds, flag, 1.0f, LOOP_ONCE);
}

// With flag 0 a running play goes on and only takes the new volume; any other flag restarts it.
// Returns -1 for an unknown name, otherwise 0, even if no voice was found.
int CGameSoundSystem::PlayEx(const wchar_t* name, float seconds, int flag, float volume, ESoundLoop loop) {
    Advance();
    SEntry* ep = Find(name);
    if (!ep) {
        ReportUnknown(name, __LINE__);
        return -1;
    }
    SEntry& e = *ep;
    const float fade = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    e.playVolume = std::isfinite(volume) ? std::max(0.0f, volume) : 1.0f;
    if (e.active && flag == 0) {
        // Already sounding: a sound that was fading out comes back.
        if (e.fade < 0) {
            // A sound caught at gain 0.3 while fading out rises from 0.3 to 1 over the given
            // seconds, or jumps to 1 when there is no fade.
            e.fade = fade > 0.0f ? 1 : 0;
            e.fadeFrom = e.gain;
            e.fadeTime = 0.0;
            e.fadeLength = fade;
            if (e.fade == 0) e.gain = 1.0f;
            if (e.voice >= 0 && m_sound) m_sound->FadeVoice(e.voice, 1.0f, fade);
        }
        Apply(e);
        return 0;
    }
    StopEntry(e);
    // LOOP_TABLE follows the table's setting, LOOP_ALWAYS overrides it, and any other value plays
    // once.
    e.loopNow = loop == LOOP_ALWAYS || (loop == LOOP_TABLE && e.loop);
    e.active = true;
    e.position = 0.0;
    e.paused = false;
    e.fade = fade > 0.0f ? 1 : 0;
    e.fadeFrom = 0.0f;
    e.fadeTime = 0.0;
    e.fadeLength = fade;
    e.gain = fade > 0.0f ? 0.0f : 1.0f;
    if (EnsureData(e) && m_sound) {
        // The Apply call at the end gives the voice its real volume; only the fade gain is final
        // here.
        e.voice = m_sound->PlaySound(e.data, e.loopNow, 0.0f, e.gain);
        if (e.voice >= 0 && fade > 0.0f) m_sound->FadeVoice(e.voice, 1.0f, fade);
    }
    if (e.voice < 0) e.voice = -1; // no free voice: the play still runs by time
    // Covers missing and unreadable files as well, whose length is 0. A looping sound stays active
    // even then.
    if (!e.loopNow && e.length <= 0.0) {
        StopEntry(e); // nothing to play
        return 0;
    }
    Apply(e);
    return 0;
}

// Zero, negative or non-finite seconds cut the sound at once, even during a fade out. Stopping a
// sound that isn't playing succeeds and does nothing.
int CGameSoundSystem::Stop(const wchar_t* name, float seconds) {
    Advance();
    SEntry* ep = Find(name);
    if (!ep) {
        ReportUnknown(name, __LINE__);
        return -1;
    }
    SEntry& e = *ep;
    if (!e.active) return 0;
    if (!(std::isfinite(seconds) && seconds > 0.0f)) {
        StopEntry(e);
        return 0;
    }
    // Keeps the first fade's timing, so repeated calls can't put off the end.
    if (e.fade < 0) return 0; // already fading out
    e.fade = -1;
    // Starting from the current gain lets a sound stopped halfway through its fade in sink from
    // 0.5 without a jump.
    e.fadeFrom = e.gain;
    e.fadeTime = 0.0;
    e.fadeLength = seconds;
    if (e.voice >= 0 && m_sound) m_sound->FadeVoice(e.voice, 0.0f, seconds);
    Apply(e);
    return 0;
}

// This pause is separate from PauseAll: time moves for the sound only when neither is set.
void CGameSoundSystem::PauseSound(const wchar_t* name) {
    Advance();
    SEntry* e = Find(name);
    if (!e) {
        ReportUnknown(name, __LINE__);
        return;
    }
    if (!e->active || e->paused) return;
    e->paused = true;
    if (e->voice >= 0 && m_sound) m_sound->PauseVoice(e->voice);
}

void CGameSoundSystem::ResumeSound(const wchar_t* name) {
    // Runs while the sound is still marked paused, so the time spent paused isn't added to its
    // position.
    Advance();
    SEntry* e = Find(name);
    if (!e) {
        ReportUnknown(name, __LINE__);
        return;
    }
    if (!e->active || !e->paused) return;
    e->paused = false;
    if (e->voice >= 0 && m_sound) m_sound->ResumeVoice(e->voice);
}

int CGameSoundSystem::GetSoundState(const wchar_t* name) {
    Advance();
    const SEntry* e = Find(name);
    if (!e) return SOUND_UNKNOWN;
    if (!e->active) return SOUND_STOPPED;
    // A fade in counts here too, so a sound started with a fade reports SOUND_PLAYING only once
    // the fade is over.
    if (e->paused || m_allPaused || e->fade != 0) return SOUND_FADING_OR_PAUSED;
    return SOUND_PLAYING;
}

void CGameSoundSystem::PauseAll() {
    Advance();
    m_allPaused = true;
    if (m_sound) m_sound->PauseAll();
}

void CGameSoundSystem::ResumeAll() {
    // Must come before the flag is cleared: after a 10 second pause, Advance uses up those 10
    // seconds without moving any play.
    Advance();
    m_allPaused = false;
    if (m_sound) m_sound->ResumeAll();
}

bool CGameSoundSystem::HasSound(const wchar_t* name) const {
    return FindIndex(name) >= 0;
}

int CGameSoundSystem::GetSoundChannel(const wchar_t* name) const {
    const SEntry* e = Find(name);
    return e ? e->channel : -1;
}

// With an output, a streamed sound answers 0 until its first play has loaded it.
double CGameSoundSystem::GetSoundLength(const wchar_t* name) const {
    const SEntry* e = Find(name);
    return e ? e->length : 0.0;
}

// The computed volume with the fade included, so it is also valid for a play without a voice.
float CGameSoundSystem::GetOutputVolume(const wchar_t* name) {
    Advance();
    const SEntry* e = Find(name);
    return e ? e->output : 0.0f;
}

int CGameSoundSystem::GetVoice(const wchar_t* name) {
    Advance();
    const SEntry* e = Find(name);
    return e && e->active ? e->voice : -1;
}

} // namespace kvrgame
