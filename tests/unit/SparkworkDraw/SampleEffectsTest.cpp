// The sample effect folders load as engine objects with their textures, models, spline and every modifier.
#include <set>

#include "DrawEnv.h"
#include "Sparkwork/source/Emitters/LineEmitter.h"
#include "Sparkwork/source/Emitters/SplineEmitter.h"
#include "KVRCore/DebugLog.h"
#include "KVRGame/StaticObject3D.h"
#include "Sparkwork/source/Modifier.h"
#include "Sparkwork/source/ModifierCollection.h"
#include "Sparkwork/source/ParticleCollection.h"
#include "Sparkwork/source/ParticleEffect.h"
#include "Sparkwork/source/ParticleModel.h"

using namespace Sparkwork;

namespace {

class SampleEffects : public swdraw::DrawFixture {};

TEST_F(SampleEffects, LoadAsEngineEmittersWithTheirResourcesAndEveryModifierKind) {
    // What one sample folder must load as. The texture size is compared for texture particles
    // alone, so the model row leaves it at 0.
    struct Row {
        const wchar_t* folder;
        EmitterTypes type;
        ParticleTypes particles;
        int capacity;
        int texWidth, texHeight;
    };
    const Row rows[] = {
        {L"Data\\Particles\\Sparks", BasicEmitterType, TextureParticleType, 120, 16, 16},
        {L"Data\\Particles\\Curtain", LineEmitterType, TextureParticleType, 200, 8, 32},
        {L"Data\\Particles\\Petals", SplineEmitterType, ModelParticleType, 80, 0, 0},
    };
    // Both the log and the set live outside the loop: they gather over all three folders and are
    // judged once at the end.
    kvrcore::CDebugCapture log;
    std::set<int> kinds;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.folder, row.folder + wcslen(row.folder)));
        CParticleEffect effect(core.get());
        ASSERT_EQ(effect.LoadEffect(const_cast<wchar_t*>(row.folder), 0, 11), 1);
        ASSERT_EQ(effect.Count(), 1);
        CBasicEmitter* e = effect.GetEmitter(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetEmitterType(), row.type);
        EXPECT_EQ(e->GetParticleType(), row.particles);
        EXPECT_EQ(e->ParticlesCount(), row.capacity);
        // The pool holds its full capacity straight after loading, before Start or any update has
        // released a particle.
        EXPECT_EQ(e->Pool().Held(), row.capacity);
        if (row.type == LineEmitterType) {
            EXPECT_NE(dynamic_cast<CLineEmitter*>(e), nullptr);
        }
        if (row.type == SplineEmitterType) {
            EXPECT_NE(dynamic_cast<CSplineEmitter*>(e), nullptr);
            EXPECT_EQ(e->SplinePoints().size(), 5u);
            EXPECT_EQ(e->SplinePoints()[1].x, -110.0f) << "points in model order";
        }
        if (row.particles == TextureParticleType) {
            EXPECT_EQ(e->GetTextureWidth(), row.texWidth) << "quads are sized by the loaded texture";
            EXPECT_EQ(e->GetTextureHeight(), row.texHeight);
            EXPECT_GE(e->GetDeclarationID(), 0);
            EXPECT_GE(e->GetNormalSetingID(), 0);
            EXPECT_GE(e->GetOverlaySetingID(), 0);
            EXPECT_NE(e->GetNormalSetingID(), e->GetOverlaySetingID());
            // Bytes per particle in each buffer. A quad is two triangles of 6 vertices; a vertex
            // takes five floats (20 bytes) in buffer 0 and one 4-byte colour in buffers 1 and 2.
            // Sparks with 120 particles therefore needs 14400, 2880 and 2880 bytes.
            const unsigned lengths[3] = {120u, 24u, 24u};
            const unsigned fvf[3] = {0x102u, 0x40u, 0x40u};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(e->GetVertexBuffer(i).GetLength(),
                          lengths[i] * static_cast<unsigned>(row.capacity));
                EXPECT_EQ(e->GetVertexBuffer(i).GetFVF(), fvf[i]);
            }
            // Texture coordinates and the initial colours were uploaded at creation.
            const auto* v = reinterpret_cast<const float*>(e->GetVertexBuffer(0).GetData());
            // Corners in the order of the two triangles, which share (0, 0) and (1, 1). The loop
            // below reads 12 vertices, so it also checks that the second quad starts the pattern
            // again: vertex 6 has the coordinates of vertex 0.
            const float uv[6][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 12; ++k) {
                // A vertex is five floats with the position in the first three, so its texture
                // coordinates are at offsets 3 and 4.
                EXPECT_EQ(v[k * 5 + 3], uv[k % 6][0]);
                EXPECT_EQ(v[k * 5 + 4], uv[k % 6][1]);
            }
            EXPECT_EQ(*reinterpret_cast<const uint32_t*>(e->GetVertexBuffer(1).GetData()), 0x88888888u);
            EXPECT_EQ(*reinterpret_cast<const uint32_t*>(e->GetVertexBuffer(2).GetData()), 0xFFFFFFFFu);
        } else {
            ASSERT_NE(e->GetModelObject(), nullptr);
            EXPECT_TRUE(e->GetModelObject()->IsLoaded());
            // No particle has been released yet, so the model is looked up on a pooled one. The
            // cast also proves that the pool was filled with model particles and not with plain
            // ones.
            auto* p = dynamic_cast<CParticleModel*>(e->Pool().At(0));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetModel(), e->GetModelObject()) << "every model particle draws the emitter's model";
        }
        // The set keeps each kind once, however many emitters use it, so its final size is the
        // number of different kinds.
        for (int i = 0; i < e->Modifiers().Count(); ++i) kinds.insert(e->Modifiers()[i]->GetType());

        // A clone is made of the same engine classes, with its own buffers.
        std::unique_ptr<CParticleEffect> copy(effect.Clone());
        ASSERT_EQ(copy->Count(), 1);
        CBasicEmitter* c = copy->GetEmitter(0);
        ASSERT_NE(c, nullptr);
        // Applied to dereferenced pointers, typeid gives the dynamic class, so a clone cut down to
        // CBasicEmitter would fail for the line and spline rows.
        EXPECT_EQ(typeid(*c), typeid(*e));
        if (row.particles == TextureParticleType) {
            EXPECT_TRUE(c->GetVertexBuffer(0).IsCreated());
            // With a shared buffer, the quads of one effect would overwrite those of the other.
            EXPECT_FALSE(c->GetVertexBuffer(0).SameBuffer(e->GetVertexBuffer(0)));
        } else {
            // The clone has a model object of its own, while the spline must arrive with all five
            // points.
            EXPECT_NE(c->GetModelObject(), e->GetModelObject());
            EXPECT_EQ(c->SplinePoints().size(), 5u);
        }
    }
    EXPECT_EQ(kinds.size(), 24u) << "the samples use every modifier kind";
    for (const auto& r : log.Records())
        EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << std::string(r.text.begin(), r.text.end());
}

} // namespace

