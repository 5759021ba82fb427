// Effect objects through a scene: the "_anim" factory rows, the models the objects take over, the typed
// getters and the action interpreter's cells.
#include "ObjectsEnv.h"
#include "Game.h"
#include "GameContext.h"
#include "KVRGame/ModelAnimation3D.h"
#include "Levels/BaseBack.h"
#include "Logic/Logic.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROAnimTextureLoop.h"
#include "Objects/ROModelAnimatoinList.h"

#include "LightFixtures.h"
#include "Objects/Lampa.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/Derevo.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/Oblaka.h"
#include "Objects/ROListopad.h"
#include "Objects/ROPlavaet.h"
#include "Objects/RORain.h"
#include "Objects/ROSimpleDerevo.h"
#include "Objects/Struya.h"
#include "Profiles/PlayerProfile.h"

using namespace fxtest;

namespace {

// Every model of the test scene file is an entry.
constexpr const char* kEntries[] = {"Door",     "Vase",     "Vase2", "Candle01", "Candle02",
                                    "Candle03", "Torch",    "Water", "Cat",      "Bird"};

// One object of each type of this scene, the type names in mixed case.
const char* const kEveryType = R"(<Objects>
  <Object Type="Max_Anim" NameObj="Door"><Properties NameModel="Door">
    <Anim FileAnim="Data\Anim\door.xml" NameAnim="Door01"/></Properties></Object>
  <Object Type="animation3d" NameObj="Bird">
    <Properties NameModel="Bird" NameAnimXml="bird.xml" NameAnim="Fly"/></Object>
  <Object Type="AnimTexture3D" NameObj="Torch">
    <Properties NameModel="Torch" BaseTexture="Data\Textures\Flame"/></Object>
  <Object Type="morfing" NameObj="Vase"><Properties NameModel="Vase" NameModel2="Vase2"/></Object>
  <Object Type="Anim_Model_Loop" NameObj="Candle01">
    <Properties NameModel="Candle" CountKadr="3" CountKadrSek="6"/></Object>
  <Object Type="anim_texture_loop" NameObj="Water">
    <Properties NameModel="Water" CountKadr="3" TextreName="Data\Textures\Wave" TextreName2=".png"/></Object>
  <Object Type="Model_Animatoin_List" NameObj="Cat"><Properties><Model NameModel="Cat" T1="3" T2="3"/>
    <Anim Name="Sit" File="Data\Animation\bird.xml"/><Anim Name="Wash" File="Data\Animation\bird.xml" Click="2"/>
    <Anim Name="Sit" File="Data\Animation\bird.xml"/></Properties></Object>
</Objects>)";

