// Keyframe animations: reading the keyframe file (samples, controllers, range types, parent node, vertex
// keys), its ".anim" cache, playing, and what the drawing hands to the render system.
#include <cmath>

#include "ObjectsEnv.h"
#include "Objects/MaxAnim.h"

using namespace fxtest;

namespace {

const std::wstring kAnim = L"Data\\Anim\\t.xml";

// A CMaxAnim on the scene's door model reading kAnim.
struct SAnimFixture {
    // Declared before anim, so it is destroyed after it: the animation is built on this
    // environment's core.
    CEnv env;
    std::unique_ptr<CMaxAnim> anim;
    // Writes the XML and loads the animation through a properties element; extraAnim adds raw
    // attributes to its Anim element, for example Rotate. True means that Load returned 1.
    bool Load(const std::string& xml, const std::string& node = "N", const std::string& extraAnim = "") {
        if (!env.ok || !AddScene()) return false;
        // A cache file wins over the XML, so one left over from an earlier load of the same node
        // would hide the keyframes given here.
        Fs().RemoveMemoryFile(L"Data\\Anim\\t." + kvrcore::Utf8ToWide(node) + L".anim");
        AddText(kAnim, xml);
        SXml props("<Properties NameModel=\"Door\"><Anim FileAnim=\"Data\\Anim\\t.xml\" NameAnim=\"" + node +
                   "\" " + extraAnim + "/></Properties>");
        anim = std::make_unique<CMaxAnim>(env.core.get());
        return anim->Load(props.root, kScene, 0) == 1;
    }
    std::vector<float> U() const {
        std::vector<float> r;
        for (const auto& f : anim->GetFrames()) r.push_back(f.U);
        return r;
    }
};

// The cache bytes of a loaded animation (the layout the program reads).
std::vector<uint8_t> CacheOf(const CMaxAnim& a, int vertexCount) {
    // Order and width of the fields are the format: 20 bytes of header, 64 bytes a frame, then the
    // vertex flag. With vertex keys there follow the count and the positions of each frame, 12
    // bytes a vertex. A field added or moved here without the reader makes the cache tests compare
    // shifted data.
    SBytes b;
    b.I32(a.GetFrameCount());
    b.I32(a.GetFrameRate());
    b.I32(a.GetTicksPerFrame());
    b.I32(a.HasTextureOffset());
    b.F32(a.GetDuration());
    for (const SMaxAnimFrame& f : a.GetFrames()) {
        b.V3(f.Position);
        b.V3(f.Direction);
        b.V3(f.Up);
        b.V3(f.Scale);
        b.F32(f.Alpha);
        b.I32(0x7EADBEEF); // a stale pointer of the writer
        b.F32(f.U);
        b.F32(f.V);
    }
    b.I32(a.HasVertexKeys());
    if (a.HasVertexKeys()) {
        b.I32(vertexCount);
        // The positions stand behind the whole frame table, frame after frame, so vertexCount has
        // to match the length of each Vertices list.
        for (const SMaxAnimFrame& f : a.GetFrames())
            for (const Vec3f& v : f.Vertices) b.V3(v);
    }
    return b.b;
}

int VertexCount(const CMaxAnim& a) {
    const kvrcore::CSubMesh* sub = a.GetModel() ? a.GetModel()->GetMesh().GetSubMesh(0) : nullptr;
    return sub ? static_cast<int>(sub->m_VertexBuffer.GetVertexCount()) : 0;
}

void ExpectSameFrames(const CMaxAnim& a, const CMaxAnim& b) {
    // ASSERT leaves this helper at once, which keeps the loop below from indexing past the end of
    // a shorter list.
    ASSERT_EQ(a.GetFrameCount(), b.GetFrameCount());
    EXPECT_EQ(a.GetDuration(), b.GetDuration());
    EXPECT_EQ(a.HasTextureOffset(), b.HasTextureOffset());
    EXPECT_EQ(a.HasVertexKeys(), b.HasVertexKeys());
    for (int i = 0; i < a.GetFrameCount(); ++i) {
        const SMaxAnimFrame &x = a.GetFrames()[static_cast<size_t>(i)], &y = b.GetFrames()[static_cast<size_t>(i)];
        // Exact comparison fits here: a float written to the cache and read back keeps its bits.
        EXPECT_TRUE(x.Position == y.Position && x.Direction == y.Direction && x.Up == y.Up && x.Scale == y.Scale &&
                    x.Alpha == y.Alpha && x.U == y.U && x.V == y.V && x.Vertices == y.Vertices)
            << "frame " << i;
    }
}

} // namespace

