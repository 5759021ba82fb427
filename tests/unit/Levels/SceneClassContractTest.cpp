// What every scene class of the statue, leaf, altar, bell and feather scenes keeps: phase 1 answers 1 and
// changes nothing, unknown events answer 1, and an applying list entry keeps the hook from running.
#include <cstring>
#include <functional>
#include <vector>

#include "KVRCore/Text.h"

#include "Levels/Level_14.h"
#include "Levels/Level_16.h"
#include "Levels/Level_16_2.h"
#include "Levels/Level_19.h"
#include "Levels/Level_2_2.h"
#include "Levels/Level_3.h"
#include "Levels/Level_30.h"
#include "Levels/Level_31.h"
#include "Levels/Level_32.h"
#include "Levels/Level_39.h"
#include "Levels/Level_3_1.h"
#include "Levels/Level_40.h"
#include "Levels/Level_5.h"
#include "Levels/Level_50.h"
#include "Levels/Level_6.h"
#include "Levels/Level_7.h"
#include "unit/Levels/SceneClassUtil.h"

using sceneclass::TRec;

namespace {

// Events that each class acts on in other phases.
const wchar_t* const kKnownEvents[] = {L"a_back_start", L"a_back_beg",        L"a_morg",       L"a_anim_golova_start",
                                       L"a_play_peroB14", L"del_mouse_B50Kolokol", L"B3Statue", L"startSparks",
                                       L"a_vistrel",    L"a_HintKrug",        L"a_HintDnevnik", L"a_pauk_start",
                                       L"a_play_peroB5", L"a_voron_start"};

struct SClassCase {
    const char* name;
    std::function<CBaseLevel*(kvrgame::CGameCore*)> make;
    size_t size;
    // How many events reached the hook; adds an applying "a_back_start" entry.
    std::function<int(CBaseLevel&)> hooked;
    std::function<void(CBaseLevel&)> addStart;
};

template <class L> SClassCase Case(const char* name) {
    return {name, [](kvrgame::CGameCore* core) -> CBaseLevel* { return new TRec<L>(core); }, sizeof(TRec<L>),
            [](CBaseLevel& l) { return static_cast<int>(static_cast<TRec<L>&>(l).hooked.size()); },
            [](CBaseLevel& l) { static_cast<TRec<L>&>(l).List(L"a_back_start").ifBlocks.push_back(SActionListEntry{}); }};
}
const std::vector<SClassCase>& Classes() {
    static const std::vector<SClassCase> cases = {
        Case<CLevel_2_2>("2_2"), Case<CLevel_3>("3"),     Case<CLevel_3_1>("3_1"), Case<CLevel_5>("5"),
        Case<CLevel_6>("6"),     Case<CLevel_7>("7"),     Case<CLevel_14>("14"),   Case<CLevel_16>("16"),
        Case<CLevel_16_2>("16_2"), Case<CLevel_19>("19"), Case<CLevel_30>("30"),   Case<CLevel_31>("31"),
        Case<CLevel_32>("32"),   Case<CLevel_39>("39"),   Case<CLevel_40>("40"),   Case<CLevel_50>("50"),
    };
    return cases;
}

class SceneClassContract : public backtest::CBackTest {};

TEST_F(SceneClassContract, PhaseOneAnswersOneAndChangesNoMember) {
    for (const SClassCase& c : Classes()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBaseLevel> level(c.make(env.core.get()));
        level->OnActionEvent(L"a_back_start", 0);
        std::vector<unsigned char> before(c.size);
        std::memcpy(before.data(), static_cast<void*>(level.get()), c.size);
        for (const wchar_t* event : kKnownEvents) {
            EXPECT_EQ(level->OnActionEvent(event, 1), 1);
            EXPECT_EQ(std::memcmp(before.data(), static_cast<void*>(level.get()), c.size), 0) << "after phase 1 of "
                                                                                            << kvrcore::WideToUtf8(event);
        }
    }
}

TEST_F(SceneClassContract, UnknownEventsAnswerOneInEveryClass) {
    for (const SClassCase& c : Classes()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBaseLevel> level(c.make(env.core.get()));
        for (const wchar_t* event : {L"a_no_such_event", L"mc_T_Nothing", L""})
            EXPECT_EQ(level->OnActionEvent(event, 0), 1);
    }
}

TEST_F(SceneClassContract, ApplyingListEntryKeepsTheHookFromRunning) {
    // Without a list the hook runs: the bell's tongue is kicked.
    TRec<CLevel_50> level(env.core.get());
    level.Event(L"del_mouse_B50Kolokol");
    EXPECT_EQ(level.tongueSpeed, -4.0f);
    // With an entry that applies, the entry answers and the hook is not called.
    level.tongueSpeed = 0.0f;
    level.hooked.clear();
    level.List(L"del_mouse_B50Kolokol").ifBlocks.push_back(SActionListEntry{});
    level.Event(L"del_mouse_B50Kolokol");
    EXPECT_TRUE(level.hooked.empty());
    EXPECT_EQ(level.tongueSpeed, 0.0f);

    // The same in every class: its start hook does not run when the scene's start list applies.
    for (const SClassCase& c : Classes()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBaseLevel> any(c.make(env.core.get()));
        any->FireEvent(L"a_back_start", 0, nullptr, -1);
        EXPECT_EQ(c.hooked(*any), 1);
        c.addStart(*any);
        any->FireEvent(L"a_back_start", 0, nullptr, -1);
        EXPECT_EQ(c.hooked(*any), 1);
    }
}

} // namespace
