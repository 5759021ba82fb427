// The effect viewer of the sample story played in the running program with the mouse: the console's
// "back_fx1", then clicks on the door (it slides open in two seconds and stays), the bird and its perch,
// the candle, the cat and the ghost vase.
#include <gtest/gtest.h>

#include "KVRGame/ModelAnimation3D.h"
#include "Objects/AnimObject3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROModelAnimatoinList.h"
#include "ScriptedRun.h"

namespace {

class EffectViewerRun : public runtest::CScriptedRun {
protected:
    CBaseLevel* Viewer() const { return Scene(L"Back_FX1.xml"); }
    template <class T> T* As(const wchar_t* name) const {
        return Viewer() ? dynamic_cast<T*>(Viewer()->GetObjectByName(name)) : nullptr;
    }
};

TEST_F(EffectViewerRun, EveryObjectAnswersItsClick) {
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(Launch(L"Step_002"));
    script.Until("a scene on screen", [this] {
        return Episode() && Episode()->GetState() == CBaseEpisod::STATE_SCENE;
    }, 2000);
    Type(L"back_fx1");
    script.Until("the viewer on screen", [this] { return Viewer() != nullptr; }, 1000);
    script.Do("the objects are there", [&] {
        ASSERT_TRUE(As<CMaxAnim>(L"FX_Door") && As<CAnimObject3D>(L"FX_Bird") && As<CMorfing>(L"FX_Ghost") &&
                    As<CROAnimModelLoop>(L"FX_Candle01") && As<CROModelAnimatoinList>(L"FX_Cat"));
        EXPECT_FALSE(As<CMaxAnim>(L"FX_Door")->IsPlaying()) << "shut until clicked";
    });

    // The door slides open once, holds its last frame after two seconds and stays there.
    ClickAt("the door", 860, 380);
    script.Wait(1);
    script.Do("the door plays", [&] { EXPECT_EQ(As<CMaxAnim>(L"FX_Door")->GetPlayMode(), CMaxAnim::MODE_ONCE_HOLD); });
    script.Wait(110);
    float held = 0.0f;
    script.Do("the door open", [&] {
        CMaxAnim* door = As<CMaxAnim>(L"FX_Door");
        EXPECT_EQ(door->GetPlayMode(), CMaxAnim::MODE_HELD);
        held = door->GetModel()->GetPosition3D().x;
        EXPECT_NEAR(held, door->GetFrames().back().Position.x, 1e-3f);
    });
    script.Wait(50);
    script.Do("the door stays open", [&] {
        EXPECT_NEAR(As<CMaxAnim>(L"FX_Door")->GetModel()->GetPosition3D().x, held, 1e-3f);
    });

    // The perch stops the bird, the bird's own click lets it fly again.
    ClickAt("the perch", 395, 155);
    script.Wait(1);
    script.Do("the bird sits", [&] {
        EXPECT_NE(As<CAnimObject3D>(L"FX_Bird")->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    });
    ClickAt("the bird", 440, 135);
    script.Wait(1);
    script.Do("the bird flies", [&] {
        EXPECT_EQ(As<CAnimObject3D>(L"FX_Bird")->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    });

    // The candle runs backwards; the cat's jump is current in the frame of its click; the ghost is taken.
    ClickAt("the candle", 308, 480);
    script.Wait(1);
    script.Do("the candle backwards", [&] { EXPECT_EQ(As<CROAnimModelLoop>(L"FX_Candle01")->GetDirection(), -1); });
    ClickAt("the cat", 500, 630);
    script.Wait(1);
    script.Do("the cat jumps", [&] { EXPECT_EQ(As<CROModelAnimatoinList>(L"FX_Cat")->GetCurrent(), 2); });
    ClickAt("the ghost vase", 630, 455);
    script.Wait(1);
    script.Do("the ghost vase taken", [&] {
        EXPECT_EQ(As<CMorfing>(L"FX_Ghost")->IsMorphing(), 1);
        EXPECT_EQ(Viewer()->morphFlag, 1);
    });
    size_t played = 0;
    script.Do("the end of the play", [&] { played = log.Records().size(); });
    Run();
    ASSERT_GT(played, 0u);
    for (size_t i = 0; i < played; ++i)
        EXPECT_NE(log.Records()[i].mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(log.Records()[i].text);
}

} // namespace