TEST(MaxAnimKeys, RangeTypesAtBothEnds) {
    // Keys at frames 4 (0) and 7 (3) of 12 frames: frames 4..7 are 0, 1, 2, 3.
    struct SCase {
        const char* before;
        const char* after;
        std::vector<float> frames;
    };
    // Loop and cycle restart a block of four frames: frame 8 takes the value of frame 4. Oscillate
    // turns at the ends, so 8 takes that of 6. Linear goes on with the slope of 1. RelativeRepeat
    // adds the rise of 3 to the block after the keys, so frame 8 is 0 + 3, while before them it
    // runs down to -3 at frame 1 and comes back to -2 at frame 0.
    const std::vector<SCase> cases = {
        {"constant", "constant", {0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3}},
        {"oscillate", "oscillate", {2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
        {"loop", "loop", {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {"cycle", "cycle", {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {"linear", "linear", {-4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"relativeRepeat", "relativeRepeat", {-2, -3, -2, -1, 0, 1, 2, 3, 3, 4, 5, 6}},
        {"", "Linear", {0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}}, // unknown names: nothing filled
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + "/" + c.after);
        SAnimFixture fx;
        ASSERT_TRUE(fx.Load(KeyframeXml("N", 12, 0, ScalarController("N U Offset", {{4, 0}, {7, 3}}, c.before, c.after))));
        EXPECT_EQ(fx.U(), c.frames);
        EXPECT_EQ(fx.anim->HasTextureOffset(), 1);
    }
}

TEST(MaxAnimKeys, VisibilityScaleAndOneKeyControllers) {
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml(
        "N", 30, 0,
        ScalarController("N Visibility", {{10, 0}, {20, 1}}, "constant") +
            VectorController("N Scale", {{0, {1, 2, 3}}, {2, {3, 4, 5}}}) + ScalarController("N V Offset", {{3, 0.25f}}))));
    const auto& f = fx.anim->GetFrames();
    // The constant type before the first key carries its 0 back to frame 0.
    for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(f[static_cast<size_t>(i)].Alpha, 0.0f) << i;
    EXPECT_FLOAT_EQ(f[15].Alpha, 0.5f);
    EXPECT_FLOAT_EQ(f[25].Alpha, 1.0f) << "samples give alpha 1 where no key reaches";
    // Frame 1 lies halfway between the keys at 0 and 2; past frame 2 the scale goes back to the
    // samples' 1.
    EXPECT_EQ(f[1].Scale, (Vec3f{2, 3, 4}));
    EXPECT_EQ(f[9].Scale, (Vec3f{1, 1, 1}));
    for (const auto& fr : f) EXPECT_EQ(fr.V, 0.0f) << "a single key changes nothing";
}

TEST(MaxAnimKeys, TicksToFramesWithTheChannelWarnings) {
    SAnimFixture fx;
    // The first key lies two frames before the start, the second at 1000 / 160 = 6.25.
    const std::string keys = "<Keys count=\"2\"><Key t=\"-320\" v=\"1\"/><Key t=\"1000\" v=\"0\"/></Keys>";
    // Tick 99999 is frame 624, far past the last frame, 9.
    const std::string vkeys = "<Keys count=\"2\"><K t=\"-1\" v=\"10 10 0\"/><K t=\"99999\" v=\"20 10 0\"/></Keys>";
    // The capture must exist before the load, as the warnings are given while reading.
    kvrcore::CDebugCapture log;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 10, 0,
                                    "<Controller name=\"N Visibility\">" + keys + "</Controller>"
                                    "<Controller name=\"N Scale\">" + vkeys + "</Controller>"
                                    "<Controller name=\"N U Offset\">" + keys + "</Controller>"
                                    "<Controller name=\"N V Offset\">" + keys + "</Controller>"
                                    "<Controller name=\"N Vertex 3\">" + vkeys + "</Controller>")));
    // 1000 ticks at 160 per frame: frame 6 (integer division), so the alpha falls over frames 0..6.
    const auto& f = fx.anim->GetFrames();
    EXPECT_FLOAT_EQ(f[3].Alpha, 0.5f);
    EXPECT_FLOAT_EQ(f[6].Alpha, 0.0f);
    for (const wchar_t* w : {L"AnimKeyAlpha out of range", L"AnimKeyScale out of range", L"AnimKeyU out of range",
                             L"AnimKeyV out of range", L"AnimKeyVertex out of range"})
        EXPECT_TRUE(log.Has(w, kvrcore::EDebugMark::Warning)) << kvrcore::WideToUtf8(w);
    EXPECT_EQ(f[9].Scale, (Vec3f{20, 0, 10})) << "clamped to the last frame, axes changed";
}

TEST(MaxAnimKeys, AxisChangeOfSamples) {
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load("<MaxAnimation><Node name=\"N\"><Samples count=\"1\">"
                        "<S v=\"100 101 102 3 4 5 6 7 8 9 10 11\"/></Samples></Node></MaxAnimation>"));
    // The three leading numbers go into none of the checked fields; in each following group of
    // three the last two change places. Numbers 3 4 5 become 3 5 4.
    const SMaxAnimFrame& f = fx.anim->GetFrames()[0];
    EXPECT_EQ(f.Position, (Vec3f{9, 11, 10}));
    EXPECT_EQ(f.Direction, (Vec3f{3, 5, 4}));
    EXPECT_EQ(f.Up, (Vec3f{6, 8, 7}));
    EXPECT_EQ(f.Scale, (Vec3f{1, 1, 1}));
    EXPECT_EQ(f.Alpha, 1.0f);
}