// Fixture that builds a scene of plain model entries and lets an "_anim" file put effect objects
// on them. The tests look at the entries afterwards: which object each one holds, and whether the
// scene still draws its model.
class SceneEffects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ok && AddScene());
        // The profile is global, so it is reset both here and in TearDown to keep one test's state
        // out of the next.
        g_profile = CPlayerProfile();
        std::string objects;
        // An entry is written for every model, because an effect object attaches to the entry
        // named by its NameObj and may also take over others by model name.
        for (const char* name : kEntries) objects += std::string("<Object NameModel=\"") + name + "\"/>";
        AddText(L"Data\\Level\\Fx.xml", "<Level FileRender=\"Data\\Models\\FxScene.KVRM\" "
                                        "FileTriangle=\"Data\\Models\\FxScene.KVRT\"><RenderObject>" +
                                            objects + "</RenderObject></Level>");
    }
    void TearDown() override {
        // The in-memory file system outlives the test; a leftover "_anim" file would give its
        // objects to another scene loaded under the same name.
        Fs().RemoveMemoryFile(L"Data\\Level\\Fx_anim.xml");
        g_profile = CPlayerProfile();
    }
    // The scene with that "_anim" file, entered once.
    std::unique_ptr<CBaseBack> Enter(const std::string& anim) {
        // The object list has to be in place before the load steps below, which create the objects
        // from it.
        AddText(L"Data\\Level\\Fx_anim.xml", anim);
        auto back = std::make_unique<CBaseBack>(env.core.get());
        EXPECT_TRUE(back->LoadBack(L"Data\\Level\\Fx.xml"));
        // The scene's name appears in the cast error messages, where the tests expect BackName =
        // Fx.xml.
        back->SetName(L"Fx.xml");
        back->Init(nullptr, nullptr);
        EXPECT_EQ(back->Load(1), 1);
        return back;
    }
    static SBackRenderObject& Entry(CBaseBack& back, const wchar_t* name) {
        // Going through at() means that a negative index, turned into a huge size_t, throws
        // instead of reading outside the list. It returns a reference, so tests can also change
        // the entry.
        return back.entries.at(static_cast<size_t>(back.FindEntry(name)));
    }
    static SActionInfo Action(const char* verb, const char* kind, const wchar_t* par1, int par_i1 = 0,
                              const wchar_t* par2 = L"") {
        SActionInfo a;
        // Verb and kind go through the parsers of CLogic, so the tests cover the text names as
        // well as the action itself.
        a.verb = CLogic::ParseActionVerb(verb);
        a.kind = CLogic::ParseActionType(kind);
        a.par1 = par1;
        a.par2 = par2;
        a.par_i1 = par_i1;
        return a;
    }

    CEnv env;
};

TEST_F(SceneEffects, EveryTypeInMixedCaseAndTheModelsTheyTakeOver) {
    kvrcore::CDebugCapture log;
    auto back = Enter(kEveryType);
    // The entry holds a base pointer, so dynamic_cast proves which class the factory row created.
    // A null object fails the same check.
    EXPECT_NE(dynamic_cast<CMaxAnim*>(Entry(*back, L"Door").object), nullptr);
    EXPECT_NE(dynamic_cast<CAnimObject3D*>(Entry(*back, L"Bird").object), nullptr);
    EXPECT_NE(dynamic_cast<CAnimTexture3D*>(Entry(*back, L"Torch").object), nullptr);
    EXPECT_NE(dynamic_cast<CMorfing*>(Entry(*back, L"Vase").object), nullptr);
    EXPECT_NE(dynamic_cast<CROAnimModelLoop*>(Entry(*back, L"Candle01").object), nullptr);
    EXPECT_NE(dynamic_cast<CROAnimTextureLoop*>(Entry(*back, L"Water").object), nullptr);
    EXPECT_NE(dynamic_cast<CROModelAnimatoinList*>(Entry(*back, L"Cat").object), nullptr);
    // Torch is checked for its 2D mark and is left out of the static flag loop that follows.
    EXPECT_EQ(Entry(*back, L"Torch").render2D, 1);
    // A cleared staticModel means that the scene no longer draws the model by itself; otherwise it
    // would appear twice, once from the scene and once from its object.
    for (const wchar_t* name : {L"Door", L"Bird", L"Vase", L"Candle01", L"Water", L"Cat"})
        EXPECT_EQ(Entry(*back, name).staticModel, 0) << kvrcore::WideToUtf8(name);

    // The ghost and the loop draw these models themselves; the scene no longer does. The loop's own entry is
    // an effect object and keeps it.
    for (const wchar_t* name : {L"Vase2", L"Candle02", L"Candle03"}) {
        // These three come from attributes of other objects: Vase2 is the morph's NameModel2, and
        // Candle with CountKadr 3 covers Candle01 to Candle03. They hold no object of their own.
        EXPECT_EQ(Entry(*back, name).object, nullptr) << kvrcore::WideToUtf8(name);
        EXPECT_EQ(Entry(*back, name).staticModel, 0) << kvrcore::WideToUtf8(name);
        // The plainModel flag survives the takeover, so the two flags must not be treated as one.
        EXPECT_EQ(Entry(*back, name).plainModel, 1) << kvrcore::WideToUtf8(name);
    }
    EXPECT_FALSE(log.Has(L"Load object", kvrcore::EDebugMark::Error));

    // A few frames of the whole scene, a fade and the leave and enter stages.
    for (int i = 0; i < 30; ++i) {
        // Thirty steps of 0.05 make 1.5 seconds of scene time, with a render after each update as
        // in a running game.
        back->UpdateObjects(0.05f);
        back->RenderObjects(0);
    }
    back->SetObjectsAlpha(0.5f);
    back->RenderObjects(0);
    // Leaving and entering again runs the load stages a second time on objects that already exist.
    EXPECT_EQ(back->UnLoad(3), 1);
    EXPECT_EQ(back->Load(1), 1);
    EXPECT_FALSE(env.Draws().empty());
}

