// Slides: the ring intake and its hand-over to the holding group's claims, the demand bubble,
// the saved level, the locked-slide chain and the entrance gate.
#include <gtest/gtest.h>

#include "customers/GateController.h"
#include "park.h"
#include "platform/physics.h"
#include "purchases/CheckBuying.h"
#include "purchases/Purchase.h"
#include "support/frames.h"

namespace fp {
namespace {

using namespace fp::test;
using Type = Types::Type;
using MState = Mission::State;

// A group of the given demand formed and bound to the park's first slide, as its approach ends.
ConsumerGroup& holdSlide(Park& park, const std::string& demand, int size) {
    // The park's constructor already loaded tables for one single ring, so the wanted demand has
    // to replace them before the spawner forms the group.
    park.setDemand(demand, size);
    park.start();
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    // group() is null when nothing has spawned, so this dereference relies on the spawn and the
    // one frame just run.
    ConsumerGroup& g = *park.group();
    SlideController& slide = *park.slides[0];
    // Stands in for the group's walk to the slide by linking both sides by hand. Unlike
    // boundToSlide in park.h it also marks the slide as taken and opens the bubble, which the
    // intake tests read, and it leaves the members where they are.
    g.slide = &slide;
    slide.isEmpty = false;
    slide.mission->tasks = g.mission->tasks;
    slide.group = &g;
    slide.WriteTask(g.mission->tasks, true);
    g.state = ConsumerGroup::State::READY;
    return g;
}

// A worker standing by the slide: its stack is what the tests offer, filled bottom first.
PlayerInventory& carrier(Park& park) {
    // Looked up by name so that repeated calls within a test reach the same inventory: the stack
    // filled through holder() is the one a later AddObject(carrier(park), ...) draws from.
    SceneObject* o = park.s.findByName("Carrier");
    return o ? *o->get<PlayerInventory>() : park.s.create("Carrier").add<PlayerInventory>();
}
ItemStack& holder(Park& park, std::initializer_list<Handle<ObjectType>> items) {
    PlayerInventory& inv = carrier(park);
    // Replaces whatever the carrier held. The returned reference is the live stack, so a test sees
    // it shrink as rings are handed over.
    inv.items = items;
    return inv.items;
}

// The three members are a single-ring leader, a double-ring leader and the latter's partner, so
// task row 0 is the single ring and row 1 the double. The box on top of the stack matches neither
// row and must be passed over without blocking the rings below it.
TEST(SlideIntake, TopmostMatchingRingFirstOnePerTransferClaimedAtOnce) {
    Park park(0);
    ConsumerGroup& g = holdSlide(park, "1 Kirmizi-1 Mavi", 3);
    SlideController& slide = *park.slides[0];
    ObjectType& single = park.ring(Type::SINGLERING);
    ObjectType& box = park.ring(Type::BOX);
    ObjectType& dbl = park.ring(Type::MULTIPLERING);
    ItemStack& stack = holder(park, {&single, &dbl, &box});  // bottom to top

    slide.AddObject(carrier(park), nullptr);
    // The double ring is on the pile and its leader has claimed it inside the same call.
    ASSERT_EQ(slide.inputObjects.size(), 1u);
    // Searching from the top, the box is skipped and the double ring is the first match; the
    // single ring below it waits for the next transfer.
    EXPECT_EQ(slide.inputObjects[0].get(), &dbl);
    EXPECT_TRUE(dbl.isObjectMoving);
    EXPECT_EQ(g.consumers[1]->ring.get(), &dbl);
    EXPECT_EQ(g.consumers[1]->mission->state, MState::COMPLETE);
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_TRUE(slide.addingObject);
    // The bubble shows the claimed row as 0 and the other as 1.
    EXPECT_EQ(slide.tasksText[0]->text, "1");
    EXPECT_EQ(slide.tasksText[1]->text, "0");
    EXPECT_TRUE(slide.tasksText[1]->object().activeSelf());
    EXPECT_TRUE(slide.bubbles[1]->activeSelf());

    slide.AddObject(carrier(park), nullptr);  // a transfer is running: nothing moves
    EXPECT_EQ(slide.inputObjects.size(), 1u);
    // A call turned away because a transfer is running must not read as a met demand, so the flag
    // stays false.
    EXPECT_FALSE(slide.isFull);
    // The transfer holds the slide for 0.1 s; the extra frame makes sure its end has been
    // processed before the next call.
    park.run(0.1 + kFrame);
    EXPECT_FALSE(slide.addingObject);
    slide.AddObject(carrier(park), nullptr);
    ASSERT_EQ(slide.inputObjects.size(), 2u);
    EXPECT_EQ(slide.inputObjects[1].get(), &single);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].get(), &box);
}

