// The VIP float pump: the character pumps a float by hand, then the pump recharges.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "production/VipFloatProducer.h"
#include "production/world.h"

namespace fp::test {
namespace {

// Places the VIP pump at x = 10 in the level that World builds. The World constructor runs first,
// so the player, its inventory and its PlayerManager already exist here; every reference is wired
// before start() begins the scene.
struct VipWorld : World {
    VipFloatProducer* vip;
    PlayerManager* pm;
    Animator* anim;
    Joystick* stick;
    SceneObject* display;
    SceneObject* pivot;

    VipWorld() {
        stick = &scene.create("joystick").add<Joystick>();
        anim = &playerObj->add<Animator>();
        MoveController& mc = playerObj->add<MoveController>();
        mc.animator = anim;
        pivot = &scene.create("pivot", playerObj);
        pm = playerObj->get<PlayerManager>();
        pm->child = pivot;

        SceneObject& pumpObj = scene.create("vipPump");
        pumpObj.setPosition({10, 0, 0});
        vip = &pumpObj.add<VipFloatProducer>();
        vip->pumpWaitPos = scene.create("wait", &pumpObj);
        vip->pumpWaitPos->setLocalPosition({0, 0, -2});
        vip->pumpPos = scene.create("pumpPos", &pumpObj);
        vip->pumpHandle = scene.create("handle", &pumpObj);
        display = &scene.create("display", &pumpObj);
        vip->inputObject = display;
        vip->spawnPos = scene.create("spawn", &pumpObj);
        vip->particleEffect = scene.create("fx", &pumpObj).add<Effect>();
        vip->particleEffect->playOnEnable = false;
        vip->outputObject = makeTemplate("unicorn", Types::Type::UNICORN, 0.6f).get<ObjectType>();
        start();
        // The waiting point is the pump's (10, 0, 0) plus its local (0, 0, -2), so its z is -2,
        // and -2 - (-7) gives the distance to walk.
        playerObj->setPosition({10, 0, -7});  // 5 units from the waiting point
    }
    // Makes the call directly instead of through a contact, so a test decides the exact moment it
    // arrives.
    void pump() { vip->StartPumping(*pm, *inv, *pivot); }
};

TEST(VipPump, PumpsAFloatOntoEvenAFullStackAndRecharges) {
    VipWorld w;
    for (int i = 0; i < 3; ++i) w.give(*w.ringTemplate);
    double start = w.scene.time();
    w.pump();
    EXPECT_FALSE(w.vip->isActive);
    EXPECT_FALSE(w.stick->enabled()) << "the game takes control of the character";
    EXPECT_FLOAT_EQ(w.anim->getFloat("Speed"), 50);

    // until() returns the scene time on success and on timeout alike, so the stack size has to be
    // asserted before the time is used.
    double given = w.until([&] { return w.inv->items.size() == 4; }, 10);
    ASSERT_EQ(w.inv->items.size(), 4u) << "given whatever the limit";
    EXPECT_EQ(w.inv->items.back()->type, Types::Type::UNICORN);
    EXPECT_EQ(w.inv->items.back()->object().parent(), w.inv->item.get());
    // 0.25 + walk 1 s + 0.2 + 0.2 + 0.2 + 3 x 0.55 + 0.5 before the float joins the stack.
    EXPECT_NEAR(given - start, 4.0, 0.12);
    EXPECT_NEAR(distance(w.playerObj->position(), w.vip->pumpWaitPos->position()), 0, 1e-3);
    EXPECT_FALSE(w.display->activeSelf());
    EXPECT_EQ(w.anim->triggerCount("StartPumping"), 1);

    w.seconds(0.15);
    EXPECT_TRUE(w.stick->enabled());
    EXPECT_EQ(w.anim->triggerCount("FinishedPumping"), 1);

    // Recharging: staying still in the area gives nothing.
    w.stay->fn = [&] { w.pump(); };
    // Counted from the gift this is 0.15 + 4.5 = 4.65 s, still inside the recharge; the 0.5 s
    // below brings it to 5.15 s, past its end.
    w.seconds(4.5);
    EXPECT_EQ(w.inv->items.size(), 4u);
    EXPECT_FALSE(w.vip->isActive);
    // Stops the calls before the recharge ends. Left in place, the next physics step would start a
    // new cycle and isActive would be false again at the check below.
    w.stay->fn = nullptr;
    w.seconds(0.5);
    EXPECT_TRUE(w.vip->isActive);
    EXPECT_TRUE(w.display->activeSelf());
    EXPECT_TRUE(w.vip->particleEffect->isPlaying());
    w.pump();
    EXPECT_FALSE(w.vip->isActive) << "the next stay starts a new cycle";
}

}  // namespace
}  // namespace fp::test