TEST(MaxAnimKeys, ParentControllersApplyOnceAndOnlyOneLevel) {
    // The grandparent would show in U as 7 and the parent's samples as x 900, so a wrong step up
    // the chain stands out in the checks.
    const std::string grand = "<Node name=\"Gr\"><Samples count=\"1\">" + Sample({500, 0, 0}) + "</Samples>" +
                              ScalarController("Gr U Offset", {{0, 7}, {4, 7}}) + "</Node>";
    const std::string parent = "<Node name=\"Pa\" parentNode=\"Gr\"><Samples count=\"1\">" + Sample({900, 0, 0}) +
                               "</Samples>" + ScalarController("Pa Visibility", {{0, 0}, {4, 0.5f}}) + "</Node>";
    // A one-letter parent name is never looked up.
    const std::string shortParent = "<Node name=\"P\"><Samples count=\"1\"/>" +
                                    ScalarController("P Visibility", {{0, 0}, {4, 0.5f}}) + "</Node>";
    struct SCase {
        std::string parentName;
        // Alpha at frame 4: 0.5 when the parent's visibility is applied, otherwise the samples' 1.
        float alpha4;
    };
    for (const SCase& c : std::vector<SCase>{{"Pa", 0.5f}, {"Scene Root", 1.0f}, {"P", 1.0f}, {"Xy", 1.0f}}) {
        SCOPED_TRACE(c.parentName);
        SAnimFixture fx;
        ASSERT_TRUE(fx.Load(KeyframeXml("N", 5, 1.0f, "", c.parentName, parent + grand + shortParent)));
        const auto& f = fx.anim->GetFrames();
        EXPECT_FLOAT_EQ(f[4].Alpha, c.alpha4);
        EXPECT_EQ(f[4].Position, (Vec3f{4, 0, 0})) << "the parent's samples are not taken";
        EXPECT_EQ(f[4].U, 0.0f) << "the grandparent is not applied";
    }
}

TEST(MaxAnimKeys, VertexKeysRewriteTheSubMeshBytes) {
    // The door quad's corner (10, 0, 10) moves to (20, 0, 10) over frames 0..10; others stay.
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 11, 0, VectorController("N Vertex 2", {{0, {10.5f, 0, 10}}, {10, {20, 0, 10}}}))));
    ASSERT_EQ(fx.anim->HasVertexKeys(), 1);
    kvrcore::CSubMesh sub;
    // sub looks at the mesh's own vertex buffer, so the bytes the update writes can be read
    // through it.
    ASSERT_TRUE(fx.anim->GetModel()->GetMesh().GetSubMesh(0, sub));
    const uint32_t count = sub.m_VertexBuffer.GetVertexCount();
    // A copy is needed, because the update overwrites the buffer. A vertex takes 24 bytes: 12 of
    // position, then 12 of colour and uv.
    std::vector<uint8_t> before(sub.m_VertexBuffer.GetData(), sub.m_VertexBuffer.GetData() + count * 24);
    fx.anim->PlayOnce();
    // Just past frame 5, so rounding cannot land on frame 4. Blended towards frame 6 the corner
    // would be at 15.25095, still within the tolerance of 0.001.
    fx.anim->Update(5.0f / 30.0f + 0.001f / 30.0f, nullptr);
    const uint8_t* after = sub.m_VertexBuffer.GetData();
    int moved = 0;
    for (uint32_t v = 0; v < count; ++v) {
        Vec3f rest;
        std::memcpy(&rest, &before[v * 24], 12);
        const bool corner = rest == Vec3f{10, 0, 10};
        Vec3f want = rest;
        if (corner) {
            ++moved;
            // Frame 5 holds 10.5 + 0.5 * 9.5; the update stands a hair past it.
            want = {15.25f, 0, 10};
        }
        Vec3f got;
        std::memcpy(&got, after + v * 24, 12);
        EXPECT_NEAR(got.x, want.x, 1e-3f) << v;
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.z, want.z);
        EXPECT_EQ(std::memcmp(after + v * 24 + 12, &before[v * 24 + 12], 12), 0) << "colour and uv untouched";
    }
    // The corner can occur more than once in the buffer, because triangles may share it.
    EXPECT_GE(moved, 1);
    sub.Release();
}