TEST_F(SceneEffects, FailedObjectsLeaveTheirEntriesEmptyAndTheNextOneLoads) {
    kvrcore::CDebugCapture log;
    // Bird names an animation file that does not exist and Torch gives no BaseTexture. Door comes
    // last on purpose: it loads only if the earlier failures do not end the loop over the objects.
    auto back = Enter(R"(<Objects>
      <Object Type="ANIMATION3D" NameObj="Bird"><Properties NameModel="Bird" NameAnimXml="missing.xml"/></Object>
      <Object Type="ANIMTEXTURE3D" NameObj="Torch"><Properties NameModel="Torch"/></Object>
      <Object Type="MAX_ANIM" NameObj="Door"><Properties NameModel="Door">
        <Anim FileAnim="Data\Anim\door.xml" NameAnim="Door01"/></Properties></Object>
    </Objects>)");
    EXPECT_TRUE(log.Has(L"Load object anim 3d name = Bird", kvrcore::EDebugMark::Error));
    EXPECT_TRUE(log.Has(L"Load object anim texture 3d name = Torch", kvrcore::EDebugMark::Error));
    EXPECT_EQ(Entry(*back, L"Bird").object, nullptr);
    EXPECT_EQ(Entry(*back, L"Torch").object, nullptr);
    EXPECT_EQ(Entry(*back, L"Torch").render2D, 1) << "set whether the load worked or not";
    EXPECT_NE(back->GetMaxAnim(L"Door"), nullptr);
    // The pass over the scene must cope with entries whose object is null.
    back->UpdateObjects(0.05f);
    back->RenderObjects(0);
}

TEST_F(SceneEffects, TypedGettersCastAndLogOtherClasses) {
    auto back = Enter(kEveryType);
    // The getter must return the very object held by the entry, not merely one of the right class.
    EXPECT_EQ(back->GetMaxAnim(L"Door"), Entry(*back, L"Door").object);
    EXPECT_EQ(back->GetAnimObject3D(L"Bird"), Entry(*back, L"Bird").object);
    EXPECT_EQ(back->GetAnimModelLoop(L"Candle01"), Entry(*back, L"Candle01").object);
    EXPECT_EQ(back->GetModelAnimatoinList(L"Cat"), Entry(*back, L"Cat").object);
    {
        kvrcore::CDebugCapture log;
        // A name with no entry and an entry with no object both answer null in silence, so callers
        // can probe for an object without filling the log.
        EXPECT_EQ(back->GetMaxAnim(L"nothing"), nullptr);
        EXPECT_EQ(back->GetAnimObject3D(L"Vase2"), nullptr) << "an empty entry";
        EXPECT_TRUE(log.Records().empty()) << "no object, no message";
    }
    struct SCase {
        const wchar_t* name;
        // The getters have different return types; casting to void* lets one table hold them all.
        // A wrong class has to give null and an error.
        std::function<void*()> get;
    } cases[] = {
        {L"Bird", [&] { return static_cast<void*>(back->GetMaxAnim(L"Bird")); }},
        {L"Door", [&] { return static_cast<void*>(back->GetAnimObject3D(L"Door")); }},
        {L"Cat", [&] { return static_cast<void*>(back->GetAnimModelLoop(L"Cat")); }},
        {L"Water", [&] { return static_cast<void*>(back->GetModelAnimatoinList(L"Water")); }},
    };
    for (const SCase& c : cases) {
        // A fresh capture for each case keeps a message from the previous one from satisfying the
        // check.
        kvrcore::CDebugCapture log;
        EXPECT_EQ(c.get(), nullptr);
        EXPECT_TRUE(log.Has(std::wstring(L"Invalid dynamic cast.!!! BackName = Fx.xml ObjectName = ") + c.name,
                            kvrcore::EDebugMark::Error))
            << kvrcore::WideToUtf8(c.name);
    }
}

