// The game panel's hidden-object list and the letter flights of found parts.
#include <algorithm>
#include <cmath>

#include "Interface/GamePanel.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/StaticObject3D.h"
#include "Logic/BaseEpisod.h"

using kvrgame::Vec3f;

namespace {
constexpr uint32_t kPresent = 0xFFFFFFFFu;
constexpr uint32_t kMissing = 0xFFFF6666u;

// Adds the number of parts when there are at least two: three parts give the text followed by "
// (3)", one part gives the plain text.
std::wstring LineText(const std::wstring& text, size_t parts) {
    return parts >= 2 ? text + kvrcore::FormatW(L" (%i)", static_cast<int>(parts)) : text;
}
} // namespace

bool CGamePanel::IsHogObjectPresent(const std::wstring& objectName) {
    // Without an episode nothing can be asked: the part counts as present.
    return !m_episode || m_episode->HasObject(objectName);
}

void CGamePanel::SetComplexHog(const wchar_t* name) {
    if (!name) return;
    // FindComplexHogPart compares against this name, and it is kept even when no episode is there
    // to build the list.
    m_complexName = name;
    if (!m_episode) return;
    std::vector<SHogLine> lines;
    m_episode->BuildComplexHogList(lines, m_complexName);
    if (lines.empty()) {
        KVR_LOG_ERROR(L"Invalid complex object hog %s", name);
        return;
    }
    int count = 0;
    for (const SHogLine& l : lines) {
        // Counts lines that have parts left and a row to show them, and also lines that have
        // neither. Parts without a row, or a row without parts, are not counted.
        if ((l.toFind.empty() && l.lineNumber == 0) || (!l.toFind.empty() && l.lineNumber != 0)) ++count;
    }
    if (m_lOstalos) m_lOstalos->SetText(m_ostalosBase + kvrcore::FormatW(L" %i", count));
    for (int i = 1; i <= kHogLines; ++i) {
        // Line numbers start at 1 and the array at 0. The row is blanked before the search, so a
        // row without a matching line shows no text; if two lines claim the same row, the later
        // one stays.
        SHogListEntry& e = m_hog[static_cast<size_t>(i - 1)];
        e.empty = 1;
        e.text.clear();
        if (e.label) e.label->SetText(L"");
        for (const SHogLine& l : lines) {
            if (l.toFind.empty() || l.lineNumber != i) continue;
            // The first part left names the object, padded to two digits: part 7 of "lamp" gives
            // "THK_lamp_07".
            e.objectName = L"THK_" + m_complexName + L"_" + kvrcore::FormatW(L"%.2d", l.toFind.front());
            e.text = l.text;
            e.parts = l.toFind;
            // StepHogList adds the elapsed time to this value and clamps it for display, so a
            // negative fade delays the row: -0.5 starts to show after half a second.
            e.alpha = l.fade;
            e.empty = 0;
            if (e.label) {
                e.label->SetTextColor(IsHogObjectPresent(e.objectName) ? kPresent : kMissing);
                e.label->SetText(LineText(e.text, e.parts.size()));
            }
        }
    }
}

// Takes a found part off its row and starts the flight of the row's text to the object. Returns
// false, changing nothing, when the name is not the current one or no row holds the part.
bool CGamePanel::FindComplexHogPart(const wchar_t* name, int part, kvrgame::CBaseGeometryObject* object) {
    if (!name || m_complexName != name) return false;
    for (SHogListEntry& e : m_hog) {
        auto it = std::find(e.parts.begin(), e.parts.end(), part);
        if (it == e.parts.end()) continue;
        e.parts.erase(it);
        if (e.parts.empty())
            e.empty = 1;
        else if (e.label)
            e.label->SetText(LineText(e.text, e.parts.size()));

        SHogPartFlight f;
        const Vec3f labelPos = e.label ? e.label->GetPosition3D() : Vec3f();
        const Vec3f objectPos = object ? object->GetPosition3D() : Vec3f();
        f.start = labelPos;
        // The letters fly at the label's height to a point 15 units off the object in z; the
        // anchor is the same point at the object's own height.
        f.end = Vec3f(objectPos.x, labelPos.y, objectPos.z - 15.0f);
        f.anchor = Vec3f(objectPos.x, objectPos.y, objectPos.z - 15.0f);
        f.text = e.text;
        // Up to 10 letters start 0.08 seconds apart, while longer texts share 0.8 seconds: 20
        // letters start 0.04 apart. Negative letter times are these waits, so the last of the 20
        // begins at -0.76.
        const float step = f.text.size() > 10 ? 0.8f / static_cast<float>(f.text.size()) : 0.08f;
        for (size_t i = 0; i < f.text.size(); ++i) f.letterTimes.push_back(-static_cast<float>(i) * step);
        // The flight borrows the object, which must outlive it or the flight must be dropped
        // through ClearHogState.
        f.object = object;
        m_flights.push_back(std::move(f));
        return true;
    }
    return false;
}