TEST(MaxAnimCache, CacheAndXmlGiveEqualFramesAndTheCacheWins) {
    const std::string xml = KeyframeXml(
        "N", 8, 2.0f,
        ScalarController("N Visibility", {{1, 0}, {5, 1}}, "loop", "oscillate") + ScalarController("N U Offset", {{0, 0}, {7, 1}}) +
            VectorController("N Vertex 1", {{0, {-10, 0, -10}}, {7, {-12, 0, -10}}}));
    SAnimFixture fromXml;
    ASSERT_TRUE(fromXml.Load(xml));
    // The vertex count comes from the loaded mesh: a count that exceeds it would have the cache
    // refused.
    const std::vector<uint8_t> cache = CacheOf(*fromXml.anim, VertexCount(*fromXml.anim));

    SAnimFixture fromCache;
    ASSERT_TRUE(fromCache.Load(xml));
    // The order matters: Load deletes the cache file and writes the XML, so the cache goes in
    // after it and the XML is taken away last. With the XML gone, a rejected cache would leave
    // nothing to read.
    Fs().AddMemoryFile(L"Data\\Anim\\t.N.anim", cache);
    Fs().RemoveMemoryFile(kAnim);
    ASSERT_EQ(fromCache.anim->LoadAnimation(kAnim, L"N"), 1) << "read from the cache alone";
    ExpectSameFrames(*fromXml.anim, *fromCache.anim);
    Fs().RemoveMemoryFile(L"Data\\Anim\\t.N.anim");
}

TEST(MaxAnimCache, ACacheCutAtAnyLengthFallsBackToTheXml) {
    const std::string xml = KeyframeXml("N", 3, 5.0f, VectorController("N Vertex 1", {{0, {-10, 0, -10}}, {2, {0, 0, 0}}}));
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(xml));
    const int vertices = VertexCount(*fx.anim);
    // The cache says the frames move by 1 per frame, the XML by 5: the frames tell which was read.
    SAnimFixture other;
    ASSERT_TRUE(other.Load(KeyframeXml("N", 3, 1.0f, VectorController("N Vertex 1", {{0, {-10, 0, -10}}, {2, {0, 0, 0}}}))));
    const std::vector<uint8_t> cache = CacheOf(*other.anim, vertices);
    // other.Load wrote its own XML to the same path; this puts back the one with a step of 5.
    AddText(kAnim, xml);
    // Runs from the empty file to the complete one; a file short by a single byte still has to
    // give the XML's frames.
    for (size_t len = 0; len <= cache.size(); ++len) {
        Fs().AddMemoryFile(L"Data\\Anim\\t.N.anim", std::vector<uint8_t>(cache.begin(), cache.begin() + static_cast<long>(len)));
        ASSERT_EQ(fx.anim->LoadAnimation(kAnim, L"N"), 1);
        ASSERT_EQ(fx.anim->GetFrameCount(), 3);
        // Frame 2 stands at 2 x 1 = 2 in the cache and at 2 x 5 = 10 in the XML.
        EXPECT_EQ(fx.anim->GetFrames()[2].Position.x, len == cache.size() ? 2.0f : 10.0f) << len;
        EXPECT_EQ(fx.anim->HasVertexKeys(), 1);
    }
    Fs().RemoveMemoryFile(L"Data\\Anim\\t.N.anim");
}

