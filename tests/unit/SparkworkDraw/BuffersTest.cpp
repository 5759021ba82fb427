// Building, loading and unloading the drawing resources of emitters: failures and their messages, the
// load flags, and moving an effect with live particles.
#include <cstring>

#include "DrawEnv.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/StaticObject3D.h"
#include "Sparkwork/source/Particle.h"
#include "Sparkwork/source/ParticleCollection.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "Sparkwork/source/ParticleModel.h"
#include "Xml/XmlUtil.h"

using namespace Sparkwork;

namespace {

// A printf template that takes the particle count and then four strings: type, texture file, model
// and spline. The speed has no variation, so positions can be computed: 120 units a second puts a
// particle 12 units along x after 0.1 seconds.
const char* kWhiteEmitter = R"(<Emitter EmitterType="B" ParticlesCount="%d">
  <ParticleType Value="%s"/><FileName Value="%s"/><ModelName Value="%s"/>
  <SplineFileName Value="%s"/>
  <ReleaseMaskColor><Value Red="1" Green="1" Blue="1"/></ReleaseMaskColor>
  <ReleaseSpeed><Value X="120" Y="0" Z="0"/><Variation X="0" Y="0" Z="0"/></ReleaseSpeed>
  <ParticleLiveTime Value="10"/><TicksPerSecond Value="4"/>
</Emitter>)";

// The arguments must keep the order of the template's placeholders. The text is cut at 1023
// characters, so much longer file names would leave broken XML.
std::string EmitterXml(int count, const char* type = "Texture", const char* file = "Test\\Buf\\white.tga",
                       const char* model = "", const char* spline = "") {
    char buf[1024];
    std::snprintf(buf, sizeof buf, kWhiteEmitter, count, type, file, model, spline);
    return buf;
}

// The effect stands at x = -300, so pixel checks add a particle's own x to that: 12 units of
// travel are looked for at -288.
std::string EffectXml(const std::string& emitters) {
    return "<ParticleEffect><EffectSettings><Position X=\"-300\" Y=\"0\" Z=\"0\"/><Emitters>" + emitters +
           "</Emitters></EffectSettings></ParticleEffect>";
}

// Only records marked as errors count, so the same text logged under another mark does not satisfy
// a test.
bool Logged(const kvrcore::CDebugCapture& log, const std::wstring& text) {
    return log.Has(text, kvrcore::EDebugMark::Error);
}

// An emitter whose buffer locks and unlocks can be made to fail.
class CFailingEmitter : public CBasicEmitter {
public:
    CFailingEmitter(kvrgame::CGameCore* core, int count) : CBasicEmitter(core, count) {}
    // Buffers are numbered 0 to 2, so -1 matches none and the emitter behaves like its base until
    // a test picks one.
    int failLock = -1;   // buffer whose lock fails
    int failUnlock = -1; // buffer whose unlock fails

protected:
    int LockVertexBuffer(int i, unsigned bytes, void** data) override {
        // Returns before the base is called, so the buffer is never locked and the caller's data
        // pointer is not set.
        if (i == failLock) return -1;
        return CBasicEmitter::LockVertexBuffer(i, bytes, data);
    }
    int UnlockVertexBuffer(int i) override {
        // The real unlock runs first and only its result is replaced. The buffer is therefore not
        // left locked, and later locks of it can still work.
        const int r = CBasicEmitter::UnlockVertexBuffer(i);
        return i == failUnlock ? -1 : r;
    }
};

// An effect that builds its basic emitters as failing emitters.
class CFailingEffect : public CParticleEffect {
public:
    explicit CFailingEffect(kvrgame::CGameCore* core, int failLock)
        : CParticleEffect(core), m_failLock(failLock) {}
    CBasicEmitter* GetEmitterInstance(EmitterTypes type, int count) override {
        // Only basic emitters are replaced; other types still come from the base class.
        if (type != BasicEmitterType) return CParticleEffect::GetEmitterInstance(type, count);
        auto* e = new CFailingEmitter(CEffectCore::GetGameCore(), count);
        // Set before the emitter is handed over, so the failure is already armed when the effect
        // loads the emitter's content.
        e->failLock = m_failLock;
        return e;
    }

private:
    int m_failLock;
};

