#pragma once
// A small level built in code: the registry, the purchase checker, the event sender, a player
// and purchase zones, with a stand-in for the player's zone dispatch.
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/ObjectPool.h"
#include "events/CustomEventManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "purchases/CheckBuying.h"
#include "purchases/IAction.h"
#include "purchases/Purchase.h"
#include "support/frames.h"

namespace fp::test {


// Walks the player in and out of zones: the player's own contact dispatch does the rest
// (every physics step in a "Purchase" volume calls CanBuy on the zone entered last; leaving
// calls ExitBuyArea).
struct ZoneWalker {
    SceneObject* hero = nullptr;
    InputState* input = nullptr;
    std::vector<Handle<Purchase>> zones;
    // Held joystick while inside; the character's walk speed is 0, so it stays in the zone.
    bool moving = false;

    void enter() {
        input->stickHeld = moving;
        input->stick = moving ? Vec2{1, 0} : Vec2{};
        // As if walking in with the stick held: the move direction is already there.
        if (MoveController* mc = hero->get<MoveController>()) mc->moveDirection = moving ? Vec3{1, 0, 0} : Vec3{};
        if (!zones.empty() && zones[0]) hero->setPosition(zones[0]->object().position());
    }
    void leave() {
        input->stickHeld = false;
        input->stick = {};
        hero->setPosition(kOutside);
    }
    static constexpr Vec3 kOutside{0, 0, -40};
};

// Counts its sales; optionally asks a new price each time, like an upgrade rung.
struct CountingAction : IAction {
    int results = 0;
    int checks = 0;
    int nextPrice = -1;
    void Result() override {
        ++results;
        if (nextPrice >= 0) get<Purchase>()->price = nextPrice;
    }
    void Check() override { ++checks; }
};

struct Level {
    std::unique_ptr<Store> ownStore;
    Store* storeRef;
    Engine engine;
    Scene& s;
    GameManager* gm = nullptr;
    CheckBuying* checkBuying = nullptr;
    ObjectPool* pool = nullptr;
    PlayerManager* player = nullptr;
    PlayerInventory* inventory = nullptr;
    std::unique_ptr<ZoneWalker> driver = std::make_unique<ZoneWalker>();
    int zonesMade = 0;

    // A level on `shared` (a store kept across restarts) or on a store of its own.
    explicit Level(Store* shared = nullptr)
        : ownStore(shared ? nullptr : makeMemoryStore()), storeRef(shared ? shared : ownStore.get()),
          engine(EngineServices{storeRef, nullptr, nullptr, nullptr}), s(engine.newScene("level")) {
        SceneObject& reg = s.create("registry");
        gm = &reg.add<GameManager>();
        checkBuying = &s.create("checkBuying").add<CheckBuying>();
        s.create("events").add<CustomEventManager>();
        pool = &s.create("pool").add<ObjectPool>();
        pool->objects.resize(10);
        pool->amountPool.assign(10, 0);
        for (int index : {Pool::RingEffect, Pool::PurchaseNote, Pool::SoldEffect}) {
            SceneObject& t = s.createTemplate("pooled" + std::to_string(index));
            pool->objects[index] = &t;
            pool->amountPool[index] = 1;
        }
        s.setPhysics(makePhysicsWorld());
        s.physics()->setGravity({0, 0, 0});
        s.create("joystick").add<Joystick>();
        SceneObject& p = s.create("Player");
        p.tag = "Player";
        p.setPosition(ZoneWalker::kOutside);
        inventory = &p.add<PlayerInventory>();
        inventory->isPlayer = true;
        p.add<Animator>();
        p.add<MoveController>().walkSpeed = 0;
        p.add<Body>().isKinematic = true;
        Volume& trigger = p.add<Volume>();
        trigger.shape = Volume::Shape::Sphere;
        trigger.radius = 0.3f;
        trigger.isTrigger = true;
        player = &p.add<PlayerManager>();
        driver->hero = &p;
        driver->input = &engine.input();
    }

    // A zone with its trigger volume; zones stand 8 units apart unless placed.
    Purchase& zone(const std::string& name, int price, SceneObject* parent = nullptr) {
        return zoneAt(name, price, Vec3{8.0f * static_cast<float>(zonesMade), 0, 0}, parent);
    }
    Purchase& zoneAt(const std::string& name, int price, Vec3 at, SceneObject* parent = nullptr) {
        ++zonesMade;
        SceneObject& o = s.create(name, parent);
        o.tag = "Purchase";
        o.setPosition(at);
        Volume& v = o.add<Volume>();
        v.size = {2, 2, 2};
        v.isTrigger = true;
        Purchase& z = o.add<Purchase>();
        z.price = price;
        SceneObject& label = s.create("price", &o);
        z.priceText = &label.add<Label>();
        return z;
    }

    void start(int coins = 0) {
        s.start();
        engine.step(kFrame);
        if (coins) inventory->SetCoin(coins);
    }
    void run(double seconds) { test::run(engine, seconds); }
    // Steps until `done` holds (true) or the time is up (false).
    template <class F>
    bool runUntil(double seconds, F done) {
        return test::runUntil(engine, seconds, done);
    }
    int coins() const { return inventory->GetCoin(); }
    MemoryAnalytics& reports() { return static_cast<MemoryAnalytics&>(engine.analytics()); }
    size_t events(const std::string& name) {
        size_t n = 0;
        for (const auto& r : reports().customNames()) n += r == name;
        return n;
    }
};

}  // namespace fp::test
