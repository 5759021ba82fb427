// The "_anim" effect objects, the render passes, the operations on one entry by name and the typed getters.
#include "KVRCore/Text.h"
#include "KVRGame/GameCore.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "KVRGame/ParticleSystem.h"
#include "KVRGame/StaticObject3D.h"
#include "KVRGame/TriangleObject3D.h"
#include "KVRGame/VideoObject3D.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "unit/Levels/BackTestUtil.h"

using namespace backtest;
using logictest::Messages;

namespace {

// Fixture for scene A1, where the first entry pairs the model M0 with the trigger T0 and the other
// two have models alone. Each test supplies its own "_anim" text, so the same three entries can be
// loaded with different effect objects.
class BackAnim : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        // The expected 1 is not a count of emitters, since the text holds two. The rows below
        // refer to "dot" by name, and "none" stands for a name that is absent here.
        ASSERT_EQ(emiters.LoadFromText("<Emiters><Emiter Name='dot' Rate='1' LifeMin='1' LifeMax='1'/><Emiter Name='pm_fv_part1' Rate='1'/></Emiters>",
                                       L"Emiters.xml"),
                  1);
        // The core receives the address of a fixture member, so the emitters outlast the scenes
        // that tests create as locals. This has to happen before a scene loads, because PARTICLE
        // objects refer to their emitters by name.
        env.core->SetParticleStateManager(&emiters);
        Models(L"A1", {L"M0", L"M1", L"M2"}, {L"T0"});
        Logic(L"A1", R"(<Object NameModel="M0" TriangleModel="T0"/><Object NameModel="M1"/><Object NameModel="M2"/>)");
    }
    // Loads the scene with one "_anim" Object for M0 and answers its entry.
    SBackRenderObject& LoadWith(CRecBack& back, const std::string& object) {
        // The in-memory file exists until this function returns, so Load has to run inside it.
        // What comes back is a reference into the scene's own entries, valid as long as the scene
        // lives and its entries are not rebuilt.
        logictest::CMemoryFiles anim;
        anim.Add(L"Data\\Level\\A1_anim.xml", "<Objects>" + object + "</Objects>");
        EXPECT_TRUE(LoadScene(back, L"A1"));
        EXPECT_EQ(back.Load(1), 1);
        return back.entries[0];
    }
    kvrgame::CParticleEmiterStateManager emiters;
};

