// The character's contacts with tagged zones, through real contacts: the standing-still rule at
// the trash, money pickups, moving between box areas and the pool bump guard.
#include <gtest/gtest.h>

#include "core/ObjectType.h"
#include "money/MoneyMover.h"
#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "player/PlayerPool.h"
#include "customers/SlideController.h"
#include "production/BoxzoneManager.h"
#include "production/Trash.h"
#include "support/frames.h"

namespace fp {
namespace {

// A character at the origin with a trigger for zones and a solid shape for bumps, steered by the
// joystick; zones are added around it.
struct World {
    // Kept first because the scene and object references below are initialised from it in this
    // order.
    Engine engine;
    Scene& s = engine.newScene();
    SceneObject& stick = s.create("joystick");
    SceneObject& body = s.create("Player");
    SceneObject& anchor = s.create("anchor", &body);
    SceneObject& pivot = s.create("pivot", &body);
    SceneObject& copies = s.create("copies");
    SceneObject& boxTemplate = s.createTemplate("box");
    PlayerInventory* inv = nullptr;
    PlayerManager* pm = nullptr;
    MoveController* mc = nullptr;

    // Wires the character but does not start the scene, so a test adds its zones and stored values
    // and then calls s.start() itself.
    World() {
        s.setPhysics(makePhysicsWorld());
        // There is no floor in these scenes, so gravity is switched off to keep bodies at the
        // height they are given.
        s.physics()->setGravity({0, 0, 0});
        stick.add<Joystick>();
        body.tag = "Player";
        inv = &body.add<PlayerInventory>();
        inv->isPlayer = true;
        inv->item = anchor;
        inv->maxItem = 3;
        mc = &body.add<MoveController>();
        Body& rb = body.add<Body>();
        // Kinematic, so contacts are reported without the collision pushing the character away.
        rb.isKinematic = true;
        Volume& trigger = body.add<Volume>();
        trigger.shape = Volume::Shape::Sphere;
        trigger.radius = 0.5f;
        trigger.isTrigger = true;
        // A second, slightly smaller shape that is not a trigger: bumps need a solid contact,
        // while the zones are met by the trigger above.
        Volume& solid = body.add<Volume>();
        solid.shape = Volume::Shape::Sphere;
        solid.radius = 0.4f;
        pm = &body.add<PlayerManager>();
        pm->child = pivot;
        ObjectType& boxKind = boxTemplate.add<ObjectType>();
        boxKind.type = Types::Type::BOX;
        boxKind.objectHeight = 0.3f;
        ObjectPool& pool = copies.add<ObjectPool>();
        // Sized to ten entries so that Pool::Box is a valid index; the other slots stay empty with
        // an amount of 0.
        pool.objects.resize(10);
        pool.amountPool.assign(10, 0);
        pool.objects[Pool::Box] = boxTemplate;
        pool.amountPool[Pool::Box] = 4;
    }
    // The tag decides how the character treats the zone, so it must match the component the test
    // adds to the returned object.
    SceneObject& zone(const char* name, const char* tag, Vec3 at, Vec3 size = {2, 2, 2}) {
        SceneObject& o = s.create(name);
        o.tag = tag;
        o.setPosition(at);
        Volume& v = o.add<Volume>();
        v.size = size;
        v.isTrigger = true;
        return o;
    }
    // Puts the object straight into the list without checking maxItem, which lets a test begin
    // with more than the limit of 3.
    ObjectType& carry(Types::Type t = Types::Type::SINGLERING) {
        SceneObject& o = s.create("carried", &anchor);
        ObjectType& ot = o.add<ObjectType>();
        ot.type = t;
        ot.objectHeight = 0.3f;
        inv->items.put(ot);
        return ot;
    }
    void hold(Vec2 stickAt) {
        engine.input().stickHeld = true;
        engine.input().stick = stickAt;
    }
    // Clears only the held flag; the last stick vector stays in the input state.
    void release() { engine.input().stickHeld = false; }
    void run(double seconds) { test::run(engine, seconds); }
};

TEST(PlayerZones, TrashThrowsOnlyWhileTheJoystickIsReleased) {
    World w;
    w.zone("bin", "Trash", {0, 0, 0}).add<Trash>();
    for (int i = 0; i < 5; ++i) w.carry();
    w.mc->walkSpeed = 0;  // held in place, stick pushed
    w.s.start();
    w.hold({0.5f, 0});
    w.run(1.0);
    EXPECT_EQ(w.inv->items.size(), 5u) << "nothing thrown while the stick is held";
    w.release();
    w.run(0.3);
    EXPECT_EQ(w.inv->items.size(), 4u) << "the first object goes at once";
    // Three more throws fit in, at roughly 0.4, 0.8 and 1.2 s after the first, which leaves one of
    // the five.
    w.run(1.4);
    EXPECT_EQ(w.inv->items.size(), 1u) << "then about one per 0.4 s";
}

TEST(PlayerZones, Money2PickupsAddTheirWorthAndNeverJoinTheStack) {
    // Both settings must give the same result: a Money2 note is never carried, even when notes are
    // stackable.
    for (bool stackable : {false, true}) {
        World w;
        w.pm->isMoneyStackable = stackable;
        SceneObject& note = w.zone("note", "Money2", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        MoneyMover& mover = note.add<MoneyMover>();
        ObjectType& kind = note.add<ObjectType>();
        kind.type = Types::Type::Money;
        mover.type = kind;
        mover.moneyValue = 5;
        w.s.start();
        w.run(0.1);
        EXPECT_EQ(w.inv->GetCoin(), 5) << stackable;
        // The worth goes back to 1 once its 5 has been added to the balance.
        EXPECT_EQ(mover.moneyValue, 1) << stackable;
        EXPECT_FALSE(note.activeSelf()) << stackable;
        EXPECT_TRUE(w.inv->items.empty()) << stackable;
        EXPECT_EQ(w.engine.store().getInt("playerMoney", 0), 5) << stackable;
    }
}

TEST(PlayerZones, BoxesComeFromTheBoxAreaEnteredLast) {
    World w;
    SceneObject& first = w.zone("firstArea", "BoxArea", {0, 0, 0});
    BoxzoneManager& quick = first.add<BoxzoneManager>();
    SceneObject& second = w.zone("secondArea", "BoxArea", {10, 0, 0});
    BoxzoneManager& slow = second.add<BoxzoneManager>();
    w.s.start();
    // The delays are set after the start, because starting an area sets its delay from the saved
    // value or the default.
    quick.gettinObjectDelay = 0.5f;
    slow.gettinObjectDelay = 3.0f;
    // Just past the first area's 0.5 s and too short for a second box.
    w.run(0.6);
    ASSERT_EQ(w.inv->items.size(), 1u) << "a box from the first area";
    w.body.setPosition(second.position());
    // The timer restarted with the box at about 0.5 s, so it now stands near 2.1 s. That is short
    // of the second area's 3 s, but would have been enough for several boxes at the first area's
    // 0.5 s.
    w.run(2.0);
    EXPECT_EQ(w.inv->items.size(), 1u) << "the second area's delay applies there";
    // Takes the timer to about 3.3 s, past the delay of 3 s.
    w.run(1.2);
    EXPECT_EQ(w.inv->items.size(), 2u);
}

TEST(PlayerZones, ABoxIsTakenUnderTheCarryingCondition) {
    struct Case {
        bool stackable;
        int carried;
        bool takes;
    };
    // With stackable notes seven carried objects still leave room and eight do not; without them
    // seven are already too many.
    for (const Case c : {Case{true, 7, true}, Case{true, 8, false}, Case{false, 7, false}}) {
        World w;
        BoxzoneManager& area = w.zone("area", "BoxArea", {0, 0, 0}).add<BoxzoneManager>();
        w.pm->isMoneyStackable = c.stackable;
        w.engine.store().setInt("playerMoney", 5);
        w.engine.store().setString("Player", "0_3");
        w.s.start();
        area.gettinObjectDelay = 0.1f;
        for (int i = 0; i < c.carried; ++i) w.carry();
        // Already past the 0.1 s delay, so the carrying condition alone decides whether a box
        // comes.
        w.inv->boxPickupTimer = 1;
        // Three frames are enough for the contact but shorter than the delay, so at most one box
        // can arrive.
        w.run(0.05);
        EXPECT_EQ(static_cast<int>(w.inv->items.size()) > c.carried, c.takes)
            << c.carried << " carried, stackable " << c.stackable;
    }
}

TEST(PlayerZones, ASecondPoolBumpWithinASecondDoesNothing) {
    World w;
    SceneObject& poolObject = w.s.create("pool");
    PlayerPool& pool = poolObject.add<PlayerPool>();
    // The path is only 1 unit long, about 0.1 s of sliding after the 0.2 s lead-in, so the ride is
    // over well before the guard time runs out.
    for (Vec3 p : {Vec3{0, 0, -0.5f}, Vec3{0, 0, -1}}) {
        SceneObject& point = w.s.create("point", &poolObject);
        point.setPosition(p);
        pool.slidePos.emplace_back(point);
    }
    SceneObject& bumper = w.s.create("bumper", &poolObject);
    bumper.tag = "PlayerPool";
    bumper.setPosition({5, 0, 0});
    Volume& solid = bumper.add<Volume>();
    solid.shape = Volume::Shape::Sphere;
    solid.radius = 0.5f;
    Body& rb = bumper.add<Body>();
    rb.useGravity = false;
    rb.mass = 1000;
    w.s.start();
    // The stick stays pushed (the character held in place), so only bumps start rides: standing
    // still in the pool's volume would start one too.
    w.mc->walkSpeed = 0;
    w.hold({0, 1});
    Joystick& stick = *w.stick.get<Joystick>();
    // Moves the two apart for a few frames so that the old contact ends, then places the bumper
    // 0.6 away. The radii 0.4 and 0.5 overlap at that distance, so a new contact begins. The
    // character is put back at the origin because a ride leaves it at the last waypoint.
    auto bump = [&] {
        w.body.setPosition({0, 0, 0});
        bumper.setPosition({5, 0, 0});
        // Drops any speed left from the previous contact, so the bumper stays where it is put.
        rb.setVelocity({});
        w.run(0.05);
        bumper.setPosition(w.body.position() + Vec3{0.6f, 0, 0});
        w.run(0.05);
    };
    bump();
    ASSERT_TRUE(pool.riding()) << "the first bump starts a ride";
    w.run(0.6);
    ASSERT_FALSE(pool.riding()) << "a short ride is over";
    ASSERT_TRUE(stick.enabled());
    bump();  // about 0.7 s after the first
    EXPECT_FALSE(pool.riding());
    // An ignored bump must not take control away either: the joystick stays enabled and gameEnded
    // stays false.
    EXPECT_TRUE(stick.enabled());
    EXPECT_FALSE(w.mc->gameEnded);
    // The third bump comes about 1.3 s after the first but only 0.6 s after the ignored one, so it
    // also shows that an ignored bump does not restart the guard time.
    w.run(0.5);
    bump();  // well over a second later
    EXPECT_TRUE(pool.riding());
}

TEST(PlayerZones, ABumpedNoteIsCarriedOnlyWhenNotesAreStackable) {
    for (bool stackable : {false, true}) {
        World w;
        w.pm->isMoneyStackable = stackable;
        SceneObject& note = w.s.create("note");
        note.tag = "Money";
        // Starts out of reach, so that the contact begins only when the note is moved.
        note.setPosition({3, 0, 0});
        Volume& v = note.add<Volume>();
        v.shape = Volume::Shape::Sphere;
        v.radius = 0.2f;
        Body& rb = note.add<Body>();
        rb.useGravity = false;
        ObjectType& kind = note.add<ObjectType>();
        kind.type = Types::Type::Money;
        MoneyMover& mover = note.add<MoneyMover>();
        mover.type = kind;
        mover.moneyValue = 7;
        w.s.start();
        w.run(0.05);
        // At 0.3 the note's radius of 0.2 overlaps the character's solid radius of 0.4.
        note.setPosition({0.3f, 0, 0});
        w.run(0.05);
        // The worth is added in both cases; the setting decides only whether the note is then
        // carried or switched off.
        EXPECT_EQ(w.inv->GetCoin(), 7) << stackable;
        EXPECT_EQ(mover.moneyValue, 1) << stackable;
        if (stackable) {
            ASSERT_EQ(w.inv->items.size(), 1u);
            // The note itself joins the stack, not a copy.
            EXPECT_EQ(w.inv->items[0].get(), &kind);
            EXPECT_EQ(note.parent(), &w.anchor);
            EXPECT_EQ(note.layer, 10);
            EXPECT_TRUE(note.activeSelf());
        } else {
            EXPECT_TRUE(w.inv->items.empty());
            EXPECT_FALSE(note.activeSelf());
        }
    }
}

TEST(PlayerZones, ASlideIsFoundTwoLevelsAboveItsRingInput) {
    World w;
    SceneObject& slideObject = w.s.create("Slide1");
    SlideController& slide = slideObject.add<SlideController>();
    // The tagged volume is a grandchild of the slide, so the slide has to be found through the
    // parent's parent.
    SceneObject& area = w.s.create("inputArea", &slideObject);
    SceneObject& input = w.s.create("input", &area);
    input.tag = "InputFloatRing";
    Volume& v = input.add<Volume>();
    v.isTrigger = true;
    v.size = {2, 2, 2};
    SceneObject& task = w.s.create("task", &slideObject);
    task.tag = "Task";
    Volume& t = task.add<Volume>();
    t.isTrigger = true;
    // Both volumes are at the origin, where the character already stands, so contacts come without
    // moving it.
    t.size = {2, 2, 2};
    w.s.start();
    slide.isFull = true;  // an offer with no group holding the slide clears it
    w.run(0.05);
    EXPECT_FALSE(slide.isFull) << "the stay reached the slide";
}

}  // namespace
}  // namespace fp
