// The tutorials' step tables against small scenes built in code.
#include <gtest/gtest.h>

#include <functional>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "customers/ConsumerGroup.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "guidance/Tutorials.h"
#include "guidance/Tutorial.h"
#include "platform/engine.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/Producer.h"
#include "production/BoxzoneManager.h"
#include "purchases/BoxesAreaUpgrade.h"
#include "purchases/BuyLevel.h"
#include "purchases/CheckBuying.h"
#include "purchases/ProducerUpgrade.h"
#include "purchases/Purchase.h"
#include "events/CustomEventManager.h"

namespace fp {
namespace {

// A level with the pieces every tutorial reads: the registry, the player, an arrow over a
// list of points, a title on a panel, and a purchase zone the checker can close.
class Level {
public:
    // Builds the scene but does not start it. A test then stores a saved step, adds its tutorial
    // and any extra objects, and calls start(); from there it changes coins, stack or tasks by
    // hand and runs frames to let the tutorial react. `points` must cover the highest index into
    // pos that the test uses.
    explicit Level(int points) {
        auto& reg = scene.create("GameManager");
        reg.add<GameManager>();
        spawner = &reg.add<ConsumerManager>();
        checker = &reg.add<CheckBuying>();
        reg.add<CustomEventManager>();
        auto& p = scene.create("Player");
        p.tag = "Player";
        anchor = &scene.create("Anchor", &p);
        inventory = &p.add<PlayerInventory>();
        inventory->isPlayer = true;
        inventory->item = anchor;
        player = &p.add<PlayerManager>();
        player->inventory = inventory;
        arrow = &scene.create("Arrow");
        scene.create("Base", arrow);
        auto& panel = scene.create("Panel");
        title = &scene.create("Title", &panel).add<Label>();
        for (int i = 0; i < points; ++i) {
            auto& pt = scene.create("pos" + std::to_string(i));
            // Point i lies at x = 10 * i, so the arrow's x alone tells which point it is on:
            // pos[6] is at 60, pos[7] at 70.
            pt.setPosition({static_cast<float>(10 * i), 0, 0});
            pos.push_back(&pt);
        }
        auto& zoneObj = scene.create("Zone");
        zone = &zoneObj.add<Purchase>();
        zone->price = 100;
    }
    // Adds a tutorial of type T wired to the level's arrow, title and points. References that
    // belong to one tutorial, such as its slide, door or producer, are left for the test to set on
    // the result before start().
    template <class T>
    T& tutorial() {
        auto& o = scene.create("Tutorial");
        T& t = o.add<T>();
        t.arrow = arrow;
        t.titleText = title;
        for (auto* pt : pos) t.pos.push_back(pt);
        return t;
    }
    void start() { scene.start(); }
    // Advances the engine n frames of a sixtieth of a second, so 120 frames are 2 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60.0);
    }
    // A carried object of a kind on the player's stack.
    void carry(Types::Type kind) {
        auto& o = scene.create("Item", anchor);
        auto& t = o.add<ObjectType>();
        t.type = kind;
        // The inventory's list is filled directly, without a pickup, so the object counts as
        // carried from the next frame on.
        inventory->items.put(&t);
    }
    // Names of the custom events sent so far, in a vector of its own, so a caller may filter it
    // without touching the record. The cast relies on the default-built engine having a
    // MemoryAnalytics.
    std::vector<std::string> events() { return static_cast<MemoryAnalytics&>(engine.analytics()).customNames(); }
    // A slide held by a group (not running: only its place in the scene counts) that wants
    // `tasks`; the group's first child stands for its first member.
    SlideController& heldSlide(const TaskList& tasks) {
        auto& o = scene.create("Slide");
        o.add<Mission>();
        SlideController& slide = o.add<SlideController>();
        auto& g = scene.create("Group");
        g.setActive(false);
        g.add<Mission>();
        slide.group = &g.add<ConsumerGroup>();
        // The x of 30 matters to the VIP test, which walks the player up to this member.
        scene.create("Member", &g).setPosition({30, 0, 0});
        slide.mission = o.get<Mission>();
        // Tests play a delivery by lowering a task's total here; 0 means that nothing more of that
        // kind is wanted.
        slide.mission->tasks = tasks;
        return slide;
    }