TEST(MaxAnimCache, UntrustedCountsAndRatesAreChecked) {
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 4, 3.0f, "")));
    // Builds the 20 bytes before the frames; the fourth field, the texture offset flag, stays 0.
    auto header = [](int32_t n, int32_t rate, int32_t ticks, float duration) {
        SBytes b;
        b.I32(n);
        b.I32(rate);
        b.I32(ticks);
        b.I32(0);
        b.F32(duration);
        return b;
    };
    struct SCase {
        const char* name;
        SBytes bytes;
        // Whether the cache is accepted; if not, the four frames of the XML are expected.
        bool cacheRead;
    };
    std::vector<SCase> cases;
    cases.push_back({"huge frame count", header(0x7FFFFFFF, 30, 160, 1), false});
    cases.push_back({"negative frame count", header(-5, 30, 160, 1), false});
    cases.push_back({"NaN duration", header(0, 30, 160, std::nanf("")), false});
    {
        SBytes b = header(1, 0, -3, 0.5f); // rates of 0 or less keep the defaults
        // One frame is 16 fields of four bytes: four vectors, alpha, the pointer slot, U and V.
        for (int i = 0; i < 16; ++i) b.F32(1.0f);
        b.I32(0);
        cases.push_back({"zero rates", b, true});
    }
    {
        SBytes b = header(1, 30, 160, 0);
        for (int i = 0; i < 16; ++i) b.F32(0.0f);
        b.I32(1);
        b.I32(1000000); // more vertices than the model has
        cases.push_back({"vertex count above the mesh", b, false});
    }
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        kvrcore::CDebugCapture log;
        Fs().AddMemoryFile(L"Data\\Anim\\t.N.anim", c.bytes.b);
        ASSERT_EQ(fx.anim->LoadAnimation(kAnim, L"N"), 1);
        // The accepted cache with rates of 0 and -3 has to leave a message too.
        EXPECT_FALSE(log.Records().empty());
        EXPECT_EQ(fx.anim->GetFrameCount(), c.cacheRead ? 1 : 4);
        EXPECT_EQ(fx.anim->GetFrameRate(), 30);
        EXPECT_EQ(fx.anim->GetTicksPerFrame(), 160);
    }
    Fs().RemoveMemoryFile(L"Data\\Anim\\t.N.anim");
}

TEST(MaxAnimCache, CacheNameRuleOnTheFileName) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Data\\Anim\\door.xml", L"Data\\Anim\\door.Door01.anim"},
        {L"Data\\v1.2\\door.xml", L"Data\\v1.2\\door.Door01.anim"},
        {L".\\Data\\Anim\\door.xml", L".\\Data\\Anim\\door.Door01.anim"},
        {L"Data/Anim/door.old.xml", L"Data/Anim/door.Door01.anim"},
        {L"door", L"door.Door01.anim"},
        {L"..door.xml", L"door.Door01.anim"},
    };
    // The name is cut at its first dot, not its last, and dots in the folders do not count.
    // Leading dots of the name drop out first, so "..door.xml" becomes "door.Door01.anim".
    for (const auto& [file, cache] : cases) EXPECT_EQ(CMaxAnim::CacheName(file, L"Door01"), cache);
}

TEST(MaxAnimPlay, PlayModesOverTime) {
    // 61 samples at 30 frames per second: two seconds, x = frame number.
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 61, 1.0f, "")));
    CMaxAnim& a = *fx.anim;
    kvrgame::CStaticObject3D* door = a.GetModel();
    EXPECT_FLOAT_EQ(a.GetDuration(), 2.0f);
    EXPECT_FALSE(a.IsPlaying());

    a.PlayOnce();
    EXPECT_TRUE(a.IsPlaying());
    for (int i = 0; i < 10; ++i) a.Update(0.1f, nullptr);
    EXPECT_NEAR(door->GetPosition3D().x, 30.0f, 1e-3f);
    // Twenty steps of 0.1 s reach the duration, which ends the single play.
    for (int i = 0; i < 10; ++i) a.Update(0.1f, nullptr);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.GetPlayMode(), CMaxAnim::MODE_STOPPED);
    EXPECT_NEAR(door->GetPosition3D().x, 0.0f, 1e-3f) << "back on the first frame";

    a.PlayOnceHoldEnd();
    // Goes half a second past the end, so the last frame, 60, has to stay.
    for (int i = 0; i < 25; ++i) a.Update(0.1f, nullptr);
    EXPECT_EQ(a.GetPlayMode(), CMaxAnim::MODE_HELD);
    EXPECT_FLOAT_EQ(door->GetPosition3D().x, 60.0f);
    a.StopAnim();
    a.Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(door->GetPosition3D().x, 60.0f) << "StopAnim keeps the model where it is";
    fx.env.ClearDraws();
    a.Render();
    EXPECT_TRUE(fx.env.Draws().empty()) << "stopped and not AlwaysVisible: nothing drawn";

    a.PlayLoop();
    for (int i = 0; i < 25; ++i) a.Update(0.1f, nullptr);
    EXPECT_EQ(a.GetPlayMode(), CMaxAnim::MODE_LOOP);
    // 2.5 s less one round of 2 s leaves 0.5 s, which is frame 15.
    EXPECT_NEAR(a.GetTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(door->GetPosition3D().x, 15.0f, 1e-2f);

    // 7 stands for an unknown mode and has to leave the animation stopped; it picks the fifth
    // entry of want.
    for (int mode : {0, 1, 2, 3, 7}) {
        a.StopAnim();
        a.PlayByMode(mode);
        const int want[] = {CMaxAnim::MODE_ONCE, CMaxAnim::MODE_LOOP, CMaxAnim::MODE_ONCE_HOLD, CMaxAnim::MODE_HELD,
                            CMaxAnim::MODE_STOPPED};
        EXPECT_EQ(a.GetPlayMode(), want[mode == 7 ? 4 : mode]) << mode;
    }
}

