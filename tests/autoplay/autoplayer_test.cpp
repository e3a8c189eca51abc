// The built-in player steers the same joystick a person does, and only that.
#include <gtest/gtest.h>

#include "autoplay/AutoPlayer.h"
#include "autoplay/View.h"
#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/Trash.h"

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
            inventory->items.push_back(&t);
        }
    }
    // Runs the player and the game together for `seconds`.
    void play(AutoPlayer& bot, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            bot.step(scene, engine.input(), 1.0 / 60);
            engine.step(1.0 / 60);
        }
    }
};

TEST(AutoPlayer, WalksToTheTrashWithAUselessFullStackAndStopsThere) {
    Park park;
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

}  // namespace
}  // namespace fp