TEST_F(SceneEffects, RunAndStopCells) {
    auto back = Enter(kEveryType);
    // MaxAnim: played by mode, on a target object when par2 names one, stopped.
    auto* door = back->GetMaxAnim(L"Door");
    // The number picks the play mode: 0 plays once, 1 loops and 2 plays once and holds. With no
    // second name the animation drives the object's own model.
    back->RunAction(Action("Run", "MaxAnim", L"Door", 0), 2);
    EXPECT_EQ(door->GetPlayMode(), CMaxAnim::MODE_ONCE);
    EXPECT_EQ(door->GetDrivenObject(), door->GetModel());
    back->RunAction(Action("Run", "MaxAnim", L"Door", 1, L"nothing"), 2);
    EXPECT_EQ(door->GetPlayMode(), CMaxAnim::MODE_LOOP);
    EXPECT_EQ(door->GetDrivenObject(), door->GetModel()) << "no object of that name: the own model stays";
    back->RunAction(Action("Run", "MaxAnim", L"Door", 2, L"Water"), 2);
    EXPECT_EQ(door->GetPlayMode(), CMaxAnim::MODE_ONCE_HOLD);
    // With par2 naming an entry that has an object, the animation moves that object instead of its
    // own model.
    EXPECT_EQ(door->GetDrivenObject(), Entry(*back, L"Water").object);
    back->RunAction(Action("Stop", "MaxAnim", L"Door"), 2);
    EXPECT_EQ(door->GetPlayMode(), CMaxAnim::MODE_STOPPED);

    // Animation: the entry is enabled; 5 plays nothing.
    auto* bird = back->GetAnimObject3D(L"Bird");
    // The animation is stopped and the entry disabled first, so that whatever the checks find
    // afterwards was done by the action.
    bird->Stop(1);
    Entry(*back, L"Bird").enabled = 0;
    // Enabling the entry and starting playback are separate effects: 5 does the first without the
    // second, while 2 below starts playback.
    back->RunAction(Action("Run", "Animation", L"Bird", 5), 2);
    EXPECT_EQ(Entry(*back, L"Bird").enabled, 1);
    EXPECT_NE(bird->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    back->RunAction(Action("Run", "Animation", L"Bird", 2), 2);
    EXPECT_EQ(bird->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);
    back->RunAction(Action("Stop", "Animation", L"Bird", 1), 2);
    EXPECT_NE(bird->IsState(), kvrgame::CModelAnimation3D::STATE_PLAYING);

    // AnimModelLoop: backwards from the phase it stands at; Stop (1) stops it.
    auto* candle = back->GetAnimModelLoop(L"Candle01");
    // A step is taken first so the reversal is tested on a loop that has been running, not on one
    // just loaded.
    back->UpdateObjects(0.1f);
    const float phase = candle->GetPhase();
    back->RunAction(Action("Run", "AnimModelLoop", L"Candle01", 1), 2);
    EXPECT_EQ(candle->GetDirection(), -1);
    // Only the size of the phase is compared, since its sign may change with the direction.
    EXPECT_FLOAT_EQ(std::fabs(candle->GetPhase()), std::fabs(phase));
    back->RunAction(Action("Stop", "AnimModelLoop", L"Candle01", 1), 2);
    EXPECT_EQ(candle->GetPlayState(), CROAnimModelLoop::STATE_STOPPED);

    // AnimationList: the click animation is current in that frame.
    auto* cat = back->GetModelAnimatoinList(L"Cat");
    back->RunAction(Action("Run", "AnimationList", L"Cat"), 2);
    EXPECT_EQ(cat->GetCurrent(), cat->GetClickIndex());
    // The list is Sit, Wash, Sit, and only Wash has a Click attribute, so the click animation is
    // index 1.
    EXPECT_EQ(cat->GetCurrent(), 1);
}

TEST_F(SceneEffects, StopMorfTakesOnlyGhostObjects) {
    auto back = Enter(kEveryType);
    {
        kvrcore::CDebugCapture log;
        // Door holds another class, so the action logs a failed cast and leaves the scene's flag
        // alone. The unknown name on the next line logs nothing.
        back->RunAction(Action("Stop", "Morf", L"Door"), 2);
        back->RunAction(Action("Stop", "Morf", L"nothing"), 2);
        EXPECT_EQ(back->morphFlag, 0);
        // Exactly one record shows that only Door was reported. It is an ASSERT because the next
        // line reads element 0.
        ASSERT_EQ(log.Records().size(), 1u);
        EXPECT_EQ(log.Records()[0].text, L"Invalid dynamic cast.!!! BackName = Fx.xml ObjectName = Door");
    }
    auto* vase = dynamic_cast<CMorfing*>(back->GetObjectByName(L"Vase"));
    ASSERT_NE(vase, nullptr);
    EXPECT_EQ(vase->IsMorphing(), 0);
    kvrcore::CDebugCapture log;
    back->RunAction(Action("Stop", "Morf", L"Vase"), 2);
    // For this kind the verb Stop starts something: the object goes from not morphing to morphing,
    // and the scene's morphFlag rises with it.
    EXPECT_EQ(vase->IsMorphing(), 1);
    EXPECT_EQ(back->morphFlag, 1);
    EXPECT_TRUE(log.Records().empty()) << "without a game panel nothing more happens";
    back->Start(1);
    // Start clears the flag, so a morph from an earlier visit does not carry over.
    EXPECT_EQ(back->morphFlag, 0);
}

TEST_F(SceneEffects, LightningLampsRaysAndTheScrollingTextureCells) {
    // The light models come on top of the fixture's scene, because the Bird and Cat rows take
    // theirs from light.KVRM. They must be there before Enter loads the objects.
    ASSERT_TRUE(AddLightScene());
    kvrcore::CDebugCapture log;
    auto back = Enter(R"(<Objects>
      <Object Type="molnii_elektr" NameObj="Door"><Properties State="1">
        <Molniya NameModel="Vase"/><Zasvet NameModel="Vase2"/></Properties></Object>
      <Object Type="Molnia" NameObj="Candle01"><Properties><Obj Model="Candle02"/><Obj Model="Candle03"/>
        </Properties></Object>
      <Object Type="MOVE_TEXTURE" NameObj="Water"><Properties NameModel="Water" Vu="0.5"/></Object>
      <Object Type="LAMPA" NameObj="Torch"><Properties/></Object>
      <Object Type="Lampa" NameObj="Bird"><Properties NameFile="light.KVRM" NameModel="Lamp" TimeVis="0.2"
        TimeUnVis="0.2" MaxAlpha="1"/></Object>
      <Object Type="luchi" NameObj="Cat"><Properties NameModel="Ray" FileModel="light.KVRM"/></Object>
    </Objects>)");
    EXPECT_NE(dynamic_cast<CMolniiElektr*>(Entry(*back, L"Door").object), nullptr);
    EXPECT_EQ(Entry(*back, L"Door").staticModel, 1) << "the lightning keeps its entry's static flag";
    EXPECT_NE(dynamic_cast<CROMolnia*>(Entry(*back, L"Candle01").object), nullptr);
    EXPECT_NE(dynamic_cast<CLampa*>(Entry(*back, L"Bird").object), nullptr);
    EXPECT_NE(dynamic_cast<CROLuchi*>(Entry(*back, L"Cat").object), nullptr);
    // The two lightning objects name these models in their child elements and draw them
    // themselves. The entries therefore stay without an object and drop out of the scene's own
    // drawing.
    for (const wchar_t* name : {L"Vase", L"Vase2", L"Candle02", L"Candle03"}) {
        EXPECT_EQ(Entry(*back, name).object, nullptr) << kvrcore::WideToUtf8(name);
        EXPECT_EQ(Entry(*back, name).staticModel, 0) << kvrcore::WideToUtf8(name);
    }
    // A lamp that fails leaves its entry empty, still marked 2D.
    EXPECT_TRUE(log.Has(L"Load object lampa name = Torch", kvrcore::EDebugMark::Error));
    // The Torch row has empty properties, so its lamp has no model to load. Its 2D mark stays
    // although the object is gone, as with the failed texture animation.
    EXPECT_EQ(Entry(*back, L"Torch").object, nullptr);
    EXPECT_EQ(Entry(*back, L"Torch").render2D, 1);
    EXPECT_EQ(Entry(*back, L"Bird").render2D, 1);

    // Run (backwards) and Stop "MoveTexture".
    CROMoveTexture* water = back->GetMoveTexture(L"Water");
    ASSERT_EQ(water, Entry(*back, L"Water").object);
    back->UpdateObjects(0.5f);
    back->RunAction(Action("Run", "MoveTexture", L"Water", 1), 2);
    // Run sets u to 0 whatever the half second before did to it, so the backward scroll has a
    // known start.
    EXPECT_FLOAT_EQ(water->GetU(), 0.0f);
    back->UpdateObjects(0.1f);
    // Vu is 0.5, so 0.1 seconds backwards give -0.05.
    EXPECT_NEAR(water->GetU(), -0.05f, 1e-5f);
    back->RunAction(Action("Stop", "MoveTexture", L"Water", 1), 2);
    EXPECT_EQ(water->GetState(), CROMoveTexture::STATE_FROZEN);
    // The log is emptied so that the next check sees only what the action on Door writes. Door
    // holds a lightning object, not a scrolling texture.
    log.Clear();
    back->RunAction(Action("Run", "MoveTexture", L"Door"), 2);
    EXPECT_TRUE(log.Has(L"Invalid dynamic cast.!!! BackName = Fx.xml ObjectName = Door", kvrcore::EDebugMark::Error));

    // The errors up to here were expected. Clearing them lets the last loop demand that three
    // seconds of frames, a leave and a new enter log no error.
    log.Clear();
    for (int i = 0; i < 60; ++i) {
        back->UpdateObjects(0.05f);
        back->RenderObjects(0);
    }
    EXPECT_EQ(back->UnLoad(3), 1);
    EXPECT_EQ(back->Load(1), 1);
    for (const auto& r : log.Records()) EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
}

} // namespace