TEST(MaxAnimPlay, RotateZeroKeepsTheTurnButJumpToEndTurns) {
    // Frame 1 faces +x (direction = numbers 3, 5, 4).
    const std::string xml = "<MaxAnimation><Node name=\"N\"><Samples count=\"2\">"
                            "<S v=\"1 0 0 0 1 0 0 0 1 0 0 0\"/><S v=\"0 0 -1 1 0 0 0 0 1 5 0 0\"/>"
                            "</Samples></Node></MaxAnimation>";
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(xml, "N", "Rotate=\"0\""));
    kvrgame::CStaticObject3D* door = fx.anim->GetModel();
    const Vec3f dir0 = door->GetDirection3D();
    fx.anim->PlayOnceHoldEnd();
    // Half a frame in: the position is on its way from 0 to 5 while the direction stays.
    fx.anim->Update(1.0f / 60.0f, nullptr);
    EXPECT_EQ(door->GetDirection3D(), dir0);
    EXPECT_GT(door->GetPosition3D().x, 0.0f);
    fx.anim->JumpToEnd();
    EXPECT_EQ(door->GetDirection3D(), (Vec3f{1, 0, 0}));
    EXPECT_EQ(door->GetPosition3D(), (Vec3f{5, 0, 0}));
}

TEST(MaxAnimFaults, DegenerateTimingStaysPut) {
    struct SCase {
        const char* name;
        std::string xml;
        int frameRate, ticks;
        int keyFrame; // frame of a key at tick 320 (-1: no check)
    };
    // One sample gives a duration of 0, so looping has no length to wrap by. The cases with a tick
    // count or rate of 0 or below expect the defaults 30 and 160; with those, tick 320 falls on
    // frame 2.
    const std::vector<SCase> cases = {
        {"one sample, loop", KeyframeXml("N", 1, 0, ""), 30, 160, -1},
        {"no samples, loop", KeyframeXml("N", 0, 0, ""), 30, 160, -1},
        {"zero ticks", KeyframeXml("N", 4, 0, ScalarController("N U Offset", {{0, 0}, {2, 1}}), "Scene Root", "", 30, 0), 30, 160, 2},
        {"zero rate", KeyframeXml("N", 4, 0, "", "Scene Root", "", 0, 160), 30, 160, -1},
        {"negative rate", KeyframeXml("N", 4, 0, "", "Scene Root", "", -30, -1), 30, 160, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SAnimFixture fx;
        ASSERT_TRUE(fx.Load(c.xml));
        EXPECT_EQ(fx.anim->GetFrameRate(), c.frameRate);
        EXPECT_EQ(fx.anim->GetTicksPerFrame(), c.ticks);
        EXPECT_TRUE(std::isfinite(fx.anim->GetDuration()));
        fx.anim->PlayLoop();
        // The steps strain the clock one after the other: too large, backwards and not a number. A
        // NaN once added to the time would remain, so the last step of 0.1 shows whether it got
        // in.
        for (float dt : {0.5f, 1e30f, -3.0f, std::nanf(""), 0.1f}) fx.anim->Update(dt, nullptr);
        EXPECT_TRUE(std::isfinite(fx.anim->GetTime()));
        if (c.keyFrame >= 0) { EXPECT_FLOAT_EQ(fx.anim->GetFrames()[static_cast<size_t>(c.keyFrame)].U, 1.0f); }
    }
}

TEST(MaxAnimFaults, TwoKeysOnOneFrameTakeTheLaterValue) {
    SAnimFixture fx;
    // The two keys at frame 3 have no distance between them, and dividing by it would give a value
    // that is not finite. Frame 2 lies halfway from 0 to 4, frame 4 halfway from 8 to 10.
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 6, 0, ScalarController("N U Offset", {{1, 0}, {3, 4}, {3, 8}, {5, 10}}))));
    const auto u = fx.U();
    EXPECT_FLOAT_EQ(u[2], 2.0f);
    EXPECT_FLOAT_EQ(u[3], 8.0f);
    EXPECT_FLOAT_EQ(u[4], 9.0f);
    for (float v : u) EXPECT_TRUE(std::isfinite(v));
}