class Buffers : public swdraw::DrawFixture {
protected:
    // The base SetUp must come first because it creates the core and the render system. The
    // texture is opaque white, so a drawn particle stands out clearly from the black frame.
    void SetUp() override {
        swdraw::DrawFixture::SetUp();
        kvrfile::CFileSystem::Instance().AddMemoryFile(
            L"Test\\Buf\\white.tga", swdraw::MakeTga(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
    }
    void AddEffect(const wchar_t* folder, const std::string& xml) {
        kvrfile::CFileSystem::Instance().AddMemoryFile(std::wstring(folder) + L"\\SettingsParticleEffect.xml",
                                                       xml);
    }
    // As a member it takes effect when the fixture is constructed, before SetUp and before a test
    // body creates its first emitter.
    swdraw::ScopedSeed seed{99};
};

TEST_F(Buffers, AFailedLockAtCreationFailsTheBuild) {
    for (int buffer = 0; buffer < 3; ++buffer) {
        SCOPED_TRACE(buffer);
        kvrcore::CDebugCapture log;
        swdraw::ScopedSeed s(1);
        CFailingEmitter e(core.get(), 10);
        e.failLock = buffer;
        TiXmlDocument doc;
        ASSERT_TRUE(kvrxml::ParseDocument(doc, EmitterXml(10)));
        // The flag value 11 is 8 + 2 + 1, so it includes both bits that the flag test below tries
        // one at a time.
        EXPECT_EQ(e.LoadContent(doc.RootElement(), 11), 0);
        EXPECT_TRUE(Logged(log, L"Lock vertex buffer particle."));

        // Through the effect: the emitter is dropped and the effect reports the failure.
        AddEffect(L"Test\\LockFails", EffectXml(EmitterXml(10)));
        CFailingEffect effect(core.get(), buffer);
        EXPECT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Test\\LockFails"), 0, 11), 0);
        EXPECT_EQ(effect.Count(), 0);
    }

    // A rebuild by Load after UnLoad fails the same way; once the lock works again it succeeds.
    kvrcore::CDebugCapture log;
    CFailingEmitter e(core.get(), 10);
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(doc, EmitterXml(10)));
    ASSERT_EQ(e.LoadContent(doc.RootElement(), 11), 1);
    // The buffers have to be released first, otherwise Load would have no reason to lock them
    // again and the armed failure would not be reached.
    EXPECT_EQ(e.UnLoad(1), 1);
    e.failLock = 2;
    EXPECT_EQ(e.Load(1), 0);
    EXPECT_TRUE(Logged(log, L"Lock vertex buffer particle."));
    e.failLock = -1;
    // This Load starts from whatever the failed one left behind and must still finish the job.
    // Buffer 2, the one that failed, is then checked for its opaque white start value.
    EXPECT_EQ(e.Load(1), 1);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(e.GetVertexBuffer(2).GetData()), 0xFFFFFFFFu);
}