TEST(SlideIntake, MetDemandMovesNothingAndReadsFull) {
    Park park(0);
    ConsumerGroup& g = holdSlide(park, "2 Kirmizi", 2);
    SlideController& slide = *park.slides[0];
    // The demand rows reach zero while the leaders still wait (as when rings were met elsewhere).
    g.mission->tasks[0].total = 0;
    ObjectType& r = park.ring(Type::SINGLERING);
    ItemStack& stack = holder(park, {&r});
    // The ring's type is still in the demand, but its row has nothing left to fill, so the ring
    // stays with the carrier.
    slide.AddObject(carrier(park), nullptr);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_TRUE(slide.inputObjects.empty());
    EXPECT_TRUE(slide.isFull);
    // Opening the bubble again clears the full mark, even though the demand written is the slide's
    // own.
    slide.WriteTask(slide.mission->tasks, true);
    EXPECT_FALSE(slide.isFull);
}

TEST(SlideIntake, NoGroupNoIntake) {
    Park park(0);
    park.start();
    SlideController& slide = *park.slides[0];
    ObjectType& r = park.ring(Type::SINGLERING);
    ItemStack& stack = holder(park, {&r});
    // Set beforehand so that the check below proves the call clears the flag when no group holds
    // the slide, rather than finding it false from the start.
    slide.isFull = true;
    slide.AddObject(carrier(park), nullptr);
    EXPECT_FALSE(slide.isFull);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_TRUE(slide.inputObjects.empty());
}

TEST(SlideIntake, PileSettlesHalfAUnitApart) {
    Park park(0);
    holdSlide(park, "3 Kirmizi", 3);
    SlideController& slide = *park.slides[0];
    ItemStack& stack = holder(park, {});
    for (int i = 0; i < 3; ++i) stack.put(&park.ring(Type::SINGLERING));
    for (int i = 0; i < 3; ++i) {
        slide.AddObject(carrier(park), nullptr);
        // Longer than the 0.1 s a transfer holds the slide; with a shorter wait the next AddObject
        // would be refused and the pile would end short of three rings.
        park.run(0.15);
    }
    ASSERT_EQ(slide.inputObjects.size(), 3u);
    park.run(0.2);
    const Vec3 base = slide.ringPos1->position();
    // The rings rest at 0, 0.5 and 1.0 above ringPos1, in the order they arrived.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(distance(slide.inputObjects[i]->object().position(), base + Vec3{0, 0.5f * i, 0}), 0, 1e-3f) << i;
}

TEST(Mission, WaitingLeadersClaimTopmostFirstInMemberOrder) {
    Park park(0);
    ConsumerGroup& g = holdSlide(park, "2 Kirmizi-1 Mavi", 4);
    SlideController& slide = *park.slides[0];
    ObjectType& bottom = park.ring(Type::SINGLERING);
    ObjectType& middle = park.ring(Type::QUADROLING);
    ObjectType& top = park.ring(Type::SINGLERING);
    // Placed on the pile directly, bypassing AddObject, so nothing is claimed until CheckMission
    // is called.
    slide.inputObjects = {&bottom, &middle, &top};
    g.CheckMission(slide);
    // Member 0 takes the top ring; member 1 finds that one claimed, passes the quad ring in the
    // middle and takes the bottom one. Each claim lowers the row's total, here 2 to 0.
    EXPECT_EQ(g.consumers[0]->ring.get(), &top);
    EXPECT_EQ(g.consumers[1]->ring.get(), &bottom);
    EXPECT_FALSE(middle.isObjectMoving);
    EXPECT_FALSE(g.consumers[2]->ring);  // wants a double ring
    EXPECT_FALSE(g.consumers[3]->ring);  // a partner never claims
    EXPECT_EQ(g.mission->tasks[0].total, 0);
    EXPECT_EQ(g.mission->tasks[1].total, 1);
    // A claimed ring stays on the pile, marked, and is never claimed again.
    ObjectType& another = park.ring(Type::SINGLERING);
    slide.inputObjects.put(&another);
    g.consumers[0]->mission->state = MState::WAIT;  // even a leader that waits again finds its task met
    g.CheckMission(slide);
    EXPECT_EQ(slide.inputObjects.size(), 4u);
    EXPECT_FALSE(another.isObjectMoving);
}

