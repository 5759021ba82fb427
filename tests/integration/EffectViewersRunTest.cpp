// The outdoor and indoor effect viewers in the running program on a fixed 1/30 s frame clock: the console's
// "back_fx2" and "back_fx3", a few hundred frames of each with nothing logged as an error, the L key's release
// that lets a flash go with its thunder, and a click on the window's sky that stops its scrolling.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveTexture.h"
#include "ScriptedRun.h"

namespace {

constexpr int kDikL = 0x26;

class EffectViewersRun : public runtest::CScriptedRun {
protected:
    CROMolnia* Storm() const {
        CBaseLevel* fx2 = Scene(L"Back_FX2.xml");
        return fx2 ? dynamic_cast<CROMolnia*>(fx2->GetObjectByName(L"FX_Flash1")) : nullptr;
    }
    CROMoveTexture* Sky() const {
        CBaseLevel* fx3 = Scene(L"Back_FX3.xml");
        return fx3 ? dynamic_cast<CROMoveTexture*>(fx3->GetObjectByName(L"FX_Sky")) : nullptr;
    }
};

TEST_F(EffectViewersRun, OutdoorThunderOnLAndIndoorSkyStopsOnItsClick) {
    kvrcore::CDebugCapture log;
    ASSERT_NO_FATAL_FAILURE(LaunchAt30(L"Step_002"));
    script.Until("a scene on screen", [this] { return Scene(L"Back_S1.xml") != nullptr; }, 3000);

    Type(L"back_fx2");
    script.Until("the outdoor viewer", [this] { return Storm() != nullptr; }, 600);
    script.Wait(300);
    // A flash sets the storm's timer to 0; between flashes it grows by the frame step.
    float timerBefore = -1.0f, timerAfter = -1.0f;
    bool thunder = false;
    script.Do("L down", [this] { input->InjectKey(kDikL, true); });
    script.Do("L up", [&] {
        timerBefore = Storm()->GetTimer();
        input->InjectKey(kDikL, false);
    });
    script.Do("the release is read", [] {});
    script.Do("the flash", [&] {
        timerAfter = Storm()->GetTimer();
        thunder = Sounding(L"FX_Grom");
    });
    script.Wait(60);

    Type(L"back_fx3");
    script.Until("the indoor viewer", [this] { return Sky() != nullptr; }, 600);
    script.Wait(150);
    int stateBefore = -1;
    float u = -1.0f;
    script.Do("the sky scrolls", [&] { stateBefore = Sky()->GetState(); });
    PressAt("the sky", 660, 90);
    script.Until("the sky stopped", [this] { return Sky()->GetState() == CROMoveTexture::STATE_FROZEN; }, 30);
    script.Do("the sky's offset", [&] { u = Sky()->GetU(); });
    script.Wait(150);
    float uLater = -2.0f;
    script.Do("the sky still", [&] { uLater = Sky()->GetU(); });
    Run();

    EXPECT_GT(timerBefore, 0.0f);
    EXPECT_LT(timerAfter, timerBefore);
    EXPECT_TRUE(thunder);
    EXPECT_EQ(stateBefore, CROMoveTexture::STATE_SCROLLING);
    EXPECT_EQ(uLater, u);
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

} // namespace