    // Has to precede scene, whose initialiser uses it; the constructor body then finds both ready.
    // The pointers below refer to objects created in that scene, so they are good only as long as
    // this engine lives.
    Engine engine;
    Scene& scene = engine.newScene("level");
    ConsumerManager* spawner;
    CheckBuying* checker;
    PlayerInventory* inventory;
    PlayerManager* player;
    SceneObject* anchor;
    SceneObject* arrow;
    Label* title;
    std::vector<SceneObject*> pos;
    Purchase* zone;
};

TEST(FirstTutorial, FreshStartZeroesMoneyClosesZonesAndPointsAtTheMoney) {
    Level l(12);
    // Money left over from earlier play, which a start with no saved step must throw away.
    l.engine.store().setInt("playerMoney", 430);
    auto& t = l.tutorial<Tutorial>();
    l.start();
    l.frames(1);
    EXPECT_EQ(l.inventory->GetCoin(), 0);
    EXPECT_FALSE(l.zone->object().activeSelf());
    // Titles are compared whole, with their leading and trailing spaces.
    EXPECT_EQ(l.title->text, "捡钱       ");
    EXPECT_NEAR(l.arrow->position().x, l.pos[0]->position().x, 1e-4);
    EXPECT_EQ(t.state, Tutorial::State::MONEY);
    EXPECT_TRUE(l.checker->dontCheck);
    EXPECT_FALSE(l.spawner->enabled());
}

TEST(FirstTutorial, MoneyStepAdvancesOnceAtSeventyFive) {
    Level l(12);
    auto& t = l.tutorial<Tutorial>();
    l.start();
    l.frames(1);
    // Set after the first frame, because a fresh start zeroes the coins and would wipe an amount
    // given earlier.
    l.inventory->SetCoin(74);
    l.frames(1);
    EXPECT_EQ(t.state, Tutorial::State::MONEY);
    l.inventory->SetCoin(75);
    // One frame would be enough to advance; the extra ones would show up a second report of the
    // same step in the count below.
    l.frames(3);
    EXPECT_EQ(t.state, Tutorial::State::BUYSLIDE);
    EXPECT_EQ(l.engine.store().getInt("Tutorial", -1), 1);
    EXPECT_EQ(l.engine.store().getInt("willMoneySpawn", 0), 1);
    EXPECT_EQ(l.title->text, "解锁滑梯");
    auto ev = l.events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "level1-CollectedStartMoney"), 1);
}

TEST(FirstTutorial, RestartsResumeAsSaved) {
    struct Case {
        int saved;
        Tutorial::State state;
        int stored;
        bool spawner;
    };
    // Saved steps 4 and 6 both fall back to collecting boxes and are stored again as 3, while 8
    // and 2 resume where they were. The spawner runs from step 3 on in these rows but is off at 2.
    for (Case c : {Case{6, Tutorial::State::DEFRING, 3, true}, Case{4, Tutorial::State::DEFRING, 3, true},
                   Case{8, Tutorial::State::WAITBIGGROUP, 8, true}, Case{2, Tutorial::State::BUYPUMP, 2, false}}) {
        Level l(12);
        l.engine.store().setInt("Tutorial", c.saved);
        auto& t = l.tutorial<Tutorial>();
        l.start();
        // Checked straight after start(), with no frame run, so the restored step, the rewritten
        // save and the spawner's state must all be settled by then.
        EXPECT_EQ(t.state, c.state) << c.saved;
        EXPECT_EQ(l.engine.store().getInt("Tutorial", -1), c.stored) << c.saved;
        EXPECT_EQ(l.spawner->enabled(), c.spawner) << c.saved;
        if (c.saved == 8) {
            EXPECT_EQ(l.spawner->consumerSpawnCount, 1);
        }
    }
}