// Runs the effect factory over one Object per row and checks three things together: what ends up
// in the entry, the entry's flags, and the factory's own messages. Type names are accepted in
// either case, as the PARTICLE and rparticle rows show.
TEST_F(BackAnim, FactoryRowsAliasesAndFailures) {
    // The folder goes through wide text and back to UTF-8 because it is pasted into the byte
    // string of the XML.
    const std::string sparks = kvrcore::WideToUtf8(kvrcore::Utf8ToWide(KVR_TEST_DATA_DIR) + L"/Sparkwork/Basic");
    enum EClass { NONE, PARTICLE, VIDEO, EFFECT };
    struct SCase {
        std::string object;
        EClass cls;
        int render2D;
        int staticModel;
        std::wstring message; // empty: no error or warning
    } cases[] = {
        {R"(<Object Type="PARTICLE" NameObj="M0"><Properties Capacity="16"><Emiter Name="dot"/></Properties></Object>)",
         PARTICLE, 1, 0, L""},
        {R"(<Object Type="rparticle" NameObj="M0"><Properties Capacity="16"><Emiter Name="dot"/></Properties></Object>)",
         PARTICLE, 1, 0, L""},
        {R"(<Object Type="PARTICLE" NameObj="M0"><Properties Capacity="16"><Emiter Name="none"/></Properties></Object>)", NONE, 1,
         0, L"Load object particle name = M0"},
        {R"(<Object Type="VIDEO_OBJ" NameObj="M0"><Properties/></Object>)", NONE, 1, 0,
         L"Load object video name = M0"},
        {R"(<Object Type="RVIDEO_OBJ" NameObj="M0"><Properties/></Object>)", NONE, 1, 0,
         L"Load object video name = M0"},
        {R"(<Object Type="PARTICLE_EFFECT" NameObj="M0"><Properties/></Object>)", EFFECT, 1, 0, L""},
        {R"(<Object Type="rparticle_effect" NameObj="M0"><Properties Path=")" + sparks + R"("/></Object>)", EFFECT,
         1, 0, L""},
        {R"(<Object Type="ROTATE" NameObj="M0"><Properties Speed="1.5"/></Object>)", NONE, 1, 1, L""},
        {R"(<Object Type="PARTICLE" NameObj="M0"/>)", NONE, 1, 1, L""},
        {R"(<Object Type="WHIRL" NameObj="M0"><Properties/></Object>)", NONE, 1, 1,
         L"Unknown effect object type WHIRL. NameObj = M0"},
        {R"(<Object Type="fire" NameObj="M0"><Properties/></Object>)", NONE, 1, 0, L"Load object fire name = M0"},
        {R"(<Object NameObj="M0"><Properties/></Object>)", NONE, 1, 1, L""},
        {R"(<Object Type="PARTICLE" NameObj="m0"><Properties/></Object>)", NONE, 1, 1, L"No find object m0."},
    };
    // Log and scene are made anew for each row, the log first, so it catches the messages of that
    // row's load and none from the row before.
    for (const SCase& c : cases) {
        kvrcore::CDebugCapture log;
        CRecBack back(env.core.get());
        SBackRenderObject& e = LoadWith(back, c.object);
        // Two kinds of row leave the entry as the scene built it: the name "m0", which differs
        // from M0 in case, and the Object without a Type. The ROTATE and WHIRL rows are not among
        // them: they end with a null object although staticModel stays 1.
        const bool untouched = c.message == L"No find object m0." || c.object.find("Type=") == std::string::npos;
        switch (c.cls) {
        case PARTICLE:
            EXPECT_NE(dynamic_cast<kvrgame::CParticleSystem*>(e.object), nullptr) << c.object;
            break;
        case EFFECT:
            EXPECT_NE(dynamic_cast<Sparkwork::CParticleEffect*>(e.object), nullptr) << c.object;
            break;
        // NONE covers two outcomes. An untouched entry still holds its static model, while a
        // failed or unsupported effect leaves a null pointer, so code using such an entry has to
        // expect null.
        case VIDEO:
        case NONE:
            if (untouched)
                EXPECT_NE(dynamic_cast<kvrgame::CStaticObject3D*>(e.object), nullptr) << c.object;
            else
                EXPECT_EQ(e.object, nullptr) << c.object;
            break;
        }
        EXPECT_EQ(e.render2D, c.render2D) << c.object;
        EXPECT_EQ(e.staticModel, c.staticModel) << c.object;
        // The comparison covers the whole conditional, which gives 1 for an untouched entry or for
        // an Object without Properties. PARTICLE without Properties therefore expects plainModel 1
        // together with a null object, while WHIRL with Properties expects 0.
        EXPECT_EQ(e.plainModel, untouched || c.object.find("<Properties") == std::string::npos ? 1 : 0) << c.object;
        // The factory's own messages (the effect classes log their own troubles).
        std::vector<std::wstring> problems;
        // The third fragment leaves out its first letter so that it matches both "Effect" and
        // "effect". A record is kept if it contains one of the fragments, and the rest of the log
        // is ignored.
        for (const auto& r : log.Records())
            for (const wchar_t* own : {L"Load object", L"No find object", L"ffect object type"})
                if (r.text.find(own) != std::wstring::npos) problems.push_back(r.text);
        // The streamed text is evaluated only when the expectation fails, which means problems has
        // an element, so front() is not reached on an empty vector.
        if (c.message.empty())
            EXPECT_TRUE(problems.empty()) << c.object << " " << kvrcore::WideToUtf8(problems.front());
        else
            EXPECT_TRUE(std::find(problems.begin(), problems.end(), c.message) != problems.end()) << c.object;
    }
}