TEST_F(Buffers, UnlockFailuresAtCreationAndLockFailuresInUpdatesDoNotFail) {
    kvrcore::CDebugCapture log;
    CFailingEmitter e(core.get(), 10);
    // The failure is reported after the buffer was really unlocked, so the build logs it and still
    // returns 1. A failed lock, in contrast, makes the build return 0.
    e.failUnlock = 1;
    TiXmlDocument doc;
    ASSERT_TRUE(kvrxml::ParseDocument(doc, EmitterXml(10)));
    EXPECT_EQ(e.LoadContent(doc.RootElement(), 11), 1);
    EXPECT_TRUE(Logged(log, L"Unlock vertex buffer particle."));
    e.failUnlock = -1;

    // In an update a buffer that cannot be locked keeps its old contents, silently.
    log.Clear();
    e.failLock = 1;
    // No effect owns this emitter, so the test sets the owner's state itself before starting it.
    e.SetOwnerEnabled(true);
    e.Start(1);
    e.Update(0.1f, nullptr);
    ASSERT_EQ(e.LiveCount(), 1);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(e.GetVertexBuffer(1).GetData()), 0x88888888u);
    // The other buffers hold the particle's quad: corners around its position, its overlay colour.
    const CParticle& p = *e.LiveParticles().front();
    SParticleVertex quad[6];
    std::memcpy(quad, e.GetVertexBuffer(0).GetData(), sizeof quad);
    float x = 0.0f, z = 0.0f;
    // Two triangles that share a diagonal count its corners A and C twice, and B and D once. As A
    // + C and B + D are each twice the centre, the sum is six centres, and dividing by 6 gives the
    // particle's position.
    for (const SParticleVertex& v : quad) x += v.x / 6, z += v.z / 6;
    EXPECT_NEAR(x, p.position.x, 1e-3f);
    EXPECT_NEAR(z, p.position.z, 1e-3f);
    // Guards the averages above: a quad collapsed to a single point would pass them too.
    EXPECT_NE(quad[0].x, quad[2].x);
    EXPECT_EQ(quad[2].u, 1.0f); // texture coordinates stay as built
    // Opacity goes into the top byte above white: a channel byte of 0x80 gives 0x80FFFFFF.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(e.GetVertexBuffer(2).GetData()),
              CEmitterCore::ChannelByte(p.opacityOverlay) << 24 | 0x00FFFFFFu);
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(Buffers, MissingResourcesAreLoggedWithTheirMessages) {
    struct Row {
        std::string emitter;
        // What LoadEffect returns: 0 when the missing resource fails the whole effect, 1 when the
        // error is only logged and the effect stays usable.
        int result;
        std::wstring message;
    };
    // The two model rows load the same emitter because a single load logs two messages and each
    // row checks one. The message about the vertex buffer begins with the Cyrillic letter U+0421,
    // not a Latin C, so retyping it would break the match.
    const Row rows[] = {
        {EmitterXml(10, "Texture", "Test\\Buf\\missing.tga"), 0, L"No find texture for PointsSystem"},
        {EmitterXml(10, "Texture", ""), 0,
         L"BasicEmitter->InitializeParticlesBuffer(), File name or model name is not correct! , Model: "},
        // A pool of no particles asks for buffers of no bytes, which the device refuses.
        {EmitterXml(0), 0, L"\u0421reate vertex buffer for particle."},
        {EmitterXml(10, "Model", "Test\\Buf\\missing.kvrm", "Leaf"), 1,
         L"BasicEmitter->LoadModel(), Error loading File: Test\\Buf\\missing.kvrm, Model: Leaf"},
        {EmitterXml(10, "Model", "Test\\Buf\\missing.kvrm", "Leaf"), 1,
         L"BasicEmitter->InitializeParticlesBuffer(), Error loading file: Test\\Buf\\missing.kvrm, Model: "
         L"Leaf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.emitter);
        kvrcore::CDebugCapture log;
        AddEffect(L"Test\\Missing", EffectXml(row.emitter));
        CParticleEffect effect(core.get());
        EXPECT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Test\\Missing"), 0, 11), row.result);
        EXPECT_TRUE(Logged(log, row.message));
        if (row.result) {
            // Model particles without a model are emitted and skipped when drawn.
            CBasicEmitter* e = effect.GetEmitter(0);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->GetModelObject(), nullptr);
            effect.Start(1);
            effect.Update(0.3f, nullptr);
            EXPECT_GT(e->LiveCount(), 0);
            BeginFrame();
            EXPECT_EQ(effect.Render(), 0);
            // The first particle would be here after 0.3 seconds at 120 units a second, which is
            // 36 units from the effect. With tolerance 0 the pixel must be exactly black, so
            // nothing was drawn.
            EXPECT_TRUE(swdraw::NearColor(AtWorld(-300.0f + 36.0f, 0.0f), 0, 0));
            Render().End();
        }
    }

    // A spline emitter whose point model is missing fails.
    kvrcore::CDebugCapture log;
    const std::string spline = EmitterXml(10, "Texture", "Test\\Buf\\white.tga", "", "Test\\Buf\\none.kvrp");
    // Turns the basic emitter into a spline emitter by cutting off the opening text up to the type
    // and putting the same text with type S in front. The cut is measured on a copy of the
    // template's start, so both must change together.
    AddEffect(L"Test\\NoSpline", EffectXml("<Emitter EmitterType=\"S\"" +
                                           spline.substr(std::strlen("<Emitter EmitterType=\"B\""))));
    CParticleEffect effect(core.get());
    EXPECT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Test\\NoSpline"), 0, 11), 0);
    EXPECT_TRUE(Logged(
        log, L"SplineEmitter->InitializeSplineBuffer(), Error loading File: Test\\Buf\\none.kvrp, Model: "));
}