// Waiting for the bigger group: nothing shows until the player starts to deliver, then the
// title counts the rings still wanted; the last one moves on to the next step.
TEST(FirstTutorial, BigGroupStepCountsTheRingsDown) {
    Level l(12);
    l.engine.store().setInt("Tutorial", 8);
    auto& door = l.scene.create("Door");
    // The door starts hidden, so finding it active later shows that resuming at step 8 has opened
    // it.
    door.setActive(false);
    auto& t = l.tutorial<Tutorial>();
    t.buyLevel = &door.add<BuyLevel>();
    SlideController& slide = l.heldSlide(TaskList{{Types::Type::SINGLERING, 3, 0}});
    t.slide = &slide;
    l.start();
    l.frames(2);
    EXPECT_EQ(t.state, Tutorial::State::WAITBIGGROUP);
    EXPECT_FALSE(l.arrow->activeSelf()) << "hidden until the first ring is delivered";
    EXPECT_TRUE(door.activeSelf());
    for (int remaining : {2, 1}) {
        // The group wanted 3, so a total of 2 is the first ring delivered. That brings out the
        // arrow and the panel, and the title carries the number left: 2, then 1.
        slide.mission->tasks[0].total = remaining;
        l.frames(1);
        EXPECT_EQ(l.title->text, " 提供 " + std::to_string(remaining) + "个游泳圈");
        EXPECT_TRUE(l.arrow->activeSelf());
        EXPECT_TRUE(l.title->object().parent()->activeSelf());
        EXPECT_NEAR(l.arrow->position().x, l.pos[6]->position().x, 1e-4);
        EXPECT_EQ(t.state, Tutorial::State::WAITBIGGROUP);
    }
    // The last ring ends the step within one frame. It is stored as 12 and the arrow goes, since
    // the next step is again one of waiting.
    slide.mission->tasks[0].total = 0;
    l.frames(1);
    EXPECT_EQ(t.state, Tutorial::State::WAITSLIDE);
    EXPECT_EQ(l.engine.store().getInt("Tutorial", -1), 12);
    EXPECT_FALSE(l.arrow->activeSelf());
    auto ev = l.events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "level1-DeliveredFloatToBigGroup"), 1);
}