// The test sits outside the unnamed namespace but still finds the fixture, as names in it are
// visible in the rest of the source file.
TEST_F(SceneEffects, FireWeatherWaterAndTreeRows) {
    // The renderer must be in the game context before Enter, because the objects are created there
    // and particle systems refuse to initialise without one.
    g_gameContext.renderSystem = env.Render();
    kvrcore::CDebugCapture log;
    // Type names and class names do not always match: the KACHANIE row creates a CROSimpleDerevo.
    // The upper and mixed case show again that the lookup ignores case.
    auto back = Enter(R"(<Objects>
      <Object Type="Derevo" NameObj="Door"><Properties><Korni><Koren NameModel="Door">
        <Child NameModel="Vase2"/></Koren></Korni></Properties></Object>
      <Object Type="FIRE" NameObj="Torch"><Properties NameModel="Torch"/></Object>
      <Object Type="fire_part" NameObj="Vase"><Properties><FirePart>
        <Fire Texture="Data\Textures\Flame01.tga"/></FirePart></Properties></Object>
      <Object Type="KACHANIE" NameObj="Candle01"><Properties NameModel="Candle01"/></Object>
      <Object Type="PLAVAET" NameObj="Bird"><Properties NameModel="Bird"/></Object>
      <Object Type="STRUYA" NameObj="Water"><Properties NameModel="Water" State="2"><Struya Speed="1"/></Properties></Object>
      <Object Type="RAIN" NameObj="Candle02"><Properties Texture="Data\Textures\Flame02.tga"/></Object>
      <Object Type="OBLAKA" NameObj="Candle03"><Properties NameModel="Water" MaxCountOblaka="2" BeginCountOblaka="2">
        <Oblako W="4" H="4" MaxCountPart="4"/></Properties></Object>
      <Object Type="LISTOPAD" NameObj="Cat"><Properties M1="Nope"/></Object>
    </Objects>)");
    EXPECT_NE(dynamic_cast<CDerevo*>(Entry(*back, L"Door").object), nullptr);
    EXPECT_EQ(Entry(*back, L"Door").staticModel, 1) << "the tree's entry keeps its static flag";
    EXPECT_EQ(Entry(*back, L"Vase2").object, nullptr) << "the tree draws its branch itself";
    // Vase2 is the Child of the tree's root, so the tree takes it over, while the Door entry that
    // carries the tree keeps its static flag.
    EXPECT_EQ(Entry(*back, L"Vase2").staticModel, 0);
    EXPECT_NE(dynamic_cast<CFire*>(Entry(*back, L"Torch").object), nullptr);
    EXPECT_NE(dynamic_cast<CFirePart*>(Entry(*back, L"Vase").object), nullptr);
    EXPECT_NE(dynamic_cast<CROSimpleDerevo*>(Entry(*back, L"Candle01").object), nullptr);
    EXPECT_NE(dynamic_cast<CROPlavaet*>(Entry(*back, L"Bird").object), nullptr);
    EXPECT_NE(dynamic_cast<CStruya*>(Entry(*back, L"Water").object), nullptr);
    EXPECT_NE(dynamic_cast<CRORain*>(Entry(*back, L"Candle02").object), nullptr);
    EXPECT_NE(dynamic_cast<COblaka*>(Entry(*back, L"Candle03").object), nullptr);
    // The leaf fall names a model that does not exist. A warning names the model, an error names
    // the object, and the entry stays empty.
    EXPECT_EQ(Entry(*back, L"Cat").object, nullptr);
    EXPECT_TRUE(log.Has(L"ROListopad failed load model Nope", kvrcore::EDebugMark::Warning));
    EXPECT_TRUE(log.Has(L"Load object ROListopad name = Cat", kvrcore::EDebugMark::Error));
    // None of the types listed may end in this message, even though one of them fails to load.
    EXPECT_FALSE(log.Has(L"is not built yet"));
    // The empty Cat entry stays in the scene during these 1.5 seconds, so the update and render
    // loops also pass over a failed object.
    for (int i = 0; i < 30; ++i) {
        back->UpdateObjects(0.05f);
        back->RenderObjects(0);
    }
    back->SetObjectsAlpha(0.5f);
    EXPECT_EQ(back->UnLoad(3), 1);
    EXPECT_EQ(back->Load(1), 1);
    // A render after the half fade and the second enter shows that the effects still draw once
    // they have been through both stages.
    back->RenderObjects(0);
    // Only EXPECT checks are used above, so a failed one still reaches this line and the pointer
    // does not outlast env. The scene itself is destroyed later, with the context already empty.
    g_gameContext.renderSystem = nullptr;
}