TEST(MaxAnimFaults, BrokenKeyframeFilesLoadWhatIsSound) {
    struct SCase {
        const char* name;
        std::string xml;
        // result is the return value of LoadAnimation: 0 for text that is not XML, 1 for XML that
        // parses even if it yields no frames.
        int result, frames;
    };
    const std::vector<SCase> cases = {
        {"not XML", "<MaxAnimation", 0, 0},
        {"no root", "<Other/>", 1, 0},
        {"no node", KeyframeXml("Other", 3, 1, ""), 1, 0},
        {"absurd sample count", "<MaxAnimation><Node name=\"N\"><Samples count=\"2000000000\"/></Node></MaxAnimation>", 1, 0},
        {"fewer S than count", "<MaxAnimation><Node name=\"N\"><Samples count=\"5\">" + Sample({1, 2, 3}) +
                                   "</Samples></Node></MaxAnimation>", 1, 5},
        {"short v", "<MaxAnimation><Node name=\"N\"><Samples count=\"1\"><S v=\"1 2\"/></Samples></Node></MaxAnimation>", 1, 1},
        {"absurd key count", KeyframeXml("N", 3, 0, "<Controller name=\"N Visibility\"><Keys count=\"2000000000\">"
                                                    "<Key t=\"0\" v=\"0\"/><Key t=\"320\" v=\"1\"/></Keys></Controller>"), 1, 3},
        {"keys out of order", KeyframeXml("N", 8, 0, ScalarController("N U Offset", {{6, 1}, {2, 0}}, "loop", "oscillate")), 1, 8},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        kvrcore::CDebugCapture log;
        CEnv env;
        ASSERT_TRUE(env.ok && AddScene());
        AddText(kAnim, c.xml);
        CMaxAnim a(env.core.get());
        EXPECT_EQ(a.LoadAnimation(kAnim, L"N"), c.result);
        EXPECT_EQ(a.GetFrameCount(), c.frames);
        // For these two no message is required: missing S elements still count as frames (five
        // from a count of 5) and a short v still makes one.
        if (std::string(c.name) != "fewer S than count" && std::string(c.name) != "short v") {
            EXPECT_FALSE(log.Records().empty());
        }
        // Playing and drawing must also run with no frames and no model, since only LoadAnimation
        // was called here.
        a.PlayLoop();
        a.Update(0.3f, nullptr);
        a.Render();
    }
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 8, 0, ScalarController("N U Offset", {{6, 1}, {2, 0}}, "loop", "oscillate"))));
    for (float u : fx.U()) EXPECT_EQ(u, 0.0f) << "the key before its predecessor is dropped: one key, no change";
}

TEST(MaxAnimDraw, TextureTranslationIsSetForTheDrawAndReset) {
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 31, 0, ScalarController("N U Offset", {{0, 0}, {30, 1}}) +
                                                    ScalarController("N V Offset", {{0, 0}, {30, 2}}))));
    fx.anim->PlayLoop();
    // Half of the 1 s: U goes from 0 to 1 and V from 0 to 2, so they stand at 0.5 and 1.0.
    fx.anim->Update(0.5f, nullptr);
    fx.env.ClearDraws();
    fx.anim->Render();
    ASSERT_EQ(fx.env.Draws().size(), 1u);
    const kvrcore::SDrawStage& st = fx.env.Draws()[0].call.stage[0];
    EXPECT_TRUE(st.transform);
    // m[8] and m[9] are in the third row, where a transform of two-component texture coordinates
    // takes its translation.
    EXPECT_NEAR(st.matrix.m[8], 0.5f, 1e-3f);
    EXPECT_NEAR(st.matrix.m[9], 1.0f, 1e-3f);
    // A matrix or flag left set would shift the texture of whatever is drawn next.
    EXPECT_EQ(fx.env.Render()->GetTransform(kvrcore::TS_TEXTURE0), Mat4f::Identity());
    EXPECT_EQ(fx.env.Render()->GetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS), 0u);

    fx.env.ClearDraws();
    fx.anim->RenderOverlay(1.0f);
    ASSERT_EQ(fx.env.Draws().size(), 1u);
    EXPECT_NEAR(fx.env.Draws()[0].call.stage[0].matrix.m[9], 1.5f, 1e-3f) << "V + 0.5 in the overlay pass";
    EXPECT_EQ(fx.env.Render()->GetTextureStageState(0, kvrcore::TSS_TEXTURETRANSFORMFLAGS), 0u);
}