// The ring steps in their order, each with its title, its arrow and its report: collect boxes,
// put them on the pump, pick up the rings, hand them to the slide, collect the pay.
TEST(FirstTutorial, TheRingStepsComeInTheirOrder) {
    Level l(12);
    // Resumes at the first of the ring steps, so the money, slide and pump purchases need not be
    // played.
    l.engine.store().setInt("Tutorial", 3);
    auto& t = l.tutorial<Tutorial>();
    SlideController& slide = l.heldSlide(TaskList{{Types::Type::SINGLERING, 1, 0}});
    t.slide = &slide;
    l.start();
    // Each row's act is what should end the step before it; state, title, arrow point and event
    // describe the step it leads to. A null title or event and an arrowAt of -1 are not checked.
    // The rows depend on their order, since each act builds on the stack and coins left by the one
    // before.
    const struct {
        const char* what;
        std::function<void()> act;
        Tutorial::State state;
        const char* title;
        int arrowAt;
        const char* event;
    } steps[] = {
        {"at the start", [] {}, Tutorial::State::DEFRING, "收集泳圈 ", 3, nullptr},
        {"a box carried", [&] { l.carry(Types::Type::BOX); }, Tutorial::State::RING, " 盒子放到这  ", 4, "level1-CollectedBoxes"},
        {"the stack emptied", [&] { l.inventory->items.clear(); }, Tutorial::State::COLLECTRING, "捡泳圈     ", 5,
         "level1-PuttedBoxesOnPump"},
        {"a ring carried", [&] { l.carry(Types::Type::SINGLERING); }, Tutorial::State::SLIDE, " 提供泳圈 ", 6,
         "level1-PickedUpFloats"},
        {"the slide served", [&] { slide.mission->tasks[0].total = 0; }, Tutorial::State::COLLECTMONEY, "去收集钱 ", 7,
         "level1-FloatsDeliveredToSlide"},
        {"paid", [&] { l.inventory->SetCoin(l.inventory->GetCoin() + 10); }, Tutorial::State::WAITBIGGROUP, nullptr, -1,
         "level1-PickupRewardedMoney"},
    };
    std::vector<std::string> reported;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Leaves the tutorial time to see the change and move on, but a step that ran ahead by
        // itself would already fail the state check.
        l.frames(2);
        ASSERT_EQ(t.state, step.state);
        if (step.title) {
            EXPECT_EQ(l.title->text, step.title);
        }
        if (step.arrowAt >= 0) {
            // The arrow travels to its point instead of jumping there, hence the 2 s. Nothing else
            // changes meanwhile, so the step must hold through the wait.
            l.frames(120);  // the arrow has reached its point
            EXPECT_NEAR(l.arrow->position().x, l.pos[static_cast<size_t>(step.arrowAt)]->position().x, 1e-3);
        }
        if (step.event) reported.push_back(step.event);
        auto ev = l.events();
        // Leaves out the level1-TutorialStep reports and names without the level1- prefix. What
        // remains must equal the whole list so far, so a missing, repeated or misplaced report
        // fails at the row where it happens.
        std::erase_if(ev, [](const std::string& e) { return e.find("level1-") != 0 || e == "level1-TutorialStep"; });
        EXPECT_EQ(ev, reported);
    }
}

