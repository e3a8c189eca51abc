#pragma once
// A small level built in code: the registry, the purchase checker, the event sender, a player
// and purchase zones, with a stand-in for the player's zone dispatch.
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "purchases/CheckBuying.h"
#include "purchases/IAction.h"
#include "purchases/Purchase.h"
#include "settings/CustomEventManager.h"

namespace fp::test {

constexpr double kFrame = 1.0 / 60;

// What the player's dispatch does for the zones it stays in: every physics step it reports the
// move speed and calls CanBuy; leaving calls ExitBuyArea.
struct ZoneDriver : Component {
    std::vector<Handle<Purchase>> zones;
    Handle<PlayerManager> player;
    bool inside = false;
    bool moving = false;

    void onPhysicsStep() override {
        if (!inside || !player) return;
        for (auto& z : zones) {
            if (!z || !z->object().activeInHierarchy()) continue;
            player->currentSpeed = moving ? 1.0f : 0.0f;
            z->CanBuy(*player);
        }
    }
    void enter() { inside = true; }
    void leave() {
        inside = false;
        for (auto& z : zones)
            if (z && z->object().activeInHierarchy()) z->ExitBuyArea();
    }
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
    PlayerManager* player = nullptr;
    PlayerInventory* inventory = nullptr;
    ZoneDriver* driver = nullptr;

    // A level on `shared` (a store kept across restarts) or on a store of its own.
    explicit Level(Store* shared = nullptr)
        : ownStore(shared ? nullptr : makeMemoryStore()),
          storeRef(shared ? shared : ownStore.get()),
          engine(EngineServices{storeRef, nullptr, nullptr, nullptr}),
          s(engine.newScene("level")) {
        SceneObject& reg = s.create("registry");
        gm = &reg.add<GameManager>();
        checkBuying = &s.create("checkBuying").add<CheckBuying>();
        s.create("events").add<CustomEventManager>();
        SceneObject& p = s.create("Player");
        p.tag = "Player";
        inventory = &p.add<PlayerInventory>();
        inventory->isPlayer = true;
        p.add<Animator>();
        player = &p.add<PlayerManager>();
        driver = &s.create("dispatch").add<ZoneDriver>();
        driver->player = player;
    }

    Purchase& zone(const std::string& name, int price, SceneObject* parent = nullptr) {
        SceneObject& o = s.create(name, parent);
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
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine.step(kFrame);
    }
    template <class F>
    bool runUntil(double seconds, F done) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
            engine.step(kFrame);
            if (done()) return true;
        }
        return false;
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
