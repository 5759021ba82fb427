// Alpha of scene objects: the list of objects made transparent while the camera moves and the timed
// fades of single entries.
#include <cwchar>

#include "KVRCore/Helpers.h"
#include "KVRGame/BaseGeometryObject.h"
#include "Levels/BaseBack.h"

namespace {

// An entry without an object, such as one holding only a triangle, is passed over.
void SetEntryAlpha(SBackRenderObject& e, float alpha) {
    if (e.object) e.object->SetAlpha(alpha);
}

// The fade time of "_" + text: a positive number, else 1 s.
float FadeTime(const std::wstring& text) {
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // wcstod stops at the first character it can't use, so "0.5s" gives 0.5, while "abc" leaves
    // end at the start and gives 1. Writing the test as !(value > 0.0) also turns away NaN.
    if (end == text.c_str() || !(value > 0.0)) return 1.0f;
    return static_cast<float>(value);
}

} // namespace

// The list holds names, not indices, so each call looks the objects up again and skips those that
// are not found. UpdateCamera calls this on every step of the way back, with a rising alpha.
void CBaseBack::SetCameraObjectsAlpha(float alpha) {
    for (const SAlphaListEntry& a : alphaList) {
        if (a.kind == L"simple") {
            if (SSimpleObjectInfo* o = FindSimpleObject(a.key.c_str(), a.name.c_str()))
                if (IsValidIndex(o->ind)) SetEntryAlpha(entries[static_cast<size_t>(o->ind)], alpha);
        } else if (a.kind == L"complex") {
            if (SComplexObjectInfo* o = FindComplexObject(a.key.c_str(), a.name.c_str()))
                for (const SComplexPieceInfo& p : o->pieces)
                    if (IsValidIndex(p.ind) && entries[static_cast<size_t>(p.ind)].enabled)
                        SetEntryAlpha(entries[static_cast<size_t>(p.ind)], alpha);
        } else if (a.kind == L"object") {
            const int i = GetObjectIndex(a.name.c_str());
            if (IsValidIndex(i)) SetEntryAlpha(entries[static_cast<size_t>(i)], alpha);
        }
    }
}

// Null arguments are stored as empty strings. An entry already listed returns early, so its alpha
// is not put back to 0.
void CBaseBack::SetListAlpha(const wchar_t* kind, const wchar_t* key, const wchar_t* name) {
    SAlphaListEntry entry{kind ? kind : L"", key ? key : L"", name ? name : L""};
    for (const SAlphaListEntry& a : alphaList)
        if (a.kind == entry.kind && a.key == entry.key && a.name == entry.name) return;
    // Stored before the lookup, so an object that can't be found now is still tried by later
    // SetCameraObjectsAlpha calls.
    alphaList.push_back(entry);
    if (entry.kind == L"simple") {
        if (SSimpleObjectInfo* o = FindSimpleObject(entry.key.c_str(), entry.name.c_str()))
            if (IsValidIndex(o->ind)) SetEntryAlpha(entries[static_cast<size_t>(o->ind)], 0.0f);
    } else if (entry.kind == L"complex") {
        // Only the pieces of the open task that are shown.
        if (SComplexObjectInfo* o = FindComplexObject(entry.key.c_str(), entry.name.c_str()))
            for (const SComplexPieceInfo& p : o->taskPieces)
                if (IsValidIndex(p.ind) && entries[static_cast<size_t>(p.ind)].enabled)
                    SetEntryAlpha(entries[static_cast<size_t>(p.ind)], 0.0f);
    } else if (entry.kind == L"object") {
        const int i = GetObjectIndex(entry.name.c_str());
        if (IsValidIndex(i)) SetEntryAlpha(entries[static_cast<size_t>(i)], 0.0f);
    }
}

// The spec is a word with an optional time: "alpha+_0.5" fades in over 0.5. UpdateListedAlpha then
// carries the fade forward.
void CBaseBack::AnimateAlpha(int index, const wchar_t* spec) {
    if (!IsValidIndex(index)) return;
    // Keeps at most one fade per entry. As this comes before the spec is read, an empty or unknown
    // spec just stops the running fade and leaves the alpha where it was.
    std::erase_if(alphaFades, [index](const SAlphaFade& f) { return f.index == index; });
    std::vector<std::wstring> words;
    SplitString(spec ? spec : L"", L"_", words);
    if (words.empty()) return;
    const std::wstring& word = words.front();
    SBackRenderObject& e = entries[static_cast<size_t>(index)];
    SAlphaFade fade;
    fade.index = index;
    if (word == L"alpha1+" || word == L"alpha2+" || word == L"alpha+") {
        fade.direction = 0;
        fade.startAlpha = 0.0f;
        SetEntryAlpha(e, 0.0f);
    } else if (word == L"alpha1-" || word == L"alpha2-" || word == L"alpha-") {
        fade.direction = 1;
        fade.startAlpha = 1.0f;
        SetEntryAlpha(e, 1.0f);
        // The entry must be enabled to be seen fading out; UpdateListedAlpha disables it when the
        // time is up. A fade in leaves enabled as it is.
        e.enabled = 1;
    } else {
        return;
    }
    // A time is read only when there are exactly two words: "alpha1-" takes 0.7, "alpha1-_2" takes
    // 2, and "alpha-_2_3" falls back to 1.
    fade.duration = words.size() == 2 ? FadeTime(words[1]) : word == L"alpha1-" ? 0.7f : 1.0f;
    alphaFades.push_back(fade);
}

// Advances each fade by dt. With a duration of 0.5 and a timer of 0.1, a fade in sets 0.2 times
// alphaScale and a fade out 0.8 times alphaScale.
void CBaseBack::UpdateListedAlpha(float dt, float alphaScale) {
    for (size_t i = 0; i < alphaFades.size();) {
        SAlphaFade& f = alphaFades[i];
        if (!IsValidIndex(f.index)) {
            alphaFades.erase(alphaFades.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        SBackRenderObject& e = entries[static_cast<size_t>(f.index)];
        bool done = false;
        if (f.direction == 0) {
            // The timer also runs while the fade is not active, but alpha is written and the end
            // noticed only once it is. A fade activated late therefore starts part of the way
            // through.
            f.timer += dt;
            if (f.active) {
                float alpha = 1.0f;
                if (f.timer < f.duration) alpha = f.timer / f.duration;
                else done = true;
                SetEntryAlpha(e, alpha * alphaScale);
            }
        } else if (f.direction == 1) {
            f.timer += dt;
            if (f.active) {
                if (f.timer >= f.duration) {
                    e.enabled = 0;
                    // Ready for the next time the entry is shown.
                    SetEntryAlpha(e, 1.0f);
                    done = true;
                } else {
                    SetEntryAlpha(e, (1.0f - f.timer / f.duration) * alphaScale);
                }
            }
        }
        // Erasing moves the next fade into slot i, so i advances only when nothing was removed.
        if (done) alphaFades.erase(alphaFades.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}