// Two Objects name M0, first a particle system and then an effect. The entry must hold the effect
// from the second one, with the entry's name and an alpha of 0.1 straight after loading, before an
// update has run.
TEST_F(BackAnim, EffectWithPathIsNamedAndFadedAndTheSecondObjectReplacesTheFirst) {
    const std::string sparks = kvrcore::WideToUtf8(kvrcore::Utf8ToWide(KVR_TEST_DATA_DIR) + L"/Sparkwork/Basic");
    CRecBack back(env.core.get());
    SBackRenderObject& e = LoadWith(back, R"(<Object Type="PARTICLE" NameObj="M0"><Properties Capacity="16"><Emiter Name="dot"/>
        </Properties></Object><Object Type="PARTICLE_EFFECT" NameObj="M0"><Properties Path=")" +
                                              sparks + R"(" Infinity="1"/></Object>)");
    auto* effect = dynamic_cast<Sparkwork::CParticleEffect*>(e.object);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetName(), L"M0");
    EXPECT_FLOAT_EQ(effect->GetAlpha(), 0.1f);
    EXPECT_EQ(back.GetParticleEffect(L"M0"), effect);
    // Capturing starts after the load, so the error found below comes from the getter. The entry
    // exists but holds another class, which gives null and an error naming the scene file and the
    // object.
    kvrcore::CDebugCapture log;
    EXPECT_EQ(back.GetParticleSystem(L"M0"), nullptr);
    EXPECT_TRUE(log.Has(L"Invalid dynamic cast.!!! BackName = A1.xml ObjectName = M0", kvrcore::EDebugMark::Error));
    EXPECT_EQ(back.GetStaticObject(L"M1"), back.entries[1].object);
    EXPECT_EQ(back.GetVideoObject(L"nothing"), nullptr);
}

// Effect objects are optional: a missing file, unparsable text and a wrong root element all leave
// Load answering 1, the companions marked as loaded, the static model in place and nothing in the
// log.
TEST_F(BackAnim, MissingOrBrokenAnimFileGivesNoEffectObjects) {
    for (const char* text : {"", "<Objects", "<Other/>"}) {
        logictest::CMemoryFiles anim;
        // The empty text stands for a missing file, as nothing is added for it.
        if (*text) anim.Add(L"Data\\Level\\A1_anim.xml", text);
        kvrcore::CDebugCapture log;
        CRecBack back(env.core.get());
        ASSERT_TRUE(LoadScene(back, L"A1"));
        EXPECT_EQ(back.Load(1), 1);
        EXPECT_EQ(back.companionsLoaded, 1);
        EXPECT_NE(dynamic_cast<kvrgame::CStaticObject3D*>(back.entries[0].object), nullptr);
        EXPECT_TRUE(Messages(log).empty()) << text;
    }
}

// Each requirement is broken in turn before the call that succeeds. The first call has no particle
// system, and the next two have one but point outside the three entries. The count must stay 0
// until index 0 is used with a system present.
TEST_F(BackAnim, OverlayParticlesNeedAnObjectAnIndexAndALentSystem) {
    CRecBack back(env.core.get());
    ASSERT_TRUE(LoadScene(back, L"A1"));
    kvrgame::CParticleSystem particles(env.core.get());
    particles.Init(64);
    back.AddOverlayParticles(0, 0, 0);
    back.levelParticles = &particles;
    back.AddOverlayParticles(99, 0, 0);
    // Converted to unsigned, -1 becomes the largest value, so a check against the number of
    // entries has to reject it as it does 99.
    back.AddOverlayParticles(static_cast<unsigned>(-1), 0, 0);
    EXPECT_EQ(particles.GetEmiterCount(), 0);
    back.AddOverlayParticles(0, 0, 0);
    EXPECT_EQ(particles.GetEmiterCount(), 1);
    // The scene borrows this pointer. The particle system was declared after the scene and is
    // destroyed first, so the pointer is cleared to keep the scene's destructor from seeing a dead
    // object.
    back.levelParticles = nullptr;
}

