/*
 * Plays a video cut-scene with subtitles and two sound tracks under the overlay that
 * GetRolikInterfaceMenu returns. Prepare or LoadRolik reads the description and creates the clip,
 * Start resets the clock, and the first Update after it starts the clip and the tracks. Each
 * Update advances the clock, passes the subtitle to the overlay, checks for a skip and lastly for
 * the end. The ending belongs to the overlay: a skip and the approaching end time both lead to its
 * darkening, and IsFinished reports when that is over.
 */
#include "Cutscenes/BaseRolik.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "Interface/RolikInterfaceMenu.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/GameSoundSystem.h"
#include "KVRGame/TextManager.h"
#include "KVRGame/VideoObject3D.h"
#include "Logic/LogicGlobals.h"
#include "Profiles/PlayerProfile.h"
#include "Xml/XmlUtil.h"

namespace {

// Seconds before the end time, beyond the darkening's own duration, at which the darkening starts.
constexpr float kEndLead = 0.2f;

// A number attribute: a value that is not finite counts as absent.
float ReadFinite(const TiXmlElement* e, const char* attr, float current, const std::wstring& file) {
    // A missing attribute is normal and gives no warning; only a value that is present but not
    // finite is logged.
    if (!kvrxml::HasAttr(e, attr)) return current;
    const float v = kvrxml::AttrFloat(e, attr, current);
    if (std::isfinite(v)) return v;
    KVR_LOG_WARNING(L"Rolik %s: %s of %s is not a number.", file.c_str(), kvrcore::Utf8ToWide(attr).c_str(),
                    kvrcore::Utf8ToWide(e->Value() ? e->Value() : "").c_str());
    return current;
}

} // namespace

CBaseRolik::CBaseRolik(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file)
    : kvrgame::CBaseObject(core), file(file ? file : L"") {
    SetName(name ? name : L"");
}

CBaseRolik::~CBaseRolik() {
    // The qualified name fixes the call to this class's version, the only one that can run once
    // derived parts are gone.
    CBaseRolik::Release(0);
}

CRolikInterfaceMenu* CBaseRolik::Overlay() {
    return GetRolikInterfaceMenu();
}

int CBaseRolik::Load(unsigned long) {
    return 1;
}

int CBaseRolik::UnLoad(unsigned long) {
    return 1;
}

long CBaseRolik::Release(int) {
    subtitles.clear();
    delete video;
    // The null pointer lets Release run again, as it does in LoadRolik and the destructor, and
    // tells the other methods that there is no clip.
    video = nullptr;
    return 1;
}

void CBaseRolik::SetAlpha(float alpha) {
    if (video) video->SetAlpha(alpha);
}

