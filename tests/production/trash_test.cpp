// The trash bin: one object per throw, top first, each reported.
#include <gtest/gtest.h>

#include "events/CustomEventManager.h"
#include "production/Trash.h"
#include "production/world.h"

namespace fp::test {
namespace {

TEST(Trash, ThrowsTopFirstAboutEveryPointFourSecondsAndReportsEach) {
    World w;
    w.scene.create("events").add<CustomEventManager>();
    SceneObject& bin = w.scene.create("bin");
    bin.setPosition({-5, 0, 0});
    Trash& trash = bin.add<Trash>();
    trash.trashEffect = w.scene.create("fx", &bin).add<Effect>();
    w.start();
    ObjectType& a = w.give(*w.boxTemplate);
    ObjectType& b = w.give(*w.ringTemplate);
    ObjectType& c = w.give(*w.ringTemplate);
    // The last object given is on top and goes first. Its scale of 2 lets the check below tell a
    // restored scale from a plain reset to one.
    c.object().setLocalScale({2, 2, 2});
    Handle<SceneObject> ha = a.object(), hb = b.object(), hc = c.object();

    // The call comes on every physics step, far more often than objects go, so the spacing
    // measured below is kept by the bin itself.
    w.stay->fn = [&] { trash.DeleteObject(*w.inv); };
    std::vector<double> gone;
    // The handles are waited for from top to bottom. An object thrown out of turn would show as a
    // gap near zero, since until() returns at once when its condition already holds.
    for (Handle<SceneObject> h : {hc, hb, ha}) gone.push_back(w.until([&] { return !h->activeSelf(); }, 2));
    EXPECT_TRUE(w.inv->items.empty());
    EXPECT_NEAR(gone[0], 0.45, 0.05);  // the first stay comes in the first frame
    EXPECT_NEAR(gone[1] - gone[0], 0.4, 0.06);
    EXPECT_NEAR(gone[2] - gone[1], 0.4, 0.06);
    EXPECT_EQ(hc->localScale(), (Vec3{2, 2, 2})) << "scale restored for reuse";
    EXPECT_EQ(hc->parent(), nullptr);

    // The cast is unchecked and relies on a default Engine keeping its reports in memory.
    auto& reports = static_cast<MemoryAnalytics&>(w.engine.analytics()).reports;
    int throws = 0;
    for (auto& r : reports)
        if (r.kind == AnalyticsReport::Kind::Custom && r.name.find("ThrowItemOnTrash") != std::string::npos) ++throws;
    EXPECT_EQ(throws, 3);
}

TEST(Trash, AThrownBoxComesBackFromTheBoxAreaAtItsNormalScale) {
    // With a pool of one box, the second pickup has to reuse the box that was thrown.
    World w(1);
    Trash& trash = w.scene.create("bin").add<Trash>();
    w.start();
    // A timer of 5 is past the 1.5 s delay, so a single GetItem call hands out a box without
    // waiting.
    w.inv->boxPickupTimer = 5;
    w.boxArea->GetItem(*w.inv);
    ASSERT_EQ(w.inv->items.size(), 1u);
    Handle<SceneObject> box = w.inv->items[0]->object();
    trash.DeleteObject(*w.inv);
    w.seconds(0.5);
    ASSERT_FALSE(box->activeSelf());
    w.inv->boxPickupTimer = 5;
    w.boxArea->GetItem(*w.inv);
    ASSERT_EQ(w.inv->items.size(), 1u);
    EXPECT_EQ(&w.inv->items[0]->object(), box.get()) << "the pool hands the same box out again";
    EXPECT_EQ(box->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(box->parent(), w.inv->item.get());
}

TEST(Trash, DestroyedObjectOnTopIsDroppedWithoutBlockingTheBin) {
    World w;
    Trash& trash = w.scene.create("bin").add<Trash>();
    w.start();
    Handle<SceneObject> keep = w.give(*w.ringTemplate).object();
    w.scene.destroy(w.give(*w.ringTemplate).object());
    // The frame lets the destruction take effect, leaving a dead entry on top of the stack.
    w.frames(1);
    // The first call removes the dead entry and starts no throw; the ring beneath needs a second
    // call.
    trash.DeleteObject(*w.inv);
    EXPECT_FALSE(trash.isDeleting);
    ASSERT_EQ(w.inv->items.size(), 1u);
    trash.DeleteObject(*w.inv);
    EXPECT_TRUE(trash.isDeleting);
    EXPECT_TRUE(w.inv->items.empty());
    w.seconds(0.5);
    EXPECT_FALSE(keep->activeSelf());
}

}  // namespace
}  // namespace fp::test