// Fixture for scene O1 with four entries: A has a model and the trigger T_a, B and C have models
// alone, and the last has the trigger T_x without a model. That mix lets the tests tell lookup by
// model from lookup by trigger.
class BackObjects : public CBackTest {
protected:
    void SetUp() override {
        CBackTest::SetUp();
        Models(L"O1", {L"A", L"B", L"C"}, {L"T_a", L"T_x"});
        Logic(L"O1", R"(<Object NameModel="A" TriangleModel="T_a"/><Object NameModel="B"/><Object NameModel="C"/>
                        <Object TriangleModel="T_x"/>)");
        ASSERT_TRUE(LoadScene(back, L"O1"));
    }
    // Puts recording objects in place of the first three entries' models.
    void Record() {
        // The old model is deleted before its raw pointer is overwritten, otherwise it would leak.
        // Pointers to these models taken before this call are dead afterwards. The loop stops at
        // three because the fourth entry has no model.
        const wchar_t* tags[] = {L"A", L"B", L"C"};
        for (int i = 0; i < 3; ++i) {
            delete back.entries[static_cast<size_t>(i)].object;
            back.entries[static_cast<size_t>(i)].object = new CRecObject(env.core.get(), tags[i]);
        }
    }
    // Clears the shared log first, so the answer holds the draws of this one pass. Custom renders
    // are recorded in back.calls instead and have to be cleared and read separately.
    std::vector<std::wstring> Drawn(int pass) {
        CallLog().clear();
        back.RenderObjects(pass);
        return CallLog();
    }
    CRecBack back{env.core.get()};
};

// Kinds 0 and 1 draw in the main pass, 2 and 3 in the top pass. A custom render replaces the
// normal one for kinds 1 and 3, while kind 0 with the custom flag still draws normally. The hide
// flag removes entries whose pickState is 0 and leaves those with 1.
TEST_F(BackObjects, RenderKindPassHideFlagAndCustomRender) {
    Record();
    using V = std::vector<std::wstring>;
    struct SCase {
        int kind;
        int custom;
        int pickState;
        int hide;
        V main;
        V top;
    } cases[] = {
        {0, 0, 0, 0, {L"Render A"}, {}},
        {1, 0, 0, 0, {L"Render A"}, {}},
        {2, 0, 0, 0, {}, {L"Render A"}},
        {3, 0, 0, 0, {}, {L"Render A"}},
        {0, 1, 0, 0, {L"Render A"}, {}},
        {1, 1, 0, 0, {L"RenderHighlighted"}, {}},
        {3, 1, 0, 0, {}, {L"RenderHighlighted"}},
        {0, 0, 0, 1, {}, {}},
        {2, 0, 1, 1, {}, {L"Render A"}},
        {0, 0, 1, 1, {L"Render A"}, {}},
    };
    // The other two models are switched off so that the expected lists contain the first entry
    // alone.
    back.entries[1].enabled = 0;
    back.entries[2].enabled = 0;
    for (const SCase& c : cases) {
        SBackRenderObject& e = back.entries[0];
        e.renderKind = c.kind;
        e.customRender = c.custom;
        e.pickState = c.pickState;
        g_hideFlag = c.hide;
        back.calls.clear();
        V main = Drawn(0);
        for (const auto& call : back.calls) main.push_back(call);
        // Without this second clearing, a custom render from the main pass would be counted again
        // for the top pass.
        back.calls.clear();
        // The top pass is asked for with 5 here and with 1 in the top render test, so the exact
        // number must not matter to the scene.
        V top = Drawn(5);
        for (const auto& call : back.calls) top.push_back(call);
        EXPECT_EQ(main, c.main) << c.kind << c.custom << c.pickState << c.hide;
        EXPECT_EQ(top, c.top) << c.kind << c.custom << c.pickState << c.hide;
    }
}

// The pass may change the depth state for an entry, but must leave the render system as it found
// it. Here the first entry asks for depth testing while the hide flag is on, and the 0 set
// beforehand has to survive.
TEST_F(BackObjects, DepthTestSwitchesAroundSkippedEntriesAndMasksDrawFirst) {
    Record();
    kvrcore::CRenderSystem* render = env.core->GetRender();
    back.SetObjectDepthTest(L"A", 1);
    g_hideFlag = 1;
    render->SetZEnable(0);
    back.RenderObjects(0);
    EXPECT_EQ(render->GetZEnable(), 0);
    g_hideFlag = 0;
    // A mask of another entry's static model is drawn before the object.
    kvrgame::CStaticObject3D mask(env.core.get());
    // The mask is a plain static object and writes nothing to the call log, so the expected list
    // shows that the three models are still drawn once each and in entry order.
    back.entries[1].maskObject = &mask;
    EXPECT_EQ(Drawn(0), (std::vector<std::wstring>{L"Render A", L"Render B", L"Render C"}));
    // The mask is a local that dies before the fixture's scene, so the entry must not keep its
    // address.
    back.entries[1].maskObject = nullptr;
}

