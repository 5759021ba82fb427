// Damaged files found by fuzzing (a multi-byte lead byte or an entity at the very end of the text): every
// reader fails or succeeds cleanly, never reading past the text (checked under the address sanitizer).
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "AnimTestUtil.h"
#include "KVRGame/DialogManager.h"
#include "KVRGame/GroupPathObject.h"
#include "KVRGame/ModelAnimationManager.h"
#include "KVRGame/ParticleEmiterStateManager.h"
#include "Xml/XmlUtil.h"

TEST(DamagedFiles, ReadersStayInsideTheText) {
    for (const char* name : {"bad_path.xml", "bad_dialogs.xml"}) {
        const std::string read = animtest::ReadFixture(name);
        ASSERT_FALSE(read.empty()) << name;
        const std::string text(read.data(), read.size()); // no spare capacity after the text
        TiXmlDocument doc;
        bool parsed = kvrxml::ParseDocument(doc, text);
        if (parsed) {
            kvrgame::CGroupPathObject group;
            group.Load(doc.RootElement());
        }
        kvrgame::CDialogManager dialogs(nullptr);
        EXPECT_EQ(dialogs.LoadFromText(text, L"bad.xml", 3) < 0, !parsed) << name;
        kvrgame::CParticleEmiterStateManager emiters;
        emiters.LoadFromText(text, L"bad.xml");
        kvrgame::CModelAnimationManager animations;
        animations.LoadFromText(text, L"bad.xml");
    }
}
