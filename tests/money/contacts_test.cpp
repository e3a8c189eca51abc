// Money through real contacts: the register's stack collected by touch, the serving zone, and
// thrown notes attracted by the player.
#include <gtest/gtest.h>

#include "money_world.h"
#include "platform/physics.h"
#include "player/PlayerManager.h"

namespace fp::test {
namespace {

// Each call adds a further volume and leaves existing ones alone, so an object can have both a
// trigger and a solid volume. A box takes its extent from the size, a sphere from the radius.
Volume& trigger(SceneObject& o, Volume::Shape shape, Vec3 size, float radius = 0.5f) {
    Volume& v = o.add<Volume>();
    v.isTrigger = true;
    v.shape = shape;
    v.size = size;
    v.radius = radius;
    return v;
}

// Adds volumes and bodies to the plain money world so that contacts, not direct calls, drive the
// money. The templates are changed in the constructor, before start(), so the pooled notes carry
// the same volumes.
struct TouchWorld : MoneyWorld {
    SceneObject* servingZone = nullptr;
    TouchWorld(int thrown = 5, int stacked = 12) : MoneyWorld(thrown, stacked) {
        trigger(*pool->objects[Pool::RegisterNote], Volume::Shape::Box, {0.3f, 0.1f, 0.3f});
        SceneObject& thrownNote = *pool->objects[Pool::ThrownNote];
        // A thrown note has two volumes: this sphere of radius 3 notices the player, and the small
        // solid box below lets the note rest on the ground.
        trigger(thrownNote, Volume::Shape::Sphere, {}, 3);
        Volume& solid = thrownNote.add<Volume>();
        solid.size = {0.3f, 0.1f, 0.3f};
        thrownNote.add<Body>();
        thrownNote.get<MoneyMover>()->speed = 15;

        playerObj->add<PlayerManager>();
        Volume& body = playerObj->add<Volume>();
        body.shape = Volume::Shape::Capsule;
        body.isTrigger = true;
        body.radius = 0.5f;
        reg->object().tag = "CashRegister";
        trigger(reg->object(), Volume::Shape::Box, {2, 2, 2});
        servingZone = &scene.create("servingZone");
        servingZone->setPosition({4, 0, 8});
        trigger(*servingZone, Volume::Shape::Box, {2, 2, 2});
        servingZone->add<CashierColliderArea>().mainCash = reg;
        reg->playerArea = servingZone;
        SceneObject& ground = scene.create("ground");
        ground.setPosition({0, -0.5f, 0});
        // The slab is 1 high and centred at y = -0.5, which puts its top at y = 0.
        ground.add<Volume>().size = {100, 1, 100};
    }
};

// Twelve payments against a limit of 10 leave 10 notes, so two coins are merged into notes already
// there. The player must still receive all 12.
TEST(MoneyContacts, OneStepOnTheRegisterEmptiesTheStackAndEveryCoinArrives) {
    TouchWorld w;
    w.reg->maxVisibleMoney = 10;
    w.start();
    for (int i = 0; i < 12; ++i) w.payNote();
    ASSERT_EQ(w.reg->moneys.size(), 10u);
    w.seconds(0.2);

    // One physics step inside the register's volume, then back out.
    Vec3 away = w.playerObj->position();
    w.playerObj->setPosition(w.reg->object().position());
    // Stops at the first frame in which a note leaves the stack, or after 5 frames, so the player
    // is gone before a second take-out could start.
    uint64_t frame = w.scene.frame();
    while (w.reg->moneys.size() == 10 && w.scene.frame() < frame + 5) w.frames(1);
    w.playerObj->setPosition(away);
    EXPECT_EQ(w.reg->moneys.size(), 9u) << "a single stay starts one take-out";
    // At one note every 0.1 s, half a second takes five: 9 becomes 4. The next half second clears
    // the rest.
    w.seconds(0.5);
    EXPECT_EQ(w.reg->moneys.size(), 4u) << "then one note every 0.1 s";
    w.seconds(0.5);
    EXPECT_TRUE(w.reg->moneys.empty());
    // Leaves time for the last notes to reach the player, since coins are counted on arrival.
    w.seconds(2);
    EXPECT_EQ(w.inv->GetCoin(), 12) << "the merged notes carry their worth";
    EXPECT_EQ(w.activeNotes(Pool::RegisterNote), 0);
}

// The zone covers z from 7 to 9 and the register's volume z from 3 to 5, so standing in the middle
// of the zone does not also mean standing on the register.
TEST(MoneyContacts, ServingZoneFollowsThePlayer) {
    TouchWorld w;
    w.start();
    w.playerObj->setPosition(w.servingZone->position());
    w.frames(3);
    EXPECT_TRUE(w.reg->isPlayerNearby);
    EXPECT_TRUE(w.reg->CanTakeMoney());
    w.playerObj->setPosition({-20, 0, -20});
    w.frames(3);
    EXPECT_FALSE(w.reg->isPlayerNearby);
}

// The burst is about 19 units from the player, far outside the sphere of radius 3, so the note
// first lands without a target.
TEST(MoneyContacts, ThrownNotesFlyUpFallAndHomeOnThePlayerOnceAttracted) {
    TouchWorld w(5, 0);
    SceneObject& burstObj = w.scene.create("burst");
    burstObj.setPosition({10, 0, 10});
    Money& burst = burstObj.add<Money>();
    burst.money = 1;
    w.start();
    ASSERT_EQ(burst.moneys.size(), 1u);
    SceneObject& note = *burst.moneys[0];
    MoneyMover& m = *note.get<MoneyMover>();
    EXPECT_EQ(note.layer, MoneyMover::kThrownLayer);
    float startY = note.position().y;
    w.frames(6);
    EXPECT_GT(note.position().y, startY) << "thrown upward";
    w.seconds(3);
    EXPECT_LT(note.position().y, 1.0f) << "lies on the ground";
    EXPECT_FALSE(m.hasTarget);

    // The player comes near: the note homes, and keeps homing after the player walks on.
    w.playerObj->setPosition(note.position() + Vec3{2, 0, 0});
    // At 2 units the player is inside the sphere, but the contact is only noticed when physics
    // runs, hence the frames.
    w.frames(3);
    EXPECT_TRUE(m.hasTarget);
    EXPECT_FALSE(m.sphereColl->enabled());
    // The sphere is off by now, so walking away must not clear the target.
    w.playerObj->setPosition({-10, 0, -10});
    w.frames(2);
    EXPECT_TRUE(m.hasTarget);
    EXPECT_EQ(m.playerTransform.get(), w.playerObj);
}

}  // namespace
}  // namespace fp::test
