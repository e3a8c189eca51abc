// The built-in player steers the same joystick a person does, and only that.
#include <gtest/gtest.h>

#include <optional>

#include "autoplay/AutoPlayer.h"
#include "autoplay/View.h"
#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/Trash.h"
#include "support/frames.h"

namespace fp {
namespace {

struct Park {
    Engine engine;
    Scene& scene = engine.newScene("park");
    SceneObject& player = scene.create("Player");
    PlayerInventory* inventory = nullptr;
    Park() {
        scene.create("Joystick").add<Joystick>();
        player.tag = "Player";
        inventory = &player.add<PlayerInventory>();
        inventory->isPlayer = true;
        inventory->item = &scene.create("Anchor", &player);
        player.add<PlayerManager>().inventory = inventory;
        player.add<MoveController>();
    }
    void carry(Types::Type kind, int n) {
        for (int i = 0; i < n; ++i) {
            auto& o = scene.create("Item", inventory->item.get());
            auto& t = o.add<ObjectType>();
            t.type = kind;
            inventory->items.put(&t);
        }
    }
    // Runs the player and the game together for `seconds`.
    void play(AutoPlayer& bot, double seconds) {
        test::run(engine, seconds, [&] { bot.step(scene, engine.input(), test::kFrame); });
    }
};

// The joystick's up is the screen's up: the player reads the camera's yaw as the controller does,
// so it reaches the bin whichever way the camera looks.
TEST(AutoPlayer, WalksToTheTrashWithAUselessFullStackAndStopsThere) {
    const struct {
        const char* name;
        std::optional<float> cameraYaw;
    } cases[] = {{"no camera", std::nullopt}, {"the levels' camera", 120.0f}, {"a camera at another yaw", 35.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Park park;
        if (c.cameraYaw) park.scene.create("Main Camera").setEulerAngles({45, *c.cameraYaw, 0});
        auto& bin = park.scene.create("Trash");
        bin.setPosition({6, 0, -4});
        bin.add<Trash>();
        auto& vol = bin.add<Volume>();
        vol.isTrigger = true;
        bin.tag = "Trash";
        park.scene.start();
        park.inventory->maxItem = 2;  // after the saved limit is read
        park.carry(Types::Type::SINGLERING, 2);
        AutoPlayer bot;
        park.play(bot, 6);
        EXPECT_EQ(bot.goalName(), "trash");
        Vec3 p = park.player.position();
        EXPECT_LT(std::hypot(p.x - 6, p.z + 4), 0.8f);
        // Standing still: the joystick is released.
        EXPECT_FALSE(park.engine.input().stickHeld);
    }
}

TEST(AutoPlayer, SeesTheStackAndMoneyWithoutChangingThem) {
    Park park;
    park.carry(Types::Type::BOX, 2);
    park.scene.start();
    park.inventory->SetCoin(42);
    PlayerView v = look(park.scene);
    ASSERT_TRUE(v.valid);
    EXPECT_EQ(v.money, 42);
    EXPECT_EQ(v.stack.size(), 2u);
    EXPECT_EQ(park.inventory->GetCoin(), 42);
    EXPECT_EQ(park.inventory->items.size(), 2u);
}

// Screens as the built-in player sees them, and what it goes for on each. A screen holds a slide
// and a pump that earn, nothing on the stack, and whatever the case adds.
PlayerView screen(int money, std::vector<ZoneView> zones = {}) {
    PlayerView v;
    v.valid = true;
    v.maxItem = 3;
    v.money = money;
    v.zones = std::move(zones);
    SlideView slide;
    slide.input = {-10, 0, 0};
    v.slides = {slide};
    PumpView pump;
    pump.input = {10, 0, -2};
    pump.output = {10, 0, 2};
    pump.inputCapacity = 3;
    v.pumps = {pump};
    return v;
}
ZoneView zone(ZoneView::Kind kind, const char* what, int price, Vec3 at, int level = -1) {
    ZoneView z;
    z.kind = kind;
    z.what = what;
    z.price = price;
    z.position = at;
    z.level = level;
    return z;
}
const ZoneView kDoor = zone(ZoneView::Kind::FinalDoor, "BuyLevel", 400, {0, 0, 20});
const ZoneView kSlideZone = zone(ZoneView::Kind::Unlock, "BuySlide", 200, {5, 0, 5});
const ZoneView kPumpZone = zone(ZoneView::Kind::Unlock, "BuySinglePump", 120, {6, 0, 5});
const ZoneView kCarry = zone(ZoneView::Kind::Upgrade, "PlayerUpgrade", 100, {7, 0, 5}, 0);
const ZoneView kPumpRung = zone(ZoneView::Kind::Upgrade, "ProducerUpgrade", 150, {8, 0, 5}, 3);
const ZoneView kSlideRung = zone(ZoneView::Kind::Upgrade, "SlideUpgrade", 100, {9, 0, 5}, 1);

TEST(AutoPlayerChoice, ScreensToGoals) {
    using T = Types::Type;
    auto with = [](PlayerView v, auto change) {
        change(v);
        return v;
    };
    auto fullOf = [](T kind) { return [kind](PlayerView& v) { v.stack.assign(static_cast<size_t>(v.maxItem), kind); }; };
    auto busySlide = [](T wants) {
        return [wants](PlayerView& v) {
            v.slides[0].hasGroup = true;
            v.slides[0].demand = {{wants, 2}};
        };
    };
    auto trash = [](PlayerView& v) {
        v.hasTrash = true;
        v.trash = {0, 0, -8};
    };
    const struct {
        const char* what;
        PlayerView view;
        const char* goal;
        std::string buys;  // for a purchase: what and its price
    } cases[] = {
        // Saving for the door: once half its price is in hand, other zones only from what is left.
        {"a zone while the door is far off", screen(250, {kSlideZone}), "buy", "BuySlide 200"},
        {"half the door's price saved: the zone waits", screen(250, {kDoor, kSlideZone}), "idle", ""},
        {"not yet half the door's price: the door does not count", screen(190, {kDoor, kPumpZone}), "buy", "BuySinglePump 120"},
        {"the door affordable, the zone not beside it", screen(450, {kDoor, kSlideZone}), "buy", "BuyLevel 400"},
        {"enough for both: the zone first", screen(650, {kDoor, kSlideZone}), "buy", "BuySlide 200"},
        {"no slide earning: the door does not hold money back",
         with(screen(250, {kDoor, kSlideZone}), [](PlayerView& v) { v.slides.clear(); }), "buy", "BuySlide 200"},
        {"the door before an upgrade, though both are affordable", screen(550, {kDoor, kCarry}), "buy", "BuyLevel 400"},
        // The purchase order: unlocks before upgrades, cheaper first, small upgrades only when rich.
        {"an unlock before an upgrade", screen(350, {kCarry, kSlideZone}), "buy", "BuySlide 200"},
        {"the cheaper of two unlocks", screen(350, {kSlideZone, kPumpZone}), "buy", "BuySinglePump 120"},
        {"a high pump rung needs three times its price", screen(449, {kPumpRung}), "idle", ""},
        {"a high pump rung with three times its price", screen(450, {kPumpRung}), "buy", "ProducerUpgrade 150"},
        {"a slide rung needs four times its price", screen(399, {kSlideRung}), "idle", ""},
        {"a slide rung with four times its price", screen(400, {kSlideRung}), "buy", "SlideUpgrade 100"},
        {"a first pump rung is worth it at once",
         screen(150, {zone(ZoneView::Kind::Upgrade, "ProducerUpgrade", 150, {8, 0, 5}, 1)}), "buy", "ProducerUpgrade 150"},
        // The trash: a full stack nobody can use, with every slide taken.
        {"useless full stack, every slide taken",
         with(with(with(screen(0), fullOf(T::SINGLERING)), busySlide(T::MULTIPLERING)), trash), "trash", ""},
        {"a slide waits for a group that may want it", with(with(screen(0), fullOf(T::SINGLERING)), trash), "idle", ""},
        {"a group wants the rings: delivered, not thrown",
         with(with(with(screen(0), fullOf(T::SINGLERING)), busySlide(T::SINGLERING)), trash), "deliver", ""},
        {"boxes are never thrown for being useless",
         with(with(with(screen(0), fullOf(T::BOX)), busySlide(T::MULTIPLERING)), trash), "feed", ""},
        {"no bin in the level", with(with(screen(0), fullOf(T::SINGLERING)), busySlide(T::MULTIPLERING)), "idle", ""},
        // The arrow, where it shows something the player can do.
        {"the arrow over an affordable zone",
         with(screen(300, {kSlideZone}),
              [](PlayerView& v) {
                  v.arrowShown = true;
                  v.arrow = kSlideZone.position;
              }),
         "arrow", ""},
        {"the arrow over a zone the player cannot pay for yet",
         with(screen(100, {kSlideZone}),
              [](PlayerView& v) {
                  v.arrowShown = true;
                  v.arrow = kSlideZone.position;
              }),
         "idle", ""},
    };
    for (const auto& c : cases) {
        const AutoPlayer::Decision d = AutoPlayer::decide(c.view);
        EXPECT_EQ(d.goal, c.goal) << c.what;
        if (!c.buys.empty()) {
            EXPECT_EQ(d.what, c.buys) << c.what;
        }
    }
}

}  // namespace
}  // namespace fp