// The first level sells its pump and box-area upgrades for one price of 50 each: each zone,
// shown by its step, asks 50 and is at its top after one purchase.
TEST(FirstTutorial, PumpAndBoxUpgradesCostFiftyOnce) {
    Level l(12);
    l.engine.store().setInt("Tutorial", 10);
    auto& t = l.tutorial<Tutorial>();
    auto& pumpObj = l.scene.create("Pump");
    Producer& pump = pumpObj.add<Producer>();
    // The pump allows 9 levels and the boxes 4, so a zone that is finished after one purchase owes
    // that to the tutorial's limit and not to these.
    pump.maxLevel = 9;
    BoxzoneManager& boxes = l.scene.create("Boxes").add<BoxzoneManager>();
    boxes.maxLevel = 4;
    // Makes an upgrade zone that starts hidden, so that only its own step can bring it into view.
    auto upgradeZone = [&](const char* name) -> Purchase& {
        auto& o = l.scene.create(name);
        Purchase& z = o.add<Purchase>();
        z.isUpgrade = true;
        o.setActive(false);
        return z;
    };
    Purchase& pumpZone = upgradeZone("PumpUpgrade");
    ProducerUpgrade& pumpUp = pumpZone.object().add<ProducerUpgrade>();
    pumpUp.producer = &pump;
    Purchase& boxZone = upgradeZone("BoxUpgrade");
    BoxesAreaUpgrade& boxUp = boxZone.object().add<BoxesAreaUpgrade>();
    boxUp.boxManager = &boxes;
    t.prodUpgrade = &pumpUp;
    t.boxUpgrade = &boxUp;
    t.producer = &pump;
    t.boxzoneManager = &boxes;
    l.start();
    l.frames(1);
    EXPECT_EQ(pumpUp.cost, "50");
    // The box-area text has a leading space that the pump's does not; the comparison is exact.
    EXPECT_EQ(boxUp.cost, " 50");
    // `shown` is the state once the player has the 50 coins, `after` the state once the upgrade is
    // bought. The zone and action are held by reference, so the checks read the live objects.
    const struct {
        const char* what;
        Purchase& zone;
        IAction& action;
        Tutorial::State shown, after;
        const char* title;
    } steps[] = {{"pump upgrade", pumpZone, pumpUp, Tutorial::State::PUMPUPGRADE, Tutorial::State::WAITBOXAREA, " 加充气速度 "},
                 {"box-area upgrade", boxZone, boxUp, Tutorial::State::BOXAREAUPGRADE, Tutorial::State::WAITFINAL, "加提供速度"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // For the second row this also shows that buying the pump upgrade has not opened the box
        // zone early.
        EXPECT_FALSE(step.zone.object().activeSelf());
        l.inventory->SetCoin(50);
        l.frames(2);
        EXPECT_EQ(t.state, step.shown);
        EXPECT_EQ(l.title->text, step.title);
        ASSERT_TRUE(step.zone.object().activeSelf());
        EXPECT_EQ(step.zone.price, 50);
        // Applies the purchase directly, so no coins are taken for it.
        step.action.Result();
        EXPECT_TRUE(step.zone.isFinish) << "one rung only";
        // The 50 coins are still in hand and would satisfy the next waiting step at once, so they
        // are removed before the state is checked.
        l.inventory->SetCoin(0);
        l.frames(2);
        EXPECT_EQ(t.state, step.after);
    }
    EXPECT_EQ(pump.level, 1);
    EXPECT_FLOAT_EQ(boxes.gettinObjectDelay, 1.0f) << "the second rung of the supply delays";
}

TEST(FirstTutorial, WaitFinalNeedsTwoHundredFifty) {
    Level l(12);
    // Step 16 resumes in WAITFINAL, where the arrow stays hidden until the coins reach the limit.
    l.engine.store().setInt("Tutorial", 16);
    l.engine.store().setInt("playerMoney", 249);
    auto& t = l.tutorial<Tutorial>();
    l.start();
    l.inventory->SetCoin(249);
    l.frames(2);
    EXPECT_EQ(t.state, Tutorial::State::WAITFINAL);
    EXPECT_FALSE(l.arrow->activeSelf());
    // The limit is inclusive: 249 waits, 250 moves on within one frame.
    l.inventory->SetCoin(250);
    l.frames(1);
    EXPECT_EQ(t.state, Tutorial::State::FINAL);
    EXPECT_EQ(l.title->text, "你可以解锁下一关     ");
    EXPECT_TRUE(l.arrow->activeSelf());
}

TEST(SecondTutorial, UpgradeStepNeedsMoreThanAHundredAndTwoSlides) {
    Level l(9);
    l.engine.store().setInt("Level2", 5);
    auto& pumpObj = l.scene.create("Pump");
    auto& pump = pumpObj.add<Producer>();
    auto& t = l.tutorial<Level2Tut>();
    t.producer = &pump;
    std::vector<SlideController*> slides;
    for (int i = 0; i < 2; ++i) {
        auto& o = l.scene.create("Slide" + std::to_string(i));
        slides.push_back(&o.add<SlideController>());
    }
    l.start();
    // Assigned after start(), so the list holds exactly this one slide whatever starting the scene
    // put into it.
    l.scene.single<GameManager>()->list<SlideController>() = {slides[0]};
    // More than enough coins, so the missing second slide is the only thing that can hold the step
    // back.
    l.inventory->SetCoin(150);
    l.frames(2);
    EXPECT_EQ(t.state, Level2Tut::State::WAITUPGRADEPLAYER);  // one slide only
    l.scene.single<GameManager>()->list<SlideController>().push_back(slides[1]);
    // Now both slides are there and the coins are the limiting part. The limit is exclusive,
    // unlike that of the money steps: 100 waits and 101 passes.
    l.inventory->SetCoin(100);
    l.frames(2);
    EXPECT_EQ(t.state, Level2Tut::State::WAITUPGRADEPLAYER);  // exactly 100 is not enough
    l.inventory->SetCoin(101);
    l.frames(1);
    EXPECT_EQ(t.state, Level2Tut::State::UPGRADEPLAYER);
    EXPECT_EQ(l.title->text, "升级你的能力   ");
    EXPECT_EQ(l.engine.store().getInt("Level2", -1), 6);
}

// The second level's pool barrier: up until the player has ridden the pool slide, gone after.
TEST(SecondTutorial, RestartsKeepThePoolBarrierAsTheStepWants) {
    // The change lies between saved steps 3 and 4: up to 3 the barrier stands and the door is
    // hidden, from 4 on it is the other way round.
    const struct {
        int saved;
        bool barrier;  // also: the final door shown from the start when gone
    } cases[] = {{0, true}, {2, true}, {3, true}, {4, false}, {5, false}, {13, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved step " << c.saved);
        Level l(9);
        l.engine.store().setInt("Level2", c.saved);
        auto& barrierObj = l.scene.create("PoolBarrier");
        Volume& barrier = barrierObj.add<Volume>();
        // Starts in the opposite state to the expected one, so a tutorial that left the barrier
        // alone would fail in every row.
        barrier.setEnabled(!c.barrier);
        auto& door = l.scene.create("Door");
        door.setActive(false);
        auto& t = l.tutorial<Level2Tut>();
        t.playerSlideCollider = &barrier;
        t.buyLevel = &door.add<BuyLevel>();
        l.start();
        l.frames(1);
        EXPECT_EQ(barrier.enabled(), c.barrier);
        EXPECT_EQ(door.activeSelf(), !c.barrier);
    }
}

TEST(TrashHint, FullStackOfUnwantedRingsPointsAtTheBinAndReturns) {
    Level l(8);
    l.engine.store().setInt("Level3", 5);
    auto& t = l.tutorial<Level3Tut>();
    l.start();
    l.frames(1);
    ASSERT_EQ(t.state, Level3Tut::State::BUYSERVER);
    // Three rings fill the stack, and the scene has no slide that could want them, which together
    // call for the hint.
    l.inventory->maxItem = 3;
    for (int i = 0; i < 3; ++i) l.carry(Types::Type::SINGLERING);
    l.frames(1);
    EXPECT_EQ(t.state, Level3Tut::State::GARBAGE);
    EXPECT_EQ(l.title->text, "在此处理不必要的      ");
    EXPECT_NEAR(l.arrow->position().x, l.pos[7]->position().x, 1e-4);
    // The stored step stays at 5, so a restart while the hint shows comes back to BUYSERVER and
    // not to the hint.
    EXPECT_EQ(l.engine.store().getInt("Level3", -1), 5);  // the hint is never saved
    // With 2 of 3 places taken the stack is no longer full, and the tutorial goes back to the step
    // it had interrupted.
    l.inventory->items.takeTop();
    l.frames(1);
    EXPECT_EQ(t.state, Level3Tut::State::BUYSERVER);
}

TEST(TrashHint, BoxesNeverTriggerIt) {
    Level l(8);
    l.engine.store().setInt("Level3", 5);
    auto& t = l.tutorial<Level3Tut>();
    l.start();
    // Box and ring together fill the two places, so the stack is as full as in the test above; the
    // one box is enough to hold the hint back for the whole half second.
    l.inventory->maxItem = 2;
    l.carry(Types::Type::BOX);
    l.carry(Types::Type::SINGLERING);
    l.frames(30);
    EXPECT_EQ(t.state, Level3Tut::State::BUYSERVER);
}

TEST(ThirdTutorial, MoneyBoundary) {
    Level l(8);
    auto& t = l.tutorial<Level3Tut>();
    l.start();
    // One coin short of this level's 190, which is a higher limit than the 75 or 100 of the other
    // opening money steps.
    l.inventory->SetCoin(189);
    l.frames(2);
    EXPECT_EQ(t.state, Level3Tut::State::MONEY);
    l.inventory->SetCoin(190);
    l.frames(1);
    EXPECT_EQ(t.state, Level3Tut::State::BUYSLIDE);
}

TEST(FourthTutorial, ForcesTheVipOnlyAtSpawnCountSeven) {
    Level l(7);
    l.engine.store().setInt("Level4", 3);
    auto& t = l.tutorial<Level4Tut>();
    l.start();
    // The count is set by hand and each value gets one frame. The chance must be 100 at 7 and fall
    // back to 0 at 8, so the forced VIP does not carry over to the next group. No slide wants a
    // unicorn here, so the state stays at WAITVIP throughout.
    for (int count : {6, 7, 8}) {
        l.spawner->consumerSpawnCount = count;
        l.frames(1);
        EXPECT_EQ(t.state, Level4Tut::State::WAITVIP);
        EXPECT_EQ(l.spawner->vipChance, count == 7 ? 100 : 0) << count;
    }
}

// The VIP steps are stored as the step that waits for the VIP, so that a restart waits for a
// slide that wants the unicorn float again; the step after them is stored as itself.
TEST(FourthTutorial, VipStepsAreStoredAsTheWaitForTheVip) {
    Level l(7);
    l.engine.store().setInt("Level4", 3);
    // Gives the reports their level4- prefix; without it the event name checked at the end would
    // not match.
    l.engine.store().setInt("PlayerLevel", 4);
    auto& t = l.tutorial<Level4Tut>();
    SlideController& slide = l.heldSlide(TaskList{{Types::Type::UNICORN, 1, 0}});
    l.start();
    // The tutorial finds the slide that wants the unicorn through the GameManager's list, so the
    // list is set to this one before the first frame.
    l.scene.single<GameManager>()->list<SlideController>() = {&slide};
    l.frames(1);
    EXPECT_EQ(t.state, Level4Tut::State::VIP);
    EXPECT_EQ(l.title->text, "You have a special visitor");
    // The state has moved to VIP but the store still says 3, the step this test resumed from.
    EXPECT_EQ(l.engine.store().getInt("Level4", -1), 3);
    // The group's first member stands at x = 30, so the player is now 6 away.
    l.player->object().setPosition({24, 0, 0});  // within 7 of the visitor
    l.frames(1);
    EXPECT_EQ(t.state, Level4Tut::State::PUMPUNICORN);
    EXPECT_EQ(l.engine.store().getInt("Level4", -1), 3);
    l.carry(Types::Type::UNICORN);
    l.frames(1);
    EXPECT_EQ(t.state, Level4Tut::State::WAITFINAL);
    // Carrying the unicorn float ends the VIP steps, and from here the saved number moves on
    // again, from 3 to 6.
    EXPECT_EQ(l.engine.store().getInt("Level4", -1), 6);
    auto ev = l.events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "level4-UnicornPumpedForVip"), 1);
}

