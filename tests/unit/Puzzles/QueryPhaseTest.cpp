// Every puzzle answers a query (phase 1) with 1 and changes nothing, whatever the event.
#include "Levels/Level_11_MG03.h"
#include "Levels/Level_13_MG05.h"
#include "Levels/Level_16_MG06.h"
#include "unit/Levels/BackTestUtil.h"

namespace {

// The boards are constructed straight from the core with no scene loaded, so a query has to answer
// without scene objects. Each board gets one field set by hand first, which would expose an event
// that resets or overwrites it.
class QueryPhase : public backtest::CBackTest {};

TEST_F(QueryPhase, QueriesChangeNoBoard) {
    CLevel_11_MG03 pictures(env.core.get());
    pictures.left[0].state = 2;
    for (const wchar_t* e : {L"a_back_start", L"a_start_mg03", L"a_game_end"}) EXPECT_EQ(pictures.OnActionEvent(e, 1), 1);
    EXPECT_EQ(pictures.started, 0);
    EXPECT_EQ(pictures.left[0].state, 2);
    EXPECT_EQ(pictures.right[0].state, 0);

    CLevel_13_MG05 figurines(env.core.get());
    figurines.heldFigurine = 3;
    for (const wchar_t* e : {L"a_back_start", L"a_set_01", L"a_start_anim"}) EXPECT_EQ(figurines.OnActionEvent(e, 1), 1);
    EXPECT_EQ(figurines.heldFigurine, 3);
    EXPECT_EQ(figurines.active, 0);
    // Stand 0 must stay empty of the held figurine 3 even though "a_set_01" was queried.
    EXPECT_EQ(figurines.stands[0].figurine, 0);

    CLevel_16_MG06 balance(env.core.get());
    balance.pebbles[0].state = 0;
    for (const wchar_t* e : {L"a_back_start", L"a_push_Black", L"a_push_White"}) EXPECT_EQ(balance.OnActionEvent(e, 1), 1);
    EXPECT_EQ(balance.pebbles[0].state, 0);
    // Pebble 6 is not touched by the test, so 10 is the state it was constructed with.
    EXPECT_EQ(balance.pebbles[6].state, 10);
}

} // namespace
