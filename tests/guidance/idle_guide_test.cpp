// The guidance once the tutorials are quiet: what the arrow points at when the player stands idle.
#include <gtest/gtest.h>

#include "core/ObjectType.h"
#include "customers/ConsumerGroup.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "guidance/IdleGuide.h"
#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "platform/engine.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "purchases/Purchase.h"

namespace fp {
namespace {

// A park of a player, a tutorial arrow, the guide and its own arrow; the pieces it may point at
// are added by each case.
struct Park {
    // Builds the scene without starting it, so a case can add its zones, slides and register
    // before it calls scene.start(). The references between the components are set by hand.
    Park() {
        auto& p = scene.create("Player");
        p.tag = "Player";
        inventory = &p.add<PlayerInventory>();
        inventory->isPlayer = true;
        inventory->item = &scene.create("Anchor", &p);
        player = &p.add<PlayerManager>();
        player->inventory = inventory;
        tutorialArrow = &scene.create("Arrow");
        // Hidden from the outset, because the guide keeps its own arrow away while this one is
        // active.
        tutorialArrow->setActive(false);
        arrow = &scene.create("HintArrow");
        arrow->setPosition({0, 3.5f, 0});  // where the scene puts it, until it points somewhere
        guide = &scene.create("Guide").add<IdleGuide>();
        guide->arrow = arrow;
        guide->tutorialArrow = tutorialArrow;
        guide->player = player;
    }
    Purchase& zone(int price, Vec3 at) {
        auto& o = scene.create("Zone");
        o.setPosition(at);
        Purchase& z = o.add<Purchase>();
        z.price = price;
        return z;
    }
    CashRegister& reg(int notes, Vec3 at) {
        auto& o = scene.create("Register");
        o.setPosition(at);
        CashRegister& r = o.add<CashRegister>();
        // The notes go straight into moneys without a sale. The cases below take 3 of them as too
        // few to point at and 20 as enough.
        for (int i = 0; i < notes; ++i) r.moneys.put(&scene.create("Note", &o).add<MoneyMover>());
        return r;
    }
    SlideController& slide(Types::Type wants, Vec3 at) {
        auto& o = scene.create("Slide");
        o.setPosition(at);
        SlideController& s = o.add<SlideController>();
        s.mission = &o.add<Mission>();
        s.mission->tasks = TaskList{{wants, 2, 20}};
        auto& g = scene.create("Group");
        // The group is inactive so that its own code does not run; the slide still has a group
        // set.
        g.setActive(false);
        g.add<Mission>();
        s.group = &g.add<ConsumerGroup>();
        return s;
    }
    void carry(Types::Type kind) {
        auto& o = scene.create("Ring", inventory->item.get());
        auto& t = o.add<ObjectType>();
        t.type = kind;
        inventory->items.put(&t);
    }
    // Runs whole frames at 60 a second. The cast drops a fraction of a frame, so 4.5 gives 270
    // frames and 0.1 gives 6.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.step(1.0 / 60.0);
    }
    // Stands on the spot (its shapes above it), as the tutorial's arrow does.
    bool pointsAt(Vec3 at) const { return arrow->activeSelf() && (arrow->position() - at).length() < 1e-3f; }

    // Must stay declared before scene: members are initialised in declaration order, and scene's
    // initialiser calls newScene on this one.
    Engine engine;
    Scene& scene = engine.newScene("level");
    PlayerInventory* inventory;
    PlayerManager* player;
    SceneObject* tutorialArrow;
    SceneObject* arrow;
    IdleGuide* guide;
};

TEST(IdleGuide, PointsAtTheNextSensibleThingOnceThePlayerStandsIdle) {
    const Vec3 slideAt{-12, 0, 0}, cheapAt{6, 0, 0}, dearAt{3, 0, 0}, farCheapAt{20, 0, 0}, registerAt{0, 0, 9};
    struct Case {
        const char* name;
        int coins;
        bool ring;  // the player carries a ring the slide's group wants
        int notes;  // waiting at the register
        std::optional<Vec3> expected;
    };
    // With 150 coins the zone at distance 3 is nearest but costs 400, and the one for 120 at
    // distance 6 beats the one for 140 at distance 20. With 10 coins no zone can be paid for, so
    // the register decides: 3 notes leave the arrow hidden, 20 bring it out.
    const Case cases[] = {
        {"nothing to do", 10, false, 3, std::nullopt},
        {"the nearest zone the coins pay for whole", 150, false, 0, cheapAt},
        {"a slide's group wants the ring in hand, before any purchase", 150, true, 0, slideAt},
        {"a full register when nothing can be bought", 10, false, 20, registerAt},
    };
    for (const Case& c : cases) {
        Park park;
        park.slide(Types::Type::SINGLERING, slideAt);
        park.zone(120, cheapAt);
        park.zone(400, dearAt);
        park.zone(140, farCheapAt);
        park.reg(c.notes, registerAt);
        park.scene.start();
        park.inventory->SetCoin(c.coins);
        if (c.ring) park.carry(Types::Type::SINGLERING);
        // The two waits bracket the idle delay: nothing may show after 3 s, and the choice must
        // show by 4.5 s.
        park.seconds(3);
        EXPECT_FALSE(park.arrow->activeSelf()) << c.name << ": not before the player has stood idle a while";
        park.seconds(1.5);
        if (c.expected) {
            EXPECT_TRUE(park.pointsAt(*c.expected)) << c.name;
        } else {
            EXPECT_FALSE(park.arrow->activeSelf()) << c.name;
        }
    }
}

TEST(IdleGuide, GoesWhenThePlayerMovesArrivesOrTheTutorialSpeaks) {
    Park park;
    const Vec3 zoneAt{8, 0, 0};
    park.zone(50, zoneAt);
    park.scene.start();
    park.inventory->SetCoin(80);
    park.seconds(4.5);
    ASSERT_TRUE(park.pointsAt(zoneAt));

    // Still 4 away from the zone, which the coins still cover, so the move itself must be what
    // hides the arrow.
    park.player->object().setPosition({4, 0, 0});
    park.seconds(0.1);
    EXPECT_FALSE(park.arrow->activeSelf()) << "the player walks off";
    park.seconds(4.5);
    EXPECT_TRUE(park.pointsAt(zoneAt)) << "idle again";

    // About 1.1 from the zone, which counts as standing on it. A full 4.5 s pass again, so the
    // idle delay cannot be what keeps the arrow hidden.
    park.player->object().setPosition({7, 0, 0.5f});
    park.seconds(4.5);
    EXPECT_FALSE(park.arrow->activeSelf()) << "standing on the spot: no arrow over the player";

    park.player->object().setPosition({0, 0, 0});
    park.seconds(4.5);
    // An assertion, since the check below would prove nothing if the arrow were already hidden.
    ASSERT_TRUE(park.arrow->activeSelf());
    park.tutorialArrow->setActive(true);
    park.seconds(0.1);
    EXPECT_FALSE(park.arrow->activeSelf()) << "the tutorial's arrow has the say";
}

}  // namespace
}  // namespace fp