void CGamePanel::StepHogList(float dt) {
    for (SHogListEntry& e : m_hog) {
        e.alpha += dt;
        if (!e.label) continue;
        if (!e.objectName.empty())
            e.label->SetTextColor(IsHogObjectPresent(e.objectName) ? kPresent : kMissing);
        e.label->SetAlpha(std::clamp(e.alpha, 0.0f, 1.0f));
    }
}

void CGamePanel::StepPartFlights(float dt) {
    // Flights pass through state 0 (letters fly), 1 (text holds), 2 (fade) and 3 (done). A
    // finished flight is removed at the start of the next step and is not drawn in between.
    std::erase_if(m_flights, [](const SHogPartFlight& f) { return f.state == 3; });
    for (SHogPartFlight& f : m_flights) {
        f.time += dt;
        if (f.state == 0) {
            bool all = true;
            for (float& t : f.letterTimes) {
                if (t < f.duration) t = std::min(t + dt, f.duration);
                if (t < f.duration) all = false;
            }
            // The state changes only when the last letter has arrived. Time and duration are set
            // anew because the next state measures itself with the same two fields.
            if (all) {
                f.state = 1;
                f.time = 0.0f;
                f.duration = 1.0f;
            }
        } else if (f.state == 1) {
            if (f.time >= f.duration) {
                f.state = 2;
                f.time = 0.0f;
                f.duration = 1.0f;
            }
        } else if (f.state == 2 && f.time >= f.duration) {
            f.time = f.duration;
            f.state = 3;
        }
    }
}

void CGamePanel::RenderHogList() {
    for (SHogListEntry& e : m_hog) {
        if (e.label) e.label->Render();
    }
}

void CGamePanel::RenderPartFlights() {
    if (!m_lMoveText) return;
    for (SHogPartFlight& f : m_flights) {
        kvrgame::CBaseGeometryObject* object = f.object;
        if (f.state == 0) {
            // The object swells during the first half second, reaching 1.3 times its size in x and
            // z at 0.25 seconds.
            const float k = std::clamp(2.0f * f.time, 0.0f, 1.0f);
            const float s = 1.0f + 0.3f * std::sin(kPi * k);
            if (object) {
                const Vec3f scale = object->GetScale();
                if (s > 1.0f) object->SetRender2D(0);
                object->SetScale(Vec3f(scale.x * s, scale.y, scale.z * s));
                object->SetAlpha(1.0f);
                object->Render();
                object->SetScale(scale);
                object->SetRender2D(1);
            }
            m_lMoveText->SetText(f.text);
            m_lMoveText->SetAlpha(1.0f);
            for (size_t i = 0; i < f.letterTimes.size(); ++i) {
                // Letters still waiting have negative times and stay at the start point.
                const float c = std::max(f.letterTimes[i], 0.0f) / f.duration;
                Vec3f p = f.start * (1.0f - c) + f.end * c;
                // A parabola that is 0 at both ends and reaches arcHeight at c = 0.5, since 0.5 *
                // 0.5 * 4 = 1.
                p.z += c * (1.0f - c) * 4.0f * f.arcHeight;
                m_lMoveText->SetPosition3D(p);
                m_lMoveText->RenderLetter(static_cast<int>(i));
            }
        } else if (f.state == 1) {
            m_lMoveText->SetText(f.text);
            m_lMoveText->SetPosition3D(f.anchor);
            m_lMoveText->SetAlpha(1.0f);
            // The glow rises to 0.5 in the middle of the hold and falls back to 0. Only static
            // models can draw it, hence the cast.
            const float g = 0.5f * std::sin(kPi * (f.time / f.duration));
            if (object) {
                object->SetAlpha(1.0f);
                object->Render();
                if (auto* model = dynamic_cast<kvrgame::CStaticObject3D*>(object)) model->RenderAsOverlay(g);
                object->SetAlpha(1.0f);
            }
            m_lMoveText->RenderAlways();
        } else if (f.state == 2) {
            const float a = (f.duration - f.time) / f.duration;
            if (object) {
                object->SetAlpha(a);
                object->Render();
                object->SetAlpha(1.0f);
            }
            m_lMoveText->SetAlpha(a);
            m_lMoveText->RenderAlways();
        }
    }
}

// With the name cleared, FindComplexHogPart turns down every named object until SetComplexHog is
// called again. The rows themselves are left as they are.
void CGamePanel::ClearHogState() {
    m_complexName.clear();
    m_flights.clear();
}