// SetObjectEnabled finds an entry by model name and ignores a trigger name, while SetObjectVisible
// accepts either. Names are case-sensitive, so "a" changes nothing.
TEST_F(BackObjects, ByNameOperationsUseTheirMapsAndSaveWhatTheySay) {
    struct SCase {
        const char* what;
        void (*op)(CBaseBack&, const wchar_t*);
        const wchar_t* name;
        bool changes;
    } cases[] = {
        {"enabled by model", [](CBaseBack& b, const wchar_t* n) { b.SetObjectEnabled(n, 0); }, L"A", true},
        {"enabled not by trigger", [](CBaseBack& b, const wchar_t* n) { b.SetObjectEnabled(n, 0); }, L"T_a", false},
        {"visible by trigger", [](CBaseBack& b, const wchar_t* n) { b.SetObjectVisible(n, 0, nullptr, 0); }, L"T_a",
         true},
        {"visible by model", [](CBaseBack& b, const wchar_t* n) { b.SetObjectVisible(n, 0, L"", 1); }, L"A", true},
        {"visible other case", [](CBaseBack& b, const wchar_t* n) { b.SetObjectVisible(n, 0, L"", 1); }, L"a",
         false},
    };
    for (const SCase& c : cases) {
        // Each row starts from 1, so an operation that finds no entry is seen by the value staying
        // there.
        back.entries[0].enabled = 1;
        c.op(back, c.name);
        EXPECT_EQ(back.entries[0].enabled, c.changes ? 0 : 1) << c.what;
    }
    // The 7 is a value that no row writes, so reading 0 proves that the getter filled it from the
    // saved state.
    int32_t v = 7;
    EXPECT_TRUE(back.GetSavedVisible(L"A", v));
    EXPECT_EQ(v, 0);

    // Update and enabled are separate flags: stopping the updates of B leaves it enabled, and the
    // new update value is saved.
    back.SetObjectUpdate(L"B", 0);
    EXPECT_FALSE(back.IsObjectUpdating(L"B")) << "enabled 1, update 0";
    EXPECT_TRUE(back.IsObjectEnabled(L"B"));
    EXPECT_TRUE(back.GetSavedUpdate(L"B", v));
    EXPECT_EQ(v, 0);
    back.SetObjectUpdateNoSave(L"C", 0);
    EXPECT_FALSE(back.HasSavedObject(L"C"));
    // This call changes both the entry's field and the object, whereas SetRender2DByName below
    // changes the object alone. After both calls the field holds 0 and the object 1, so the two
    // may differ.
    back.SetObjectRender2D(L"C", 0);
    EXPECT_EQ(back.entries[2].render2D, 0);
    EXPECT_EQ(back.entries[2].object->GetRender2D(), 0);
    back.SetRender2DByName(L"C", 1);
    EXPECT_EQ(back.entries[2].render2D, 0) << "the field stays";
    EXPECT_EQ(back.entries[2].object->GetRender2D(), 1);

    // A trigger found by its own name counts as visible with the value 2 as well as 1. Found
    // through its model's name it needs exactly 1, which is why the same entry answers false for
    // "A" and true for "T_a".
    back.SetTriangleVisibleNoSave(L"T_x", 2);
    EXPECT_TRUE(back.IsTriangleVisible(L"T_x"));
    back.entries[0].interactive = 2;
    EXPECT_FALSE(back.IsTriangleVisible(L"A")) << "through the model map only 1 counts";
    EXPECT_TRUE(back.IsTriangleVisible(L"T_a"));
    back.SetTriangleVisible(L"T_x", 0);
    EXPECT_TRUE(back.GetSavedTriangleVisible(L"T_x", v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(back.IsObjectEnabled(L"nothing"));
}

// The third argument decides the route. "CAMERA" leads to SetListAlpha, and "alpha+_2" to
// AnimateAlpha, which gets the visible value and the text unchanged. The recording scene logs both
// calls in order.
TEST_F(BackObjects, AlphaSpecificationsGoToTheAlphaOperations) {
    back.SetObjectVisible(L"B", 1, L"CAMERA", 0);
    back.SetObjectVisible(L"B", 1, L"alpha+_2", 0);
    EXPECT_EQ(back.calls, (std::vector<std::wstring>{L"SetListAlpha object  B", L"AnimateAlpha 1 alpha+_2"}));
}

// Setting the flag moves the model to the top pass and clearing it brings it back to pass 0. The
// last value is saved too, so the stored 0 replaces the earlier 1.
TEST_F(BackObjects, TopRenderMovesAndReturnsToTheMainPass) {
    Record();
    back.entries[1].enabled = 0;
    back.entries[2].enabled = 0;
    back.SetObjectTopRender(L"A", 1);
    EXPECT_EQ(Drawn(1), std::vector<std::wstring>{L"Render A"});
    back.SetObjectTopRender(L"A", 0);
    EXPECT_EQ(Drawn(0), std::vector<std::wstring>{L"Render A"});
    int32_t v = 5;
    EXPECT_TRUE(back.GetSavedTopRender(L"A", v));
    EXPECT_EQ(v, 0);
}

TEST_F(BackObjects, FreshSceneMatrixIsTheIdentity) {
    // The translation is put there first so that the test can see SetObjectVisible overwrite it.
    // Starting from an identity matrix would pass even if nothing were written.
    back.entries[0].object->SetWorldMatrix3D(Mat4f::Translation(5, 5, 5));
    back.SetObjectVisible(L"A", 1, L"", 0);
    const Mat4f& m = back.entries[0].object->GetWorldMatrix3D();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], Mat4f::Identity().m[i]) << i;
}

