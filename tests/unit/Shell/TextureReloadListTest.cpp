// The texture reload registry over an owner's pointer members.
#include <gtest/gtest.h>

#include "KVRCore/DebugLog.h"
#include "KVRGame/StaticObject3D.h"
#include "TextureReloadList.h"

namespace {

// Counts destructor runs of CCountedObject only. It is shared by the tests in this file, and every
// SOwner test may add to it, so a test that checks it must set it to 0 first.
int g_deleted = 0;

class CCountedObject : public kvrgame::CBaseObject {
public:
    explicit CCountedObject(bool loads) : CBaseObject(nullptr), loads(loads) {}
    ~CCountedObject() override { ++g_deleted; }
    int Load(unsigned long flags) override {
        lastFlags = flags;
        ++loadCalls;
        return loads ? 1 : 0;
    }
    bool loads;
    unsigned long lastFlags = 0;
    int loadCalls = 0;
};

// The list is given the addresses of the pointer members, not the objects, so slots registered
// while null still lead to whatever is assigned later. A copied SOwner would carry a list that
// points into the original.
struct SOwner {
    CCountedObject* quad = nullptr;
    CCountedObject* frame = nullptr;
    kvrgame::CStaticObject3D* model = nullptr;
    CTextureReloadList list;
    SOwner() {
        list.Add(&quad);
        list.Add(&frame);
        list.Add(&model);
    }
};

TEST(TextureReloadList, ReloadsWhatTheOwnerHoldsNowAndReportsFailures) {
    SOwner owner;
    EXPECT_EQ(owner.list.ReloadAll(1), 1); // every slot null
    owner.quad = new CCountedObject(true);
    owner.frame = new CCountedObject(false);
    kvrcore::CDebugCapture log;
    // The null model slot is passed over. Of the two objects one loads and one fails, and a single
    // failure makes the whole result 0 and writes an error.
    EXPECT_EQ(owner.list.ReloadAll(7), 0);
    EXPECT_EQ(owner.quad->loadCalls, 1);
    EXPECT_EQ(owner.quad->lastFlags, 7u);
    EXPECT_EQ(owner.frame->loadCalls, 1);
    EXPECT_TRUE(log.Has(L"failed texture load", kvrcore::EDebugMark::Error));

    owner.frame->loads = true;
    EXPECT_EQ(owner.list.ReloadAll(7), 1);
    owner.list.Destroy();
}

// An object whose reload answers a negative code.
class CNegativeObject : public kvrgame::CBaseObject {
public:
    CNegativeObject() : CBaseObject(nullptr) {}
    int Load(unsigned long) override { return -1; }
};

// The result is 0 for a -1 answer, so success cannot be judged by "not zero".
TEST(TextureReloadList, ANegativeAnswerIsAFailureToo) {
    CNegativeObject* object = new CNegativeObject();
    CTextureReloadList list;
    list.Add(&object);
    kvrcore::CDebugCapture log;
    EXPECT_EQ(list.ReloadAll(3), 0);
    EXPECT_TRUE(log.Has(L"failed texture load", kvrcore::EDebugMark::Error));
    list.Destroy();
    EXPECT_EQ(object, nullptr);
}

TEST(TextureReloadList, ReleaseDeletesAndClearsTheOwnersPointersOnce) {
    g_deleted = 0;
    SOwner owner;
    owner.quad = new CCountedObject(true);
    owner.model = new kvrgame::CStaticObject3D(nullptr);
    owner.list.ReleaseAll();
    EXPECT_EQ(owner.quad, nullptr);
    EXPECT_EQ(owner.model, nullptr);
    // Two objects are released, but only quad has the counting destructor.
    EXPECT_EQ(g_deleted, 1);
    owner.list.ReleaseAll(); // nothing left to delete
    EXPECT_EQ(g_deleted, 1);

    owner.frame = new CCountedObject(true);
    owner.list.Destroy();
    EXPECT_EQ(owner.frame, nullptr);
    EXPECT_EQ(g_deleted, 2);
    // ReleaseAll kept the slots, which is why the later frame was still found and deleted; Destroy
    // drops them as well, and an empty list reloads with 1.
    EXPECT_EQ(owner.list.GetCount(), 0u);
    EXPECT_EQ(owner.list.ReloadAll(0), 1);
}

TEST(TextureReloadList, EmptyListReloadsSuccessfully) {
    CTextureReloadList list;
    EXPECT_EQ(list.ReloadAll(0), 1);
}

} // namespace
