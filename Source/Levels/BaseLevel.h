#pragma once
// A full-screen scene with its close-up regions.
#include <map>
#include <string>
#include <vector>

#include "KVRCore/Text.h"
#include "Levels/BaseBack.h"

class CBaseRegion;
struct SHintCandidates;

class CBaseLevel : public CBaseBack {
public:
    explicit CBaseLevel(kvrgame::CGameCore* core);
    ~CBaseLevel() override;

    bool LoadBack(const wchar_t* file) override;
    // The episode is over (or undone by the console): the level and its regions drop their saved records.
    void EndEpisode(const wchar_t* episode) override;
    void UndoEpisode(const wchar_t* episode) override;

    // hint search
    // Glints a "region" object; any other prefix is selected as its start state does.
    virtual void ShowHintTarget(const std::wstring& prefix, SSimpleObjectInfo& object);
    // The hint button: 1 shown, -1 the way to another scene shown, 0 nothing (an open region's own answer
    // when it has one). testOnly nonzero shows nothing and leaves an open region alone.
    virtual int UseHint(int testOnly);
    // Whether the hint walk has a candidate; shows nothing and loads nothing.
    int HasHintTarget() override;
    // A "region" object is a candidate when the region its click lists open has work of the sub-kind left.
    bool AddHintCandidate(const wchar_t* kind, const wchar_t* name, std::vector<int>& list, int entry,
                          const wchar_t* subKind) override;
    // The child regions by exact name and the one whose window is up (kept with the level scene's members).
    std::map<std::wstring, CBaseRegion*, kvrcore::Utf16Less> regions;
    CBaseRegion* openRegion = nullptr;

private:
    // The level's stages; testOnly picks without showing, hasTarget only asks (HasHintTarget's filters).
    int FindLevelHint(bool show, bool hasTarget);
    // The map's way out of this scene: -1 when it was shown, else 0.
    int ShowWayPortal();
    // "region" objects whose region has work of the sub-kind, with their tips keys.
    void CollectRegions(const wchar_t* subKind, SHintCandidates& out);
};