namespace {

class ModelParticles : public swdraw::DrawFixture {};

TEST_F(ModelParticles, DrawTheSharedModelAtTheParticleInEachPassAboveTheThreshold) {
    // The particle gets a plain pointer to this object, so the model is declared first and
    // outlives it.
    kvrgame::CStaticObject3D model(core.get());
    ASSERT_NE(model.LoadModel(swdraw::kSamplePetalModel, L"Petal", 11, 0), 0);
    CParticleModel p(&model);
    p.position = {100.0f, 0.0f, 50.0f};
    p.scale = {2.0f, 1.0f, 3.0f};
    p.angle = 0.5f;
    p.smoothing = false;
    // One pair of opacities and what Render must make of it. The rows run in order on the same
    // model, so the alpha left by one row is what the next one starts with.
    struct Row {
        float normal, overlay;
        unsigned draws;
        float alpha; // the model's alpha afterwards
    };
    // The second row draws at 0.6 and then at 0.4, so the overlay's alpha is the one that stays.
    // The third pins the threshold: 0.01 is not drawn, 0.0101 is. The last draws nothing and
    // leaves the alpha of the row before, 0.0101.
    const Row rows[] = {
        {1.0f, 0.0f, 1, 1.0f}, {0.6f, 0.4f, 2, 0.4f}, {0.01f, 0.0101f, 1, 0.0101f}, {0.0f, 0.0f, 0, 0.0101f}};
    BeginFrame();
    for (const Row& row : rows) {
        p.opacity = row.normal;
        p.opacityOverlay = row.overlay;
        // The counter runs on through the frame, so each row is measured by the difference.
        const unsigned before = Render().GetDrawCallCount();
        EXPECT_EQ(p.Render(), 0);
        EXPECT_EQ(Render().GetDrawCallCount() - before, row.draws) << row.normal << " / " << row.overlay;
        EXPECT_FLOAT_EQ(model.GetAlpha(), row.alpha);
        EXPECT_EQ(model.GetPosition3D(), p.position) << "placed even when nothing is drawn";
    }
    // Scale, angle and smoothing were set once before the loop, and are read back after the row
    // that drew nothing.
    EXPECT_EQ(model.GetScale(), p.scale);
    EXPECT_NEAR(model.GetAngleAxisY(), 0.5f, 1e-5f);
    EXPECT_EQ(model.GetRender2D(), 1) << "no smoothing";
    Render().End();

    CParticleModel orphan(nullptr);
    EXPECT_EQ(orphan.Render(), 0) << "a particle whose model failed to load draws nothing";
}

} // namespace
