// Alpha of scene objects: the camera's list of transparent objects and the timed fades of entries.
#include "unit/Levels/BackTestUtil.h"

using namespace backtest;

namespace {

class BackAlpha : public CBackTest {
protected:
    // The entries follow the order of the Object tags: 0 is S_A, 1 is S_B, 2 and 3 are the vase
    // pieces. The ind values in the Info text refer to the same indices, so Key is entry 1.
    void SetUp() override {
        CBackTest::SetUp();
        Models(L"AL", {L"S_A", L"S_B", L"S_V1", L"S_V2"}, {});
        Logic(L"AL",
              R"(<Object NameModel="S_A"/><Object NameModel="S_B"/><Object NameModel="S_V1"/><Object NameModel="S_V2"/>)",
              R"(<find><Object Name="Key" ind="1"/></find>
                 <hog><Object Name="Vase"><Kusok num="1" ind="2"/><Kusok num="2" ind="3"/></Object></hog>)");
        ASSERT_TRUE(LoadScene(back, L"AL"));
        // The helpers below dereference the object without a check, so a model that failed to load
        // has to stop the test here.
        for (SBackRenderObject& e : back.entries) ASSERT_NE(e.object, nullptr);
    }
    float Alpha(int i) { return back.entries[static_cast<size_t>(i)].object->GetAlpha(); }
    void SetAlpha(int i, float a) { back.entries[static_cast<size_t>(i)].object->SetAlpha(a); }
    CBaseBack back{env.core.get()};
};

} // namespace

// A minus fades out (direction 1, starting at alpha 1) and a plus fades in (direction 0, starting
// at 0). The number after the underscore is the duration. A value of 0, a non-number or a second
// underscore falls back to the default, which is 0.7 for "alpha1-" and 1 for the other forms
// shown.
TEST_F(BackAlpha, FadeSpecifications) {
    struct SCase {
        const wchar_t* spec;
        bool fade;
        int direction;
        float duration;
        float alpha;
    } cases[] = {
        {L"alpha-_2.5", true, 1, 2.5f, 1.0f}, {L"alpha-_0", true, 1, 1.0f, 1.0f},
        {L"alpha1-", true, 1, 0.7f, 1.0f},    {L"alpha1+", true, 0, 1.0f, 0.0f},
        {L"alpha2+_3", true, 0, 3.0f, 0.0f},  {L"alpha-_x", true, 1, 1.0f, 1.0f},
        {L"alpha-_3_2", true, 1, 1.0f, 1.0f},  {L"alpha1-_3_2", true, 1, 0.7f, 1.0f},
        {L"Alpha-", false, 0, 0.0f, 0.5f},
        {L"", false, 0, 0.0f, 0.5f},
    };
    for (const SCase& c : cases) {
        back.alphaFades.clear();
        // Disabled and at half alpha, the entry shows every write: an alpha still at 0.5 means
        // that the text was not taken as a fade.
        back.entries[0].enabled = 0;
        SetAlpha(0, 0.5f);
        back.AnimateAlpha(0, c.spec);
        const std::string what = kvrcore::WideToUtf8(c.spec);
        ASSERT_EQ(back.alphaFades.size(), c.fade ? 1u : 0u) << what;
        EXPECT_EQ(Alpha(0), c.alpha) << what;
        if (!c.fade) continue;
        EXPECT_EQ(back.alphaFades[0].direction, c.direction) << what;
        EXPECT_FLOAT_EQ(back.alphaFades[0].duration, c.duration) << what;
        // Fading out first enables the entry, as there must be something visible to fade. Fading
        // in leaves the flag alone.
        EXPECT_EQ(back.entries[0].enabled, c.direction == 1 ? 1 : 0) << what;
    }
}

TEST_F(BackAlpha, ANewSpecificationReplacesTheRunningFade) {
    back.AnimateAlpha(0, L"alpha-_2");
    back.AnimateAlpha(1, L"alpha+");
    back.AnimateAlpha(0, L"alpha+_3");
    ASSERT_EQ(back.alphaFades.size(), 2u);
    // Text that is no fade still cancels the one running on entry 0; only the fade of entry 1 is
    // left.
    back.AnimateAlpha(0, L"beta");
    ASSERT_EQ(back.alphaFades.size(), 1u);
    EXPECT_EQ(back.alphaFades[0].index, 1);
    // Indices outside the four entries are ignored and leave the running fades untouched.
    back.AnimateAlpha(99, L"alpha+");
    back.AnimateAlpha(-1, L"alpha+");
    EXPECT_EQ(back.alphaFades.size(), 1u);
}

TEST_F(BackAlpha, FadesRunOutAndLeaveTheObjectReady) {
    back.AnimateAlpha(0, L"alpha-_2");
    back.AnimateAlpha(1, L"alpha+_2");
    // Halfway through two seconds both fades stand at 0.5. The second argument scales the result,
    // giving 0.5 * 0.5 = 0.25.
    back.UpdateListedAlpha(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.25f);
    EXPECT_FLOAT_EQ(Alpha(1), 0.25f);
    back.UpdateListedAlpha(1.0f, 1.0f);
    // Out: hidden, alpha back at 1; in: full alpha.
    EXPECT_EQ(back.entries[0].enabled, 0);
    EXPECT_EQ(Alpha(0), 1.0f);
    EXPECT_EQ(Alpha(1), 1.0f);
    EXPECT_TRUE(back.alphaFades.empty());

    // A fade whose entry is gone is dropped.
    back.AnimateAlpha(3, L"alpha+");
    // Index 4 is one past the last entry.
    back.alphaFades[0].index = 4;
    back.UpdateListedAlpha(0.1f, 1.0f);
    EXPECT_TRUE(back.alphaFades.empty());
}

TEST_F(BackAlpha, ListedObjectsHideOnceAndComeBack) {
    back.SetListAlpha(L"object", L"", L"S_A");
    SetAlpha(0, 0.3f);
    // Listing an object hides it, but listing it again must not: the 0.3 set in between survives.
    back.SetListAlpha(L"object", L"", L"S_A");
    EXPECT_EQ(back.alphaList.size(), 1u);
    EXPECT_EQ(Alpha(0), 0.3f);
    back.SetListAlpha(L"simple", L"find", L"Key");
    // The kind is compared with its case when looking for duplicates, so "Simple" makes a third
    // list entry for the same object.
    back.SetListAlpha(L"Simple", L"find", L"Key");
    EXPECT_EQ(Alpha(1), 0.0f);
    EXPECT_EQ(back.alphaList.size(), 3u);

    // Complex: only the open pieces that are shown.
    SComplexObjectInfo* vase = back.FindComplexObject(L"hog", L"Vase");
    ASSERT_NE(vase, nullptr);
    // Both pieces are made open, so that the disabled flag of entry 3 alone decides which of them
    // is hidden.
    vase->taskPieces = {vase->pieces[0], vase->pieces[1]};
    back.entries[3].enabled = 0;
    back.SetListAlpha(L"complex", L"hog", L"Vase");
    EXPECT_EQ(Alpha(2), 0.0f);
    EXPECT_EQ(Alpha(3), 1.0f);

    back.entries[3].enabled = 1;
    // Which pieces are shown is looked up at each call, not stored when the vase was listed, so
    // entry 3 now takes the alpha too.
    back.SetCameraObjectsAlpha(0.6f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Alpha(i), 0.6f) << i;
}
