// What the small classes draw themselves: the floating bottle put back where it stood, the noose, the
// eyelid as the only custom entry of its scene.
#include <cmath>
#include <cstring>

#include "Levels/Hog_0_2.h"
#include "Levels/Level_34.h"
#include "Levels/Level_4.h"
#include "unit/SceneClasses/SceneClassEnv.h"

using namespace scenetest;

namespace {

using SceneDrawing = CSceneClassTest;

// The name must have been added before, since the index is used unchecked. The reference points
// into the scene's entries and may dangle after the next AddObject on that scene, so fetch it anew
// for each use.
SBackRenderObject& EntryOf(CBaseBack& back, const wchar_t* name) {
    return back.entries[static_cast<size_t>(back.GetObjectIndex(name))];
}

TEST_F(SceneDrawing, FloatingBottleIsDrawnDisplacedAndPutBackBitForBit) {
    CLevel_34 level(env.core.get());
    auto* bottle = new CDrawnModel(env.core.get());
    auto* other = new CDrawnModel(env.core.get());
    AddObject(level, L"S_Bytulka", bottle);
    AddObject(level, L"S_Other", other);
    // 3.1 and -7.3 have no exact float form, so adding the displacement and subtracting it again
    // could leave a rounding error. The byte comparison below passes only if the old position
    // itself is written back.
    const Vec3f stored{3.1f, 0.25f, -7.3f};
    bottle->SetPosition3D(stored);
    bottle->SetAlpha(0.6f);
    level.OnActionEvent(L"a_back_start", 0);
    EXPECT_EQ(EntryOf(level, L"S_Bytulka").customRender, 1);
    for (float t : {0.0f, 0.7f, 2.3f}) {
        level.time = t;
        // The model appends a position with each drawing; emptying the list makes index 0 the
        // drawing at this t and lets the size check catch a second one.
        bottle->positions.clear();
        level.RenderObjectCustom(EntryOf(level, L"S_Bytulka"));
        ASSERT_EQ(bottle->positions.size(), 1u) << t;
        // At t = 0.7 the x offset is 2 * sin(0.77), about 1.39. At t = 0 it is 0, but z is already
        // off by 1.2 * sin(4), about -0.91, so even the first frame is drawn displaced.
        EXPECT_NEAR(bottle->positions[0].x - stored.x, 2.0f * std::sin(1.1f * t), 1e-4f) << t;
        EXPECT_NEAR(bottle->positions[0].y, stored.y, 1e-6f) << t;
        EXPECT_NEAR(bottle->positions[0].z - stored.z, 1.2f * std::sin(1.5f * t + 4.0f), 1e-4f) << t;
        EXPECT_FLOAT_EQ(bottle->alphas[0], 0.6f);
        const Vec3f after = bottle->GetPosition3D();
        EXPECT_EQ(std::memcmp(&after, &stored, sizeof after), 0) << t;
        const Vec3f dir = bottle->GetDirection3D();
        // Read after the drawing: unlike the position, the small tilt stays on the model. At t =
        // 0.7 it is about 0.0099.
        EXPECT_NEAR(dir.x, std::sin(0.01f * std::sin(2.0f * t)), 1e-5f) << t;
    }
    // Every start counts the time from 0 again.
    level.OnActionEvent(L"a_back_start", 0);
    // The loop left the time at 2.3, so without the reset the two updates would end at 3.05 and
    // not at 0.75.
    level.UpdateLevel(0.5f, nullptr);
    level.UpdateLevel(0.25f, nullptr);
    EXPECT_FLOAT_EQ(level.time, 0.75f);
    // Any other entry is drawn by the scene as it stands.
    level.RenderObjectCustom(EntryOf(level, L"S_Other"));
    ASSERT_EQ(other->positions.size(), 1u);
}

// An object of another kind under the name counts as missing: the class draws nothing for it.
class CPlainDrawn : public kvrgame::CBaseGeometryObject {
public:
    using kvrgame::CBaseGeometryObject::CBaseGeometryObject;
    long Render() override {
        ++renders;
        return 0;
    }
    // Must stay 0: the entry is found by name, but its object is not of the model kind the class
    // draws.
    int renders = 0;
};

TEST_F(SceneDrawing, ObjectsOfAnotherKindOrMissingAreSkipped) {
    kvrcore::CDebugCapture quiet;
    CLevel_34 bottleScene(env.core.get());
    CLevel_4 nooseScene(env.core.get());
    auto* bottle = new CPlainDrawn(env.core.get());
    auto* noose = new CPlainDrawn(env.core.get());
    AddObject(bottleScene, L"S_Bytulka", bottle);
    AddObject(nooseScene, L"D_petlya_4gradusa", noose);
    bottleScene.OnActionEvent(L"a_back_start", 0);
    nooseScene.OnActionEvent(L"a_back_start", 0);
    bottleScene.RenderObjectCustom(EntryOf(bottleScene, L"S_Bytulka"));
    nooseScene.RenderObjectCustom(EntryOf(nooseScene, L"D_petlya_4gradusa"));
    EXPECT_EQ(bottle->renders, 0);
    EXPECT_EQ(noose->renders, 0);
    // An entry without an object at all.
    CLevel_34 empty(env.core.get());
    // The name resolves to an entry whose pointer is null, so both the start event and the drawing
    // have to check the object and not just the index.
    AddObject(empty, L"S_Bytulka", nullptr);
    empty.OnActionEvent(L"a_back_start", 0);
    empty.RenderObjectCustom(EntryOf(empty, L"S_Bytulka"));
    EXPECT_EQ(EntryOf(empty, L"S_Bytulka").object, nullptr);
}

TEST_F(SceneDrawing, NooseIsDrawnIn3DWithoutSmoothing) {
    CLevel_4 level(env.core.get());
    auto* noose = new CDrawnModel(env.core.get());
    // Starts with 2D on, so that the 0 read at the end can only come from the class switching it
    // off.
    noose->SetRender2D(1);
    AddObject(level, L"D_petlya_4gradusa", noose);
    level.OnActionEvent(L"a_back_start", 0);
    EXPECT_EQ(EntryOf(level, L"D_petlya_4gradusa").customRender, 1);
    level.RenderObjectCustom(EntryOf(level, L"D_petlya_4gradusa"));
    EXPECT_EQ(noose->positions.size(), 1u);
    EXPECT_EQ(noose->GetRender2D(), 0);
}

TEST_F(SceneDrawing, TheDollDrawsOnlyItsEyelidAtTheFlickerAlpha) {
    CHog_0_2 doll(env.core.get());
    auto* eyelid = new CDrawnModel(env.core.get());
    auto* other = new CDrawnModel(env.core.get());
    // Fully visible beforehand, so the 0 recorded in the drawing proves that the flicker's alpha
    // was written to the model first.
    eyelid->SetAlpha(1.0f);
    AddObject(doll, L"S_Veko_kukli", eyelid);
    AddObject(doll, L"S_Kukla", other);
    // Marked by hand, since the start event is expected to mark the eyelid. Even a custom entry
    // other than the eyelid is not drawn by this class, whereas the bottle's scene does draw its
    // other entries.
    EntryOf(doll, L"S_Kukla").customRender = 1;
    doll.OnActionEvent(L"a_back_start", 0);
    EXPECT_EQ(EntryOf(doll, L"S_Veko_kukli").customRender, 1);
    doll.RenderObjectCustom(EntryOf(doll, L"S_Veko_kukli"));
    doll.RenderObjectCustom(EntryOf(doll, L"S_Kukla"));
    ASSERT_EQ(eyelid->alphas.size(), 1u);
    // No update runs between the start and the drawing, so this is the flicker's starting alpha,
    // exactly 0.
    EXPECT_EQ(eyelid->alphas[0], 0.0f) << "invisible from the start";
    EXPECT_TRUE(other->positions.empty());
}

} // namespace