int CBaseRolik::LoadRolik(const wchar_t* newFile, unsigned long) {
    Release(0);
    // The text is copied into a temporary first, so newFile may point into file itself.
    if (newFile) file = std::wstring(newFile);
    // Until the description has been read again the cut-scene counts as not prepared.
    loaded = 0;
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, L"Data\\Roliki\\" + file)) return 0;
    const TiXmlElement* root = kvrxml::FirstChildElementUpper(&doc, "Rolik");
    if (!root) return 0;

    // The fields go back to their defaults before reading, so a second description inherits
    // nothing from the first.
    loop = 0;
    endTime = 1000.0f;
    sound.clear();
    music.clear();
    aspect = 0.5f;
    hideOnLevel = 0;
    blackEnd = 1;
    std::wstring clipName, clipFile;
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "Video")) {
        clipName = kvrxml::AttrW(e, "Name");
        clipFile = kvrxml::AttrW(e, "File");
        const float w = ReadFinite(e, "Width", -1.0f, file);
        const float h = ReadFinite(e, "Height", -1.0f, file);
        // Both sizes must be given and positive, otherwise the aspect stays 0.5. For example, 1280
        // by 720 gives 0.5625.
        if (w > 0.0f && h > 0.0f) aspect = h / w;
    }
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "Sound")) sound = kvrxml::AttrW(e, "Name");
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "Music")) music = kvrxml::AttrW(e, "Name");
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "TimeEnd"))
        endTime = ReadFinite(e, "Value", endTime, file);
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "HideOnLevel"))
        hideOnLevel = kvrxml::AttrInt(e, "Value", hideOnLevel);
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "BlackEnd"))
        blackEnd = kvrxml::AttrInt(e, "Value", blackEnd);
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "Loop")) loop = kvrxml::AttrInt(e, "Value", loop);

    kvrgame::CTextManager* texts = m_core ? m_core->GetTextManager() : nullptr;
    // These live outside the loop, so a Text without a time takes the previous one's: after 2 to
    // 5, a Text with just Time2 of 8 runs from 2 to 8.
    float from = 0.0f, to = 0.0f;
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(root, "Text", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(root, "Text", e)) {
        SRolikText t;
        std::wstring key;
        // Without a key or a text manager the subtitle is still added, with empty text and its
        // times.
        if (kvrxml::AttrW(e, "Key", key) && texts) t.text = texts->GetText(L"Video", key);
        from = ReadFinite(e, "Time1", from, file);
        to = ReadFinite(e, "Time2", to, file);
        t.from = from;
        t.to = to;
        subtitles.push_back(std::move(t));
    }
    // Set before the clip is made: the failures below return 1 with no video, which IsFinished
    // reports as finished.
    loaded = 1;

    // The clip's height in layout units; a size the video object refuses is logged with the clips' reasons.
    const double height = static_cast<double>(aspect) * kClipWidth;
    // The negated comparison also refuses a height that is not a number, so the cast to int
    // further down gets a value in range. An aspect of 0.5625 gives 576.
    if (!(height >= 1.0) || height > kvrgame::CVideoObject3D::kMaxSize) {
        kvrvideo::InitError(L"Rolik %s: clip %s of %d x %.0f layout units is not supported.", file.c_str(),
                            clipFile.c_str(), kClipWidth, height);
        kvrvideo::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrvideo::AddDebugError();
        return 1;
    }
    if (clipFile.empty()) {
        kvrvideo::InitError(L"Rolik %s: no clip file.", file.c_str());
        kvrvideo::ErrorAddFileAndLine(__FILE__, __LINE__);
        kvrvideo::AddDebugError();
        return 1;
    }
    video = new kvrgame::CVideoObject3D(m_core);
    if (video->CreateClip(kClipWidth, static_cast<int>(height), clipName.c_str(), clipFile.c_str(), nullptr) < 0) {
        delete video;
        video = nullptr;
    } else {
        video->SetRender2D(0);
    }
    return 1;
}

int CBaseRolik::Prepare(unsigned long flags) {
    // A copy, because LoadRolik assigns to file while reading its argument.
    const std::wstring stored = file;
    return LoadRolik(stored.c_str(), flags);
}

int CBaseRolik::Start() {
    time = 0.0f;
    // The clip does not start here; -1 makes the next Update start it.
    playbackState = -1;
    currentSubtitle = -1;
    if (CRolikInterfaceMenu* overlay = Overlay()) {
        overlay->ShowSkip();
        // Half the clip's height beyond 512 units: an aspect of 0.5 gives 0, and 0.5625 gives (576
        // - 512) / 2 = 32.
        overlay->SetBarOffset((aspect * kClipWidth - 512.0f) * 0.5f);
    }
    auto& seen = g_profile.seenCutScenes;
    // Each file is recorded once, however often it is played.
    if (std::find(seen.begin(), seen.end(), file) == seen.end()) seen.push_back(file);
    return 0;
}

void CBaseRolik::StartVideo(float volume) {
    if (!video) return;
    video->Stop(0.0);
    video->SetVolume(volume);
    if (loop)
        video->PlayLoop(0.0f);
    else
        video->Play(0.0f);
}

void CBaseRolik::StartTracks() {
    kvrgame::CGameSoundSystem* system = m_core ? m_core->GetSound() : nullptr;
    // The tracks accompany the clip, so without one they stay silent.
    if (!video || !system) return;
    for (const std::wstring* track : {&sound, &music}) {
        if (track->empty()) continue;
        if (loop)
            system->Play(track->c_str(), 0.0f, 1);
        else
            system->PlayTrack(track->c_str(), 0.0f, 1);
    }
}