TEST_F(Buffers, MissingDeclarationOrRenderSetingsFailTheBuild) {
    struct Row {
        const char* setings;
        std::wstring message;
    };
    // Each row leaves out one of the three entries the build needs. The declaration is listed as
    // XYZTex1_Diffuse, while the message calls it XYZDiffuseTex1; both spellings matter here.
    const Row rows[] = {
        {R"(<RenderSetings><Seting Name="MT_PARTICLE"/><Seting Name="MT_PARTICLE_OVERLAY"/></RenderSetings>)",
         L"No find declaration XYZDiffuseTex1"},
        {R"(<RenderSetings><Declaration Name="XYZTex1_Diffuse" FVF="322"/><Seting Name="MT_PARTICLE_OVERLAY"/></RenderSetings>)",
         L"No find render seting MT_PARTICLE"},
        {R"(<RenderSetings><Declaration Name="XYZTex1_Diffuse" FVF="322"/><Seting Name="MT_PARTICLE"/></RenderSetings>)",
         L"No find render seting MT_PARTICLE_OVERLAY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setings);
        // A new core for each row, because the fixture's core already has the full settings and
        // would hide the missing entry. It is declared before the emitter that points to it, so it
        // is destroyed after it.
        kvrgame::CGameCore other;
        kvrfile::CFileSystem::Instance().AddMemoryFile(L"Test\\Buf\\Setings.xml", std::string(row.setings));
        ASSERT_GE(
            other.GetRender()->GetRenderSetingsManager()->LoadSetingsFromXml(L"Test\\Buf\\Setings.xml", 1),
            0);
        kvrcore::CDebugCapture log;
        CBasicEmitter e(&other, 10);
        TiXmlDocument doc;
        ASSERT_TRUE(kvrxml::ParseDocument(doc, EmitterXml(10)));
        EXPECT_EQ(e.LoadContent(doc.RootElement(), 11), 0);
        EXPECT_TRUE(Logged(log, row.message));
    }
}

TEST_F(Buffers, LoadAndUnLoadWorkByFlag) {
    AddEffect(L"Test\\Flags", EffectXml(EmitterXml(20)));
    CParticleEffect effect(core.get());
    ASSERT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Test\\Flags"), 0, 11), 1);
    CBasicEmitter* e = effect.GetEmitter(0);
    ASSERT_NE(e, nullptr);
    effect.Start(1);
    for (int i = 0; i < 5; ++i) effect.Update(0.1f, nullptr);
    // Without live particles here, the zero count after unloading would prove nothing.
    ASSERT_GT(e->LiveCount(), 0);

    // Bit 2: texture data and live particles; the buffers and the pool stay.
    EXPECT_EQ(effect.UnLoad(2), 1);
    EXPECT_EQ(e->LiveCount(), 0);
    EXPECT_FALSE(e->GetTexture().IsLoaded());
    EXPECT_TRUE(e->GetVertexBuffer(0).IsCreated());
    EXPECT_EQ(e->Pool().Held(), 20);
    EXPECT_EQ(effect.Load(2), 1);
    EXPECT_TRUE(e->GetTexture().IsLoaded());

    // Bit 1: particles, pool and buffers; the texture stays.
    EXPECT_EQ(effect.UnLoad(1), 1);
    EXPECT_EQ(e->Pool().Held(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(e->GetVertexBuffer(i).IsCreated());
    EXPECT_TRUE(e->GetTexture().IsLoaded());
    EXPECT_EQ(effect.Load(1), 1);
    EXPECT_EQ(e->Pool().Held(), 20);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(e->GetVertexBuffer(i).IsCreated());
    // Twenty particles at 120 bytes each make 2400 bytes, so the rebuilt buffer has room for the
    // whole pool again.
    EXPECT_EQ(e->GetVertexBuffer(0).GetLength(), 20u * 120u);

    // The program's flags: everything goes and comes back, and the effect draws again.
    EXPECT_EQ(effect.UnLoad(11), 1);
    EXPECT_FALSE(e->GetTexture().IsLoaded());
    EXPECT_FALSE(e->GetVertexBuffer(0).IsCreated());
    EXPECT_EQ(effect.Load(11), 1);
    // Unloading dropped the live particles, so the effect is started again. One update of 0.1
    // seconds then gives a single particle 12 units from the effect, where the pixel is read.
    effect.Start(1);
    effect.Update(0.1f, nullptr);
    ASSERT_EQ(e->LiveCount(), 1);
    BeginFrame();
    effect.Render();
    EXPECT_TRUE(swdraw::NearColor(AtWorld(-300.0f + 12.0f, 0.0f), 0xFFFFFF, 4));
    Render().End();

    // Model particles: the pool by bit 1, the model object's own resources by the whole value.
    CParticleEffect petals(core.get());
    ASSERT_EQ(petals.LoadEffect(const_cast<wchar_t*>(L"Data\\Particles\\Petals"), 0, 11), 1);
    CBasicEmitter* m = petals.GetEmitter(0);
    ASSERT_NE(m, nullptr);
    kvrgame::CStaticObject3D* model = m->GetModelObject();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(petals.UnLoad(11), 1);
    EXPECT_EQ(m->Pool().Held(), 0);
    EXPECT_EQ(petals.Load(11), 1);
    EXPECT_EQ(m->GetModelObject(), model) << "the model object is kept over unload and load";
    ASSERT_EQ(m->Pool().Held(), 80);
    // Index 79 is the last of the 80 pooled particles. The pool was emptied and refilled, so this
    // shows that the new particles point to the kept model.
    EXPECT_EQ(dynamic_cast<CParticleModel*>(m->Pool().At(79))->GetModel(), model);
}

TEST_F(Buffers, MovingTheEffectShiftsLiveParticlesSoTheyStayInPlace) {
    AddEffect(L"Test\\Move", EffectXml(EmitterXml(20)));
    CParticleEffect effect(core.get());
    ASSERT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Test\\Move"), 0, 11), 1);
    CBasicEmitter* e = effect.GetEmitter(0);
    effect.Start(1);
    for (int i = 0; i < 6; ++i) effect.Update(0.1f, nullptr);
    ASSERT_EQ(e->LiveCount(), 3);
    // Copies the positions by value, so the list taken before a move is not changed by it.
    auto positions = [&] {
        std::vector<kvrmath::Vec3<float>> out;
        for (const CParticle* p : e->LiveParticles()) out.push_back(p->position);
        return out;
    };

    struct Row {
        int axis; // -1: all three
        kvrmath::Vec3<float> to;
    };
    // Each row starts where the one before ended, and single-axis rows repeat the other two
    // coordinates because the whole position is compared. The last row returns to -300, which the
    // drawing check after the loop relies on.
    const Row rows[] = {{-1, {-295.0f, 0.0f, 0.0f}},
                        {0, {-290.0f, 0.0f, 0.0f}},
                        {1, {-290.0f, 3.0f, 0.0f}},
                        {2, {-290.0f, 3.0f, -7.0f}},
                        {-1, {-300.0f, 0.0f, 0.0f}}};
    for (const Row& row : rows) {
        const kvrmath::Vec3<float> from = effect.GetPosition3D();
        const auto before = positions();
        switch (row.axis) {
        case 0:
            effect.SetPositionX3D(row.to.x);
            break;
        case 1:
            effect.SetPositionY3D(row.to.y);
            break;
        case 2:
            effect.SetPositionZ3D(row.to.z);
            break;
        default:
            effect.SetPosition3D(row.to);
        }
        EXPECT_EQ(effect.GetPosition3D(), row.to);
        EXPECT_EQ(effect.GetTempMatrix3D().m[12], row.to.x) << "the effect's matrix follows";
        const auto after = positions();
        for (size_t i = 0; i < after.size(); ++i) {
            // Positions are relative to the effect, so they shift against its move. Going from
            // -300 to -295 takes 5 off each particle's x, and the sum of both stays the same.
            EXPECT_FLOAT_EQ(after[i].x, before[i].x + (from.x - row.to.x));
            EXPECT_FLOAT_EQ(after[i].y, before[i].y + (from.y - row.to.y));
            EXPECT_FLOAT_EQ(after[i].z, before[i].z + (from.z - row.to.z));
        }
    }

    // Drawn after the move, the particles show where they were.
    BeginFrame();
    effect.Render();
    // Computed once and used again after the next move, so both frames are checked at the same
    // world point.
    const float x = -300.0f + e->LiveParticles().front()->position.x;
    EXPECT_TRUE(swdraw::NearColor(AtWorld(x, 0.0f), 0xFFFFFF, 4));
    Render().End();
    // The effect goes 50 units right and the particles' own x drops by 50. The quads still hold
    // the old positions, so the update of zero seconds has to run before drawing.
    effect.SetPosition3D({-250.0f, 0.0f, 0.0f});
    effect.Update(0.0f, nullptr); // rewrites the quads without moving them
    BeginFrame();
    effect.Render();
    EXPECT_TRUE(swdraw::NearColor(AtWorld(x, 0.0f), 0xFFFFFF, 4));
    Render().End();

    // Model emitters take the effect's matrix as their model's world matrix.
    CParticleEffect petals(core.get());
    ASSERT_EQ(petals.LoadEffect(const_cast<wchar_t*>(L"Data\\Particles\\Petals"), 0, 11), 1);
    // Moved after loading, so the new matrix has to reach a model that already exists. Elements 12
    // and 14 hold the x and z of the translation.
    petals.SetPosition3D({40.0f, 0.0f, -20.0f});
    kvrgame::CStaticObject3D* model = petals.GetEmitter(0)->GetModelObject();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetWorldMatrix3D().m[12], 40.0f);
    EXPECT_EQ(model->GetWorldMatrix3D().m[14], -20.0f);
}

} // namespace

// Scenes hold effects and emitters as engine objects: the game core set or read through that base is the
// one the effect and its emitters work with, and the one clones and new emitters get.
TEST_F(Buffers, OneGameCoreThroughEveryBase) {
    AddEffect(L"Test\\Core", EffectXml(EmitterXml(20)));
    CParticleEffect effect(core.get());
    // Calls through these references use what each base class offers. If the bases kept separate
    // core pointers, setting one would leave the other unchanged and the checks below would fail.
    kvrgame::CBaseObject& object = effect;
    CEffectCore& simulation = effect;
    EXPECT_EQ(object.GetGameCore(), core.get());
    EXPECT_EQ(simulation.GetGameCore(), core.get());

    object.SetGameCore(nullptr);
    EXPECT_EQ(effect.GetGameCore(), nullptr);
    EXPECT_EQ(simulation.GetGameCore(), nullptr);
    object.SetGameCore(core.get());
    ASSERT_EQ(effect.LoadEffect(const_cast<wchar_t*>(L"Test\\Core"), 0, 11), 1) << "emitters need the core";
    CBasicEmitter* e = effect.GetEmitter(0);
    ASSERT_NE(e, nullptr);
    kvrgame::CBaseObject& emitterObject = *e;
    CEmitterCore& emitterSimulation = *e;
    EXPECT_EQ(emitterObject.GetGameCore(), core.get());
    EXPECT_EQ(emitterSimulation.GetGameCore(), core.get());
    emitterObject.SetGameCore(nullptr);
    EXPECT_EQ(emitterSimulation.GetGameCore(), nullptr);
    // The core is put back before cloning, so that the copy's emitter has one to receive.
    emitterObject.SetGameCore(core.get());

    // Clone returns a raw pointer, and the unique_ptr takes ownership so the copy is deleted at
    // the end of the test.
    std::unique_ptr<CParticleEffect> copy(effect.Clone());
    EXPECT_EQ(static_cast<kvrgame::CBaseObject&>(*copy).GetGameCore(), core.get());
    ASSERT_NE(copy->GetEmitter(0), nullptr);
    EXPECT_EQ(static_cast<kvrgame::CBaseObject&>(*copy->GetEmitter(0)).GetGameCore(), core.get());
}