TEST(MaxAnimDraw, KeyframedModelStandsWhereTheFramesPutIt) {
    // The door (file placement x 100) animated to x = 30 after one second: the draw's world takes it there.
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 61, 1.0f, "")));
    fx.anim->SetWorldMatrix3D(Mat4f::Translation(0, 0, 7));
    fx.anim->PlayOnce();
    fx.anim->Update(1.0f, nullptr);
    fx.env.ClearDraws();
    fx.anim->Render();
    ASSERT_EQ(fx.env.Draws().size(), 1u);
    const Mat4f vp = kvrcore::DesignViewMatrix() * kvrcore::DesignProjectionMatrix();
    // The animated x 30 takes the place of the file's 100, and the world matrix adds z 7 on top.
    const Mat4f want = Mat4f::Translation(30, 0, 7) * vp;
    const Mat4f& got = fx.env.Draws()[0].call.mvp;
    // The translation row without m[14], the depth.
    for (int i : {12, 13, 15}) EXPECT_NEAR(got.m[i], want.m[i], 1e-3f) << i;
}

TEST(MaxAnimDraw, OverlayStrengthIsTheWholeAlpha) {
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 3, 0, ScalarController("N Visibility", {{0, 0.5f}, {2, 0.5f}})), "N",
                        "OverlayAlpha=\"0.8\""));
    fx.anim->SetAlpha(1.0f);
    fx.anim->PlayLoop();
    ASSERT_FLOAT_EQ(fx.anim->GetFrameAlpha(), 0.5f);
    struct SCase {
        float a, want;
    };
    // A strength of 0.25 comes out as 0.25 and not multiplied by the frame alpha, which would give
    // 0.125; 2.0 ends at 0.5.
    for (const SCase& c : std::vector<SCase>{{0.5f, 0.5f}, {2.0f, 0.5f}, {0.25f, 0.25f}}) {
        fx.env.ClearDraws();
        fx.anim->RenderOverlay(c.a);
        ASSERT_EQ(fx.env.Draws().size(), 1u);
        EXPECT_NEAR(fx.env.Draws()[0].call.matColor.a, c.want, 0.01f) << c.a;
        EXPECT_TRUE(fx.env.Draws()[0].call.blend);
    }
    // Render with OverlayAlpha: only the overlay at frame alpha x object alpha x OverlayAlpha.
    fx.anim->SetAlpha(0.5f);
    fx.env.ClearDraws();
    fx.anim->Render();
    ASSERT_EQ(fx.env.Draws().size(), 1u);
    // Gives 0.2; the single draw above shows that the normal pass was left out.
    EXPECT_NEAR(fx.env.Draws()[0].call.matColor.a, 0.5f * 0.5f * 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(fx.anim->GetModel()->GetAlpha(), 0.25f) << "the model's alpha is back after the pass";
}

TEST(MaxAnimTarget, FramesDriveTheTargetAndAlphaCombines) {
    SAnimFixture fx;
    ASSERT_TRUE(fx.Load(KeyframeXml("N", 31, 2.0f, ScalarController("N Visibility", {{0, 0.5f}, {30, 0.5f}}))));
    kvrgame::CStaticObject3D target(fx.env.core.get());
    ASSERT_EQ(target.LoadModel(kScene, L"Vase", 1), 1);
    // Set to 1 so that the check below sees SetTargetObject turn it off.
    target.SetRender2D(1);
    const Vec3f doorAt = fx.anim->GetModel()->GetPosition3D();
    fx.anim->SetTargetObject(&target);
    EXPECT_EQ(target.GetRender2D(), 0);
    fx.anim->PlayOnce();
    fx.anim->Update(0.5f, nullptr);
    // At 0.5 s frame 15 is reached, and 15 x 2 = 30.
    EXPECT_NEAR(target.GetPosition3D().x, 30.0f, 1e-3f);
    EXPECT_EQ(fx.anim->GetModel()->GetPosition3D(), doorAt) << "the own model is no longer moved";
    fx.anim->SetAlpha(0.4f);
    // 0.4 times the frame's 0.5, applied without another Update.
    EXPECT_FLOAT_EQ(target.GetAlpha(), 0.2f);
    // target is destroyed before fx, so the animation is released while the object it drives still
    // exists.
    fx.anim->Release(0);
}