// Once the VIP of the tutorial has been served, VIP visitors come by chance again (one group in
// ten), from the step after it and after a restart there.
TEST(FourthTutorial, TheVipChanceIsTenAgainAfterTheVipSteps) {
    const struct {
        int saved;
        Level4Tut::State state;
    } cases[] = {{6, Level4Tut::State::WAITFINAL}, {7, Level4Tut::State::FINAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved step " << c.saved);
        Level l(7);
        l.engine.store().setInt("Level4", c.saved);
        auto& t = l.tutorial<Level4Tut>();
        l.start();
        // Zeroed after start(), so the 10 found below must have been set while the frames ran, not
        // left over from the spawner's default or from start().
        l.spawner->vipChance = 0;
        l.frames(3);
        EXPECT_EQ(t.state, c.state);
        EXPECT_EQ(l.spawner->vipChance, 10);
    }
}

TEST(FifthTutorial, DoorPriceGrowsWithTheLevel) {
    // The growth is not even: going from level 2 to 3 adds 300, while the three levels from 3 to 6
    // add 1500. Level 2 keeps the 700 that the zone is given below.
    for (auto [level, price] : {std::pair{2, 700}, std::pair{3, 1000}, std::pair{6, 2500}}) {
        Level l(5);
        l.engine.store().setInt("PlayerLevel", level);
        l.zone->price = 700;
        auto& t = l.tutorial<Level5Tut>();
        // The level's ordinary purchase zone serves as the door. Its price is rewritten by
        // start(), with no frame needed.
        t.buyLevel = l.zone;
        l.start();
        EXPECT_EQ(l.zone->price, price) << level;
    }
}

// The opening money step of the later tutorials: the start money each must see collected.
template <class Tut>
void moneyStepAdvancesAt(const char* key, int threshold) {
    SCOPED_TRACE(key);
    Level l(9);
    auto& t = l.tutorial<Tut>();
    l.start();
    l.frames(1);
    l.inventory->SetCoin(threshold - 1);
    l.frames(2);
    EXPECT_EQ(t.state, Tut::State::MONEY);
    // The flag is stored only once the start money is collected, so one coin short must leave it
    // unset.
    EXPECT_EQ(l.engine.store().getInt("willMoneySpawn", 0), 0);
    l.inventory->SetCoin(threshold);
    l.frames(1);
    EXPECT_EQ(t.state, Tut::State::BUYSLIDE);
    EXPECT_EQ(l.engine.store().getInt(key, -1), 1);
    EXPECT_EQ(l.engine.store().getInt("willMoneySpawn", 0), 1);
    EXPECT_EQ(l.title->text, "解锁滑梯");
    auto ev = l.events();
    // Compares the ending only, so the check does not depend on which level number the name
    // carries. A count of 1 rules out a repeated report.
    EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](const std::string& e) { return e.ends_with("-CollectedStartMoney"); }), 1);
}

