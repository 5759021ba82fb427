// Path groups: loading, moving bound objects, end, loop, stop and go-to-end.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "AnimTestUtil.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/BaseGeometryObject.h"
#include "KVRGame/GroupPathObject.h"
#include "Xml/XmlUtil.h"

using kvrcore::CDebugCapture;
using kvrgame::CBaseGeometryObject;
using kvrgame::CGroupPathObject;

namespace {

// The tests load path groups from an XML fixture, bind geometry objects to paths by name and move
// them by stepping the group's clock. Start puts bound objects on their first keys, Update moves
// them along, and Stop, GoToEnd or the end of the longest path finishes the run. The objects are
// fixture members, bound by pointer, so they outlive the groups, which are local to each test.
// Positions are read back from the objects, not from the group.
class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvrxml::ParseDocument(doc, animtest::ReadFixture("Back_test_path.xml")));
    }
    // Answers null for an unknown name; Load turns that into 0, so a wrong name fails the test at
    // its first assertion.
    TiXmlElement* Group(const char* name) {
        TiXmlElement* pathes = kvrxml::FirstChildElementUpper(doc.RootElement(), "Pathes");
        for (TiXmlElement* g = kvrxml::IterateChildrenElementUpper(pathes, "GroupPath", nullptr); g;
             g = kvrxml::IterateChildrenElementUpper(pathes, "GroupPath", g))
            if (kvrxml::AttrW(g, "Name") == kvrcore::Utf8ToWide(name)) return g;
        return nullptr;
    }
    TiXmlDocument doc;
    CBaseGeometryObject bird{nullptr}, leaf{nullptr}, moth{nullptr};
};

void ExpectAt(CBaseGeometryObject& o, float x, float y, float z) {
    kvrmath::Vec3<float> p = o.GetPosition3D();
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
}

} // namespace

TEST_F(Paths, GroupRunsToItsEndAndStops) {
    CGroupPathObject g(nullptr);
    ASSERT_EQ(g.Load(Group("fly")), 1);
    EXPECT_FALSE(g.IsInfinity());
    // The longest path sets the group's length: bird needs 3 s, leaf only 1 s.
    EXPECT_FLOAT_EQ(g.GetDuration(), 3.0f);
    EXPECT_EQ(g.AddObject(L"bird", &bird), 1);
    EXPECT_EQ(g.AddObject(L"leaf", &leaf), 1);
    g.Start();
    EXPECT_TRUE(g.IsPlaying());
    ExpectAt(bird, 0, 10, 0);
    g.Update(0.5f);
    ExpectAt(bird, 50, 10, 0);
    ExpectAt(leaf, 0, 0, -25); // 50 units at speed 50: 1 s
    g.Update(1.5f);
    // At 2 s the bird is halfway through its second leg, which takes z from 0 to 200 between 1 s
    // and 3 s.
    ExpectAt(bird, 100, 10, 100);
    ExpectAt(leaf, 0, 0, -50);                                // held at its end while the group goes on
    EXPECT_NEAR(bird.GetDirection3D().x, 0.70710677f, 1e-3f); // halfway between the key directions
    EXPECT_NEAR(bird.GetDirection3D().z, 0.70710677f, 1e-3f);
    // The step would reach 7 s; the clock is held at 3 s, so the bird rests on its last key.
    g.Update(5.0f);
    EXPECT_FALSE(g.IsPlaying());
    ExpectAt(bird, 100, 10, 200);
    g.Update(1.0f); // no further motion once ended
    ExpectAt(bird, 100, 10, 200);
}

TEST_F(Paths, InfiniteGroupLoopsAndNeverEndsByItself) {
    CGroupPathObject g;
    ASSERT_EQ(g.Load(Group("circle")), 1);
    EXPECT_TRUE(g.IsInfinity());
    g.AddObject(L"moth", &moth);
    g.Start();
    for (int i = 0; i < 100; ++i) g.Update(0.37f);
    EXPECT_TRUE(g.IsPlaying());
    // Starting a running group rewinds it; otherwise the 37 s already played would shift the
    // position checked next.
    g.Start();
    // A lap takes 4 s, so 5.5 s is 1.5 s into the second lap. Each side takes 1 s for 10 units,
    // which gives x = 10 and z = 5.
    g.Update(4.0f + 1.5f); // one lap and 1.5 s: on the second side
    ExpectAt(moth, 10, 0, 5);
    g.Stop();
    EXPECT_FALSE(g.IsPlaying());
    g.Update(1.0f);
    ExpectAt(moth, 10, 0, 5); // stopped where it was
    // This also works on a stopped group. The closing key of the circle is at the origin.
    g.GoToEnd();
    ExpectAt(moth, 0, 0, 0);
}