TEST(SlideBubble, OpensRowsByKindAndClosesThem) {
    Park park(0);
    park.start();
    SlideController& slide = *park.slides[0];
    // Rows follow the order of the list, not the ring kind: the quad ring comes first and so gets
    // icon place 0. The bubble is picked by the number of rows, two rows opening bubbles[1].
    TaskList tasks{{Type::QUADROLING, 2, 0}, {Type::SINGLERING, 0, 0}};
    slide.WriteTask(tasks, true);
    EXPECT_TRUE(slide.bubbles[1]->activeSelf());
    EXPECT_FALSE(slide.bubbles[0]->activeSelf());
    EXPECT_TRUE(slide.bananaSprite->activeSelf());
    EXPECT_TRUE(slide.singleSprite->activeSelf());
    EXPECT_FALSE(slide.multiSprite->activeSelf());
    EXPECT_NEAR(distance(slide.bananaSprite->position(), slide.spritePos[0]->position()), 0, 1e-4f);
    EXPECT_NEAR(distance(slide.singleSprite->position(), slide.spritePos[1]->position()), 0, 1e-4f);
    EXPECT_EQ(slide.tasksText[0]->text, "2");
    EXPECT_EQ(slide.tasksText[1]->text, "0");  // a met row still shows
    slide.WriteTask(tasks, false);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FALSE(slide.tasksText[k]->object().activeSelf());
        EXPECT_FALSE(slide.bubbles[k]->activeSelf());
    }
    EXPECT_FALSE(slide.bananaSprite->activeSelf());
    EXPECT_FALSE(slide.singleSprite->activeSelf());
}

TEST(SlideSaved, LevelAndCapacityFromTheStoreUnlessAdvertising) {
    const struct {
        const char* saved;
        bool ad;
        int level, capacity;
    } cases[] = {{nullptr, false, 0, 55}, {"3_70", false, 3, 70}, {"3_70", true, 2, 9}};
    // The store key is the slide object's name followed by "Slide", and the value "3_70" splits
    // into level 3 and capacity 70. With nothing saved, 0 and 55 replace the 2 and 9 set here; in
    // the advertising scene those two survive untouched.
    for (const auto& c : cases) {
        Park park(0);
        if (c.saved) park.ownStore->setString("Slide1Slide", c.saved);
        park.gm->isAdScene = c.ad;
        park.slides[0]->level = 2;
        park.slides[0]->inputCapacity = 9;
        park.start();
        EXPECT_EQ(park.slides[0]->level, c.level) << (c.saved ? c.saved : "absent");
        EXPECT_EQ(park.slides[0]->inputCapacity, c.capacity);
    }
}