void CBaseRolik::StopTracks(float fade) {
    kvrgame::CGameSoundSystem* system = m_core ? m_core->GetSound() : nullptr;
    if (!system) return;
    for (const std::wstring* track : {&sound, &music})
        if (!track->empty()) system->Stop(track->c_str(), fade);
}

void CBaseRolik::UpdateSubtitles(CRolikInterfaceMenu* overlay) {
    int shown = -1;
    // The search runs to the end of the list, so of overlapping subtitles the last one wins.
    for (int i = 0; i < static_cast<int>(subtitles.size()); ++i)
        if (subtitles[i].from < time && time < subtitles[i].to) shown = i;
    // The text is handed over only when the subtitle changes, the fade below on each update.
    if (shown != currentSubtitle && overlay)
        overlay->SetText(shown < 0 ? std::wstring() : subtitles[static_cast<size_t>(shown)].text);
    currentSubtitle = shown;
    if (shown < 0 || !overlay) return;
    const SRolikText& t = subtitles[static_cast<size_t>(shown)];
    // Half a second in after from, half a second out before to.
    float alpha = (time - t.from) * 2.0f;
    // The fade out takes precedence in the last half second. For a subtitle from 2 to 5, time 2.25
    // gives 0.5 and time 4.8 gives 0.4; the clamp holds the middle at 1.
    if (time + 0.5f > t.to) alpha = (t.to - time) * 2.0f;
    overlay->SetTextAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

void CBaseRolik::UpdateOverlay(CRolikInterfaceMenu* overlay, float dt, kvrgame::CMouseCursor* cursor) {
    // A result other than 0 from the overlay's Update means that the player has skipped.
    if (!overlay || overlay->Update(dt, cursor) == 0) return;
    // Skipped: the overlay has started its darkening.
    StopTracks(1.0f);
    if (video) video->Stop(1.0);
    g_activeRolik = nullptr;
}

void CBaseRolik::CheckEnd(CRolikInterfaceMenu* overlay) {
    // With an end time of 10 and a fade of 1 second, the darkening starts once the time passes
    // 8.8.
    if (video && overlay && endTime - overlay->GetFadeDuration() - kEndLead < time) overlay->StartFade();
}

long CBaseRolik::Update(float dt, kvrgame::CMouseCursor* cursor) {
    // A negative or non-finite step counts as 0, so the clock never runs back or turns into a
    // value that no comparison matches.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (playbackState == -1) {
        // The first update after Start starts the clip and counts as 0 s.
        dt = 0.0f;
        // The clip itself plays at volume 0; what is heard comes from the tracks.
        StartVideo(0.0f);
        StartTracks();
        playbackState = 1;
    }
    time += dt;
    if (video) video->Update(dt, nullptr);
    CRolikInterfaceMenu* overlay = Overlay();
    UpdateSubtitles(overlay);
    UpdateOverlay(overlay, dt, cursor);
    CheckEnd(overlay);
    return 0;
}

void CBaseRolik::RenderOverlay(CRolikInterfaceMenu* overlay) {
    if (!overlay) return;
    if (blackEnd != 0) {
        overlay->Render();
        return;
    }
    // The level is set to 0 for the drawing alone and then restored, so the overlay's own
    // darkening goes on unchanged.
    const float level = overlay->GetLevel();
    overlay->SetLevel(0.0f);
    overlay->Render();
    overlay->SetLevel(level);
}

long CBaseRolik::Render() {
    // Nothing is drawn between Start and the first Update, as the clip has not been started yet.
    if (playbackState != 1) return 0;
    if (video) video->Render();
    RenderOverlay(Overlay());
    return 0;
}

bool CBaseRolik::IsFinished() const {
    if (!video) return true;
    const CRolikInterfaceMenu* overlay = Overlay();
    return !overlay || overlay->IsFadeDone() != 0;
}

void CBaseRolik::UnPause() {
    if (!video) return;
    video->UnPause();
    kvrgame::CGameSoundSystem* system = m_core ? m_core->GetSound() : nullptr;
    if (!system) return;
    for (const std::wstring* track : {&sound, &music})
        if (!track->empty()) system->ResumeSound(track->c_str());
}

void CBaseRolik::StopRolik(int withSounds) {
    // The clock and playbackState stay as they are; Start is what resets them.
    if (video) video->Stop(0.0);
    if (withSounds) StopTracks(1.0f);
}