TEST_F(Paths, GoToEndPlacesEveryObjectAtItsLastKey) {
    CGroupPathObject g;
    ASSERT_EQ(g.Load(Group("fly")), 1);
    g.AddObject(L"bird", &bird);
    g.AddObject(L"leaf", &leaf);
    g.Start();
    g.Update(0.1f);
    g.GoToEnd();
    EXPECT_FALSE(g.IsPlaying());
    ExpectAt(bird, 100, 10, 200);
    // Each object goes to the last key of its own path, even where that path is shorter than the
    // group.
    ExpectAt(leaf, 0, 0, -50);
}

TEST_F(Paths, CopiesKeepTheirOwnObjects) {
    CGroupPathObject def;
    ASSERT_EQ(def.Load(Group("fly")), 1);
    CGroupPathObject a(def), b;
    b = def;
    a.AddObject(L"bird", &bird);
    b.AddObject(L"bird", &leaf);
    // Binding to the copies leaves the definition without objects, so one loaded group can serve
    // as a template for several running ones.
    EXPECT_EQ(def.GetObjectCount(), 0);
    a.Start();
    b.Start();
    a.Update(1.0f);
    ExpectAt(bird, 100, 10, 0);
    // The leaf is bound to the bird path of b, which was started but not updated, so it waits on
    // that path's first key while a moves on.
    ExpectAt(leaf, 0, 10, 0);
    a.ClearObjects();
    EXPECT_EQ(a.GetObjectCount(), 0);
}

TEST_F(Paths, BadDefinitionsFailWithAMessage) {
    {
        CDebugCapture capture;
        CGroupPathObject g;
        EXPECT_EQ(g.Load(Group("broken")), 0);
        EXPECT_TRUE(capture.Has(L"No keys in path nothing of group path broken"));
    }
    struct Case {
        const char* xml;
        const wchar_t* message;
    };
    // Each definition breaks one rule: a group needs paths, a path needs a name, key times may not
    // go back, and within a path either all keys have times or none.
    const Case cases[] = {
        {"<GroupPath Name='e'/>", L"No paths in group path e"},
        {"<GroupPath Name='t'><Path Name='p'><Key T='1'/><Key T='0.5'/></Path></GroupPath>",
         L"Key times go back in path p of group path t"},
        {"<GroupPath Name='m'><Path Name='p'><Key T='0'/><Key X='3'/></Path></GroupPath>",
         L"Keys with and without times in path p of group path m"},
        {"<GroupPath Name='n'><Path><Key/></Path></GroupPath>", L"Path without name in group path n"},
    };
    for (const Case& c : cases) {
        TiXmlDocument d;
        d.Parse(c.xml);
        CDebugCapture capture;
        CGroupPathObject g;
        EXPECT_EQ(g.Load(d.RootElement()), 0) << c.xml;
        EXPECT_TRUE(capture.Has(c.message)) << c.xml;
        g.Start(); // an empty group does nothing and ends at once
        g.Update(1.0f);
        EXPECT_FALSE(g.IsPlaying());
    }
    CGroupPathObject g;
    EXPECT_EQ(g.Load(nullptr), 0);
    ASSERT_EQ(g.Load(Group("fly")), 1);
    CDebugCapture capture;
    // A path name that the group lacks is refused with a message, and a null object is refused
    // too.
    EXPECT_EQ(g.AddObject(L"fish", &bird), 0);
    EXPECT_TRUE(capture.Has(L"No find path fish in group path fly"));
    EXPECT_EQ(g.AddObject(L"bird", nullptr), 0);
}