TEST(SlideManager, LockedSlidesAreOfferedOneAtATime) {
    // No slides at all, since an open slide keeps every locked zone hidden, as the next test
    // shows.
    Park park(0, 0);
    CheckBuying& check = park.s.create("checkBuying").add<CheckBuying>();
    (void)check;
    Purchase* zones[3];
    for (int i = 0; i < 3; ++i) {
        SceneObject& z = park.s.create("zone" + std::to_string(i));
        z.setActive(false);  // locked zones are not among the open zones of the level
        zones[i] = &z.add<Purchase>();
        zones[i]->price = 10;
        park.manager->lockedSlides.emplace_back(zones[i]);
    }
    park.start();
    auto shown = [&] {
        std::string s;
        for (Purchase* z : zones) s += z->object().activeSelf() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(shown(), "100");
    // The zone offered at the start stays in the list until it is unlocked.
    ASSERT_EQ(park.manager->lockedSlides.size(), 3u);
    park.manager->UnlockSlide(*zones[0]);
    // Unlocking zone 0 drops it and also takes out zone 1, which is now on offer, so the list goes
    // from three to one. The first digit is left out because only the later zones are of interest.
    EXPECT_EQ(shown().substr(1), "10");
    EXPECT_EQ(park.manager->lockedSlides.size(), 1u);
    EXPECT_EQ(park.gm->list<Purchase>().back().get(), zones[1]);
    park.manager->UnlockSlide(*zones[1]);
    EXPECT_EQ(shown().substr(2), "1");
    EXPECT_TRUE(park.manager->lockedSlides.empty());
    const size_t listed = park.gm->list<Purchase>().size();
    // With the list empty there is no next zone to offer, so the registry's list of zones must not
    // grow.
    park.manager->UnlockSlide(*zones[2]);
    EXPECT_EQ(park.gm->list<Purchase>().size(), listed);
}

TEST(SlideManager, NoZoneOfferedWhileASlideIsOpen) {
    Park park(0, 1);
    SceneObject& z = park.s.create("zone");
    // Left active, unlike the zones in the test above, so a hidden zone after the start shows that
    // the manager switched it off.
    Purchase& zone = z.add<Purchase>();
    park.manager->lockedSlides.emplace_back(&zone);
    park.start();
    EXPECT_FALSE(z.activeSelf());
}

TEST(GateController, LeavesStayOpenWhileAnyoneIsInside) {
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& gateObj = s.create("gate");
    GateController& gate = gateObj.add<GateController>();
    gate.leftGate = &s.create("left", &gateObj);
    gate.rightGate = &s.create("right", &gateObj);
    auto visitor = [&](const char* tag) -> Volume& {
        SceneObject& o = s.create("visitor");
        o.tag = tag;
        return o.add<Volume>();
    };
    Volume& a = visitor("Consumer");
    Volume& b = visitor("Consumer");
    Volume& player = visitor("Player");
    s.start();
    auto run = [&](double seconds) { test::run(engine, seconds); };
    // Brings the angle into -180 to 180, so a right leaf read as 270 compares as -90.
    auto yaw = [](const Handle<SceneObject>& leaf) {
        float y = leaf->localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    };
    gate.onEntered(a);
    gate.onEntered(b);
    gate.onEntered(player);  // only customers count
    EXPECT_EQ(gate.enterCount, 2);
    run(0.3);
    EXPECT_NEAR(yaw(gate.leftGate), 90, 0.5f);
    EXPECT_NEAR(yaw(gate.rightGate), -90, 0.5f);
    gate.onLeft(a);
    // One exit against two entries: the leaves stay open until the two counts match.
    EXPECT_EQ(gate.exitCount, 1);
    run(0.5);
    EXPECT_NEAR(yaw(gate.leftGate), 90, 0.5f);
    gate.onLeft(b);
    // The second exit evens the counts at two each, and both start over from zero, so the next
    // visitor is counted afresh.
    EXPECT_EQ(gate.enterCount, 0);
    EXPECT_EQ(gate.exitCount, 0);
    run(0.2);  // half-way closed, the right leaf turning back the short way
    EXPECT_NEAR(yaw(gate.leftGate), 45, 3);
    // Closing the long way round from 270 down to 0 would put the leaf near 135 at this point
    // instead of -45.
    EXPECT_NEAR(yaw(gate.rightGate), -45, 3);
    // Entering while the leaves are still at about 45 must turn them back to fully open from
    // there.
    gate.onEntered(a);  // swings open again
    run(0.5);
    EXPECT_NEAR(yaw(gate.leftGate), 90, 0.5f);
    EXPECT_NEAR(yaw(gate.rightGate), -90, 0.5f);
    gate.onLeft(a);
    run(0.5);
    EXPECT_NEAR(yaw(gate.leftGate), 0, 0.5f);
    EXPECT_NEAR(yaw(gate.rightGate), 0, 0.5f);
}

}  // namespace
}  // namespace fp
