/*
 * Checks what the modifiers have in common: creation by kind number, the names of the kinds, the
 * shared settings and the running of a list. Settings travel from XML through LoadContent into one
 * modifier and from there into its clone. The collection owns the raw pointers given to Add, and
 * Remove destroys what it is handed, so a pointer must not be used after it was removed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Sparkwork/source/ModifierCollection.h"
#include "Sparkwork/source/ModifierFactory.h"
#include "Sparkwork/source/Modifiers/LinearGravityModifier.h"
#include "Sparkwork/source/Modifiers/RotationModifier.h"
#include "Sparkwork/source/ParticleTexture.h"
#include "SparkworkTestUtil.h"
#include "Sparkwork/source/Types.h"

using namespace Sparkwork;
using sparkwork_test::XmlDoc;

// The loop goes past both ends of the valid range. Kinds 0 to 24 without 3 make 24 classes. Kind
// 25 has a name but no class, and names must match in case.
TEST(SparkworkModifiers, EveryNamedKindHasAClassOfThatKind) {
    int made = 0;
    for (int kind = -1; kind <= 27; ++kind) {
        std::unique_ptr<CModifier> m(CreateModifier(kind));
        const bool expected = kind >= 0 && kind <= 24 && kind != 3;
        ASSERT_EQ(m != nullptr, expected) << kind;
        if (!m) continue;
        ++made;
        EXPECT_EQ(m->GetType(), kind);
        EXPECT_TRUE(m->GetEnabled());
        EXPECT_EQ(ModifierTypeFromName(ModifierTypeName(kind)), kind);
        std::unique_ptr<CModifier> copy(m->Clone());
        EXPECT_EQ(copy->GetType(), kind);
    }
    EXPECT_EQ(made, 24);
    EXPECT_EQ(ModifierTypeName(3), nullptr);
    EXPECT_EQ(ModifierTypeFromName("RectangleConstraintModifierType"), 25);
    EXPECT_EQ(ModifierTypeFromName("colormodifiertype"), -1);
    EXPECT_EQ(ModifierTypeFromName(""), -1);
    EXPECT_EQ(std::unique_ptr<CModifier>(CreateModifier(25)), nullptr);
}

TEST(SparkworkModifiers, CommonSettingsAndCloneBaseSettings) {
    // Unlike kind names, element and attribute names are found in any case, which the odd spelling
    // here shows.
    XmlDoc doc(
        R"(<Modifier ModifierType="RotationModifierType"><MODIFIERNAME Value="Spin"/><enabled value="false"/>
                  <RotationRate Value="4"/></Modifier>)");
    CRotationModifier m;
    m.LoadContent(doc.Root());
    EXPECT_EQ(m.GetName(), L"Spin");
    EXPECT_FALSE(m.GetEnabled());
    EXPECT_EQ(m.RotationRate, 4.0f);

    std::unique_ptr<CModifier> copy(m.Clone());
    EXPECT_EQ(copy->GetName(), L"Spin");
    EXPECT_FALSE(copy->GetEnabled());

    CLinearGravityModifier g;
    EXPECT_EQ(g.GetName(), L"LinearGravityModifier");
    // The kind number is among the base settings, so the gravity object now reports the rotation
    // kind although its class is unchanged.
    m.CloneBaseSettings(&g);
    EXPECT_EQ(g.GetName(), L"Spin");
    EXPECT_EQ(g.GetType(), RotationModifierType);

    // A disabled modifier changes nothing.
    CParticleTexture p;
    p.alive = true;
    copy->Process(1.0f, &p);
    EXPECT_EQ(p.angle, 0.0f);
}

TEST(SparkworkModifiers, CollectionRunsInOrderAndRemovesAllEntries) {
    ModifierCollection list;
    auto* a = new CRotationModifier();
    a->RotationRate = 1.0f;
    auto* b = new CRotationModifier();
    b->RotationRate = 2.0f;
    list.Add(a);
    list.Add(b);
    CParticleTexture p;
    p.alive = true;
    list.RunProcessors(0.5f, &p);
    EXPECT_FLOAT_EQ(p.angle, 1.5f); // both run: 3 * dt

    // Not alive: untouched.
    p.alive = false;
    list.RunProcessors(0.5f, &p);
    EXPECT_FLOAT_EQ(p.angle, 1.5f);

    list.Add(a); // listed twice
    EXPECT_EQ(list.Count(), 3);
    // From here on a points to a destroyed object, so the checks below use b alone.
    list.Remove(a); // both entries erased, destroyed once (the sanitizers would see a double delete)
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], b);
    list.Remove(new CRotationModifier()); // not listed: still destroyed
    list.Remove(nullptr);
    EXPECT_EQ(list.Count(), 1);
}