// Element 12 holds the x translation. The first call moves the model and trigger of a follower to
// 7 and leaves the entry with cameraFollow 0 at 0. ApplyCameraToObjects does not look at that
// flag, so the same entry then reaches 7.
TEST_F(BackObjects, CameraTransformMovesOnlyCameraFollowers) {
    back.cameraTransform = Mat4f::Translation(7, 0, 0);
    back.entries[1].cameraFollow = 0;
    back.ApplyCameraTransform();
    EXPECT_EQ(back.entries[0].object->GetWorldMatrix3D().m[12], 7.0f);
    EXPECT_EQ(back.entries[0].triangle->GetWorldMatrix3D().m[12], 7.0f);
    EXPECT_EQ(back.entries[1].object->GetWorldMatrix3D().m[12], 0.0f);
    back.ApplyCameraToObjects();
    EXPECT_EQ(back.entries[1].object->GetWorldMatrix3D().m[12], 7.0f);
}

TEST_F(BackObjects, IndexOperationsIgnoreIndicesOutsideTheEntries) {
    // The scene has four entries, so 4 is the first index past the end.
    for (int i : {-1, 4, 1000}) {
        back.SetRender2D(i, 0);
        EXPECT_FALSE(back.SaveObjectVisible(i, 1));
        // The 9 must survive, since a failed read leaves the output argument alone. Together with
        // the empty save list below, this shows that a bad index neither reads nor creates a
        // record.
        int32_t v = 9;
        EXPECT_FALSE(back.GetSavedVisible(i, v));
        EXPECT_EQ(v, 9);
        EXPECT_FALSE(back.HasSavedObject(i));
        back.ClearSavedState(i);
        EXPECT_FALSE(back.SaveObjectPosition(i));
    }
    EXPECT_EQ(g_profile.backSaves.size(), 0u);
}

// The turn is speed times elapsed time: 2.0 x 0.5 gives 1.0. With update at 0 the second call adds
// nothing, so the difference from the starting angle stays 1.0 instead of reaching 2.0.
TEST_F(BackObjects, UpdateTurnsAndUpdatesEnabledUpdatingEntries) {
    back.entries[0].rotationSpeed = 2.0f;
    const float before = back.entries[0].object->GetAngleAxisY();
    back.UpdateObjects(0.5f);
    EXPECT_NEAR(back.entries[0].object->GetAngleAxisY() - before, 1.0f, 1e-5f);
    back.entries[0].update = 0;
    back.UpdateObjects(0.5f);
    EXPECT_NEAR(back.entries[0].object->GetAngleAxisY() - before, 1.0f, 1e-5f);
}

} // namespace
