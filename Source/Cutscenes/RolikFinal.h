#pragma once
// The closing cut-scene of the main story: over its clip the logo grows and flashes, the end title and the
// "click to continue" line fade in, the final music starts, and a click or a key after 18 s ends it. It
// cannot be skipped. Starting it from the story marks the main story as finished in the profile; a replay
// from the video gallery leaves the profile alone. It reads its description as soon as it is created.
#include <memory>

#include "Cutscenes/BaseRolik.h"

namespace kvrgame {
class CStaticObject3D;
}

class CRolikFinal : public CBaseRolik {
public:
    // Seconds after the start from which a click or a key ends the cut-scene.
    static constexpr float kClickTime = 18.0f;

    CRolikFinal(kvrgame::CGameCore* core, const wchar_t* name, const wchar_t* file);
    ~CRolikFinal() override;

    long Render() override;
    long Update(float dt, kvrgame::CMouseCursor* cursor) override;
    // Deletes the title models, then what the base releases.
    long Release(int flags) override;
    // The base's reading, then the three title models of "Final_credits.KVRM" (a model that does not load is
    // left out); the base's answer.
    int LoadRolik(const wchar_t* file, unsigned long flags) override;
    // Plays the clip from the start, resets the profile for a new game, counts the completion and unlocks the
    // bonus chapter.
    int Start() override;
    // The same start without touching the profile.
    virtual int Replay();

    float GetElapsed() const { return elapsed; }
    int IsEnded() const { return ended; }
    kvrgame::CStaticObject3D* GetLogo() const { return logo.get(); }
    kvrgame::CStaticObject3D* GetEndText() const { return endText.get(); }
    kvrgame::CStaticObject3D* GetClickText() const { return clickText.get(); }

private:
    void StartClip();

    float elapsed = 0.0f;
    int ended = 0;
    std::unique_ptr<kvrgame::CStaticObject3D> logo;
    std::unique_ptr<kvrgame::CStaticObject3D> endText;
    std::unique_ptr<kvrgame::CStaticObject3D> clickText;
};
