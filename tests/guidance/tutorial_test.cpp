// The tutorials' step tables against small scenes built in code.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "guidance/Levels.h"
#include "guidance/Tutorial.h"
#include "platform/engine.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/Producer.h"
#include "purchases/BuyLevel.h"
#include "purchases/CheckBuying.h"
#include "purchases/Purchase.h"
#include "settings/CustomEventManager.h"

namespace fp {
namespace {

// A level with the pieces every tutorial reads: the registry, the player, an arrow over a
// list of points, a title on a panel, and a purchase zone the checker can close.
class Level {
public:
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
            pt.setPosition({static_cast<float>(10 * i), 0, 0});
            pos.push_back(&pt);
        }
        auto& zoneObj = scene.create("Zone");
        zone = &zoneObj.add<Purchase>();
        zone->price = 100;
    }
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
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60.0);
    }
    // A carried object of a kind on the player's stack.
    void carry(Types::Type kind) {
        auto& o = scene.create("Item", anchor);
        auto& t = o.add<ObjectType>();
        t.type = kind;
        inventory->items.push_back(&t);
    }
    std::vector<std::string> events() {
        return static_cast<MemoryAnalytics&>(engine.analytics()).customNames();
    }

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
    l.engine.store().setInt("playerMoney", 430);
    auto& t = l.tutorial<Tutorial>();
    l.start();
    l.frames(1);
    EXPECT_EQ(l.inventory->GetCoin(), 0);
    EXPECT_FALSE(l.zone->object().activeSelf());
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
    l.inventory->SetCoin(74);
    l.frames(1);
    EXPECT_EQ(t.state, Tutorial::State::MONEY);
    l.inventory->SetCoin(75);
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
    for (Case c : {Case{6, Tutorial::State::DEFRING, 3, true}, Case{4, Tutorial::State::DEFRING, 3, true},
                   Case{8, Tutorial::State::WAITBIGGROUP, 8, true}, Case{2, Tutorial::State::BUYPUMP, 2, false}}) {
        Level l(12);
        l.engine.store().setInt("Tutorial", c.saved);
        auto& t = l.tutorial<Tutorial>();
        l.start();
        EXPECT_EQ(t.state, c.state) << c.saved;
        EXPECT_EQ(l.engine.store().getInt("Tutorial", -1), c.stored) << c.saved;
        EXPECT_EQ(l.spawner->enabled(), c.spawner) << c.saved;
        if (c.saved == 8) {
            EXPECT_EQ(l.spawner->consumerSpawnCount, 1);
        }
    }
}

TEST(FirstTutorial, WaitFinalNeedsTwoHundredFifty) {
    Level l(12);
    l.engine.store().setInt("Tutorial", 16);
    l.engine.store().setInt("playerMoney", 249);
    auto& t = l.tutorial<Tutorial>();
    l.start();
    l.inventory->SetCoin(249);
    l.frames(2);
    EXPECT_EQ(t.state, Tutorial::State::WAITFINAL);
    EXPECT_FALSE(l.arrow->activeSelf());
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
    GameManager::gm->slideControllers = {slides[0]};
    l.inventory->SetCoin(150);
    l.frames(2);
    EXPECT_EQ(t.state, Level2Tut::State::WAITUPGRADEPLAYER);  // one slide only
    GameManager::gm->slideControllers.push_back(slides[1]);
    l.inventory->SetCoin(100);
    l.frames(2);
    EXPECT_EQ(t.state, Level2Tut::State::WAITUPGRADEPLAYER);  // exactly 100 is not enough
    l.inventory->SetCoin(101);
    l.frames(1);
    EXPECT_EQ(t.state, Level2Tut::State::UPGRADEPLAYER);
    EXPECT_EQ(l.title->text, "升级你的能力   ");
    EXPECT_EQ(l.engine.store().getInt("Level2", -1), 6);
}

TEST(TrashHint, FullStackOfUnwantedRingsPointsAtTheBinAndReturns) {
    Level l(8);
    l.engine.store().setInt("Level3", 5);
    auto& t = l.tutorial<Level3Tut>();
    l.start();
    l.frames(1);
    ASSERT_EQ(t.state, Level3Tut::State::BUYSERVER);
    l.inventory->maxItem = 3;
    for (int i = 0; i < 3; ++i) l.carry(Types::Type::SINGLERING);
    l.frames(1);
    EXPECT_EQ(t.state, Level3Tut::State::GARBAGE);
    EXPECT_EQ(l.title->text, "在此处理不必要的      ");
    EXPECT_NEAR(l.arrow->position().x, l.pos[7]->position().x, 1e-4);
    EXPECT_EQ(l.engine.store().getInt("Level3", -1), 5);  // the hint is never saved
    l.inventory->items.pop_back();
    l.frames(1);
    EXPECT_EQ(t.state, Level3Tut::State::BUYSERVER);
}

TEST(TrashHint, BoxesNeverTriggerIt) {
    Level l(8);
    l.engine.store().setInt("Level3", 5);
    auto& t = l.tutorial<Level3Tut>();
    l.start();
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
    for (int count : {6, 7, 8}) {
        l.spawner->consumerSpawnCount = count;
        l.frames(1);
        EXPECT_EQ(t.state, Level4Tut::State::WAITVIP);
        EXPECT_EQ(l.spawner->vipChance, count == 7 ? 100 : 0) << count;
    }
}

TEST(FifthTutorial, DoorPriceGrowsWithTheLevel) {
    for (auto [level, price] : {std::pair{2, 700}, std::pair{3, 1000}, std::pair{6, 2500}}) {
        Level l(5);
        l.engine.store().setInt("PlayerLevel", level);
        l.zone->price = 700;
        auto& t = l.tutorial<Level5Tut>();
        t.buyLevel = l.zone;
        l.start();
        EXPECT_EQ(l.zone->price, price) << level;
    }
}

TEST(FinalDoorHint, ShowsWhenAffordableAndGoesWithTheDoor) {
    Level l(1);
    auto& doorObj = l.scene.create("Door");
    auto& door = doorObj.add<BuyLevel>();
    auto& canvas = l.scene.create("Canvas");
    auto& t = l.tutorial<EndLevelTut>();
    t.buyLevel = &door;
    t.canvas = &canvas;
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
    doorObj.setActive(false);
    l.frames(1);
    EXPECT_EQ(t.state, EndLevelTut::State::FINISH);
    EXPECT_FALSE(l.arrow->activeSelf());
    EXPECT_EQ(l.engine.store().getInt("Levelx", -1), -1);
}

}  // namespace
}  // namespace fp