// The third level is tested apart, in ThirdTutorial above, because its limit of 190 is checked
// there.
TEST(LaterTutorials, StartMoneyStepAdvancesAtEachLevelsThreshold) {
    moneyStepAdvancesAt<Level2Tut>("Level2", 75);
    moneyStepAdvancesAt<Level4Tut>("Level4", 100);
    moneyStepAdvancesAt<Level5Tut>("Level5", 100);
}

TEST(FinalDoorHint, ShowsWhenAffordableAndGoesWithTheDoor) {
    Level l(1);
    auto& doorObj = l.scene.create("Door");
    auto& door = doorObj.add<BuyLevel>();
    auto& canvas = l.scene.create("Canvas");
    auto& t = l.tutorial<EndLevelTut>();
    t.buyLevel = &door;
    t.canvas = &canvas;
    // The cost is set on the tutorial itself; the door's own price plays no part in the amounts
    // below. The limit is inclusive, so 299 waits and 300 shows the hint.
    t.finaldoorCost = 300;
    l.start();
    l.frames(1);
    EXPECT_FALSE(l.arrow->activeSelf());
    l.inventory->SetCoin(299);
    l.frames(1);
    EXPECT_EQ(t.state, EndLevelTut::State::WAITFINALDOOR);
    l.inventory->SetCoin(300);
    l.frames(1);
    EXPECT_EQ(t.state, EndLevelTut::State::BUYFINALDOOR);
    EXPECT_TRUE(l.arrow->activeSelf());
    EXPECT_EQ(l.title->text, "你可以解锁下一关     ");
    // Hiding the door is how this test plays its purchase; the hint must then finish and take its
    // arrow away.
    doorObj.setActive(false);
    l.frames(1);
    EXPECT_EQ(t.state, EndLevelTut::State::FINISH);
    EXPECT_FALSE(l.arrow->activeSelf());
    // The default of -1 comes back, so nothing has been stored under this key even after the hint
    // ran to its end.
    EXPECT_EQ(l.engine.store().getInt("Levelx", -1), -1);
}

}  // namespace
}  // namespace fp
