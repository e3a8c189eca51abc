#pragma once
// A small park built in code: the registry, the object pool with customer figures, notes and
// effects, the demand tables, the spawner, one slide manager with its slides, a register and the
// exit. Agents walk in open space (no walkable geometry), straight to their destinations.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "customers/Consumer.h"
#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerGroup.h"
#include "customers/ConsumerManager.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "core/ObjectPool.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/physics.h"
#include "platform/visuals.h"
#include "support/frames.h"

namespace fp::test {


inline const std::string kCustomerHeader =
    "Case,Level,TEKLI POMPA,CIFT POMPA,KARPUZ POMPASI,MUZ POMPASI,Onboarding Stage,Customer Output";
inline const std::string kDemandHeader = "Case,Customer Group,Demand,Rate";

// Tables in which every level and every set of pumps draws `demand` (a "Demand" cell) for a
// group of `size`.
inline std::pair<std::string, std::string> tablesFor(const std::string& demand, int size = 1) {
    std::string customers = kCustomerHeader;
    for (int level = 1; level <= 5; ++level)
        for (int mask = 0; mask < 16; ++mask) {
            customers += "\n1," + std::to_string(level);
            for (int bit = 1; bit < 16; bit <<= 1) customers += (mask & bit) ? ",TRUE" : ",FALSE";
            customers += ",0," + std::to_string(size);
        }
    return {customers, kDemandHeader + "\n1," + std::to_string(size) + "," + demand + ",100"};
}

struct Park {
    std::unique_ptr<Store> ownStore = makeMemoryStore();
    Engine engine{EngineServices{ownStore.get(), nullptr, nullptr, nullptr}};
    Scene& s = engine.newScene("park");

    GameManager* gm = nullptr;
    ObjectPool* pool = nullptr;
    ConsumerDatabase* db = nullptr;
    ConsumerManager* spawner = nullptr;
    SlideManager* manager = nullptr;
    CashRegister* reg = nullptr;
    SceneObject* exit = nullptr;
    std::vector<SlideController*> slides;

    // Pool templates: 0 customer, 1 ring effect, 2 landing effect, 8 note, 10 VIP customer.
    SceneObject& figureTemplate(const std::string& name) {
        SceneObject& body = s.createTemplate(name + "Body");
        body.add<Animator>();
        SceneObject& t = s.createTemplate(name);
        t.tag = "Consumer";
        t.add<WalkAgent>().speed = 4;
        t.add<Mission>();
        t.add<SoundSource>();
        t.add<Consumer>().bodys = {&body};
        return t;
    }

    explicit Park(int capacity = 1, int slideCount = 1) {
        s.setNav(makeNavWorld());
        SceneObject& registry = s.create("registry");
        gm = &registry.add<GameManager>();
        s.create("spawn", &registry);

        SceneObject& poolObj = s.create("pool");
        pool = &poolObj.add<ObjectPool>();
        SceneObject& ringEffect = s.createTemplate("ringEffect");
        ringEffect.add<Effect>();
        SceneObject& landingEffect = s.createTemplate("landingEffect");
        landingEffect.add<Effect>();
        SceneObject& note = s.createTemplate("note");
        note.add<ObjectType>().type = Types::Type::Money;
        note.add<MoneyMover>().pasiveMoney = true;
        pool->objects.resize(11);
        pool->amountPool.assign(11, 0);
        pool->objects[Pool::Customer] = &figureTemplate("customer");
        pool->objects[Pool::RingEffect] = &ringEffect;
        pool->objects[Pool::LandingEffect] = &landingEffect;
        pool->objects[Pool::RegisterNote] = &note;
        pool->objects[Pool::VipCustomer] = &figureTemplate("vip");
        pool->amountPool[Pool::Customer] = 8;
        pool->amountPool[Pool::RegisterNote] = 20;

        db = &s.create("tables").add<ConsumerDatabase>();
        setDemand("1 Kirmizi");

        SceneObject& groupTemplate = s.createTemplate("group");
        groupTemplate.add<Mission>();
        groupTemplate.add<ConsumerGroup>();
        SceneObject& spawnerObj = s.create("spawner");
        spawner = &spawnerObj.add<ConsumerManager>();
        spawner->consumerGroup = &groupTemplate;
        spawner->spawnPos = &s.create("spawnPos");
        spawner->spawnPos->setPosition({0, 0, -10});
        spawner->spawnDelay = 1;
        spawner->isSingleRing = true;

        SceneObject& managerObj = s.create("slides");
        manager = &managerObj.add<SlideManager>();
        manager->consumerInputCapacity = capacity;
        manager->waitPos = &s.create("waitPos");
        manager->waitPos->setPosition({0, 0, 0});
        manager->waitPos->setEulerAngles({0, 180, 0});  // the line runs toward -z
        for (int i = 0; i < slideCount; ++i) addSlide("Slide" + std::to_string(i + 1), {10.0f + 10.0f * i, 0, 5});

        SceneObject& regObj = s.create("register");
        regObj.setPosition({-10, 0, 10});
        reg = &regObj.add<CashRegister>();
        reg->queueLoc = &s.create("queueLoc");
        reg->queueLoc->setPosition({-10, 0, 7});
        reg->queueLoc->setEulerAngles({0, 0, 0});  // the queue grows toward -z
        reg->moneySpawnPos = &s.create("moneySpawn");
        reg->moneySpawnPos->setPosition({-11, 1, 10});

        exit = &s.create("exit");
        exit->tag = "ExitLocation";
        exit->setPosition({0, 0, -20});

        gm->list<SlideManager>().emplace_back(manager);
    }

    SlideController& addSlide(const std::string& name, Vec3 at) {
        SceneObject& o = s.create(name);
        o.setPosition(at);
        o.add<Mission>();
        SlideController& slide = o.add<SlideController>();
        auto point = [&](const std::string& n, Vec3 p) {
            SceneObject& c = s.create(n, &o);
            c.setPosition(p);
            return &c;
        };
        slide.topPos = point("top", at + Vec3{0, 0, 0});
        slide.ringPos1 = point("rings", at + Vec3{-3, 0, 0});
        slide.inputFloatRingArea = point("input", at + Vec3{-4, 0, 0});
        // Down the slide: two steered points, the eased one, the landing in the pool.
        slide.slidePos = {point("p0", at + Vec3{0, 0, 5}), point("p1", at + Vec3{0, 0, 10}), point("p2", at + Vec3{0, 0, 15}),
                          point("p3", at + Vec3{0, 0, 20})};
        for (int k = 0; k < 3; ++k) {
            slide.bubbles.emplace_back(point("bubble" + std::to_string(k), at));
            slide.bubbles.back()->setActive(false);
            SceneObject& label = *point("count" + std::to_string(k), at);
            slide.tasksText.emplace_back(&label.add<Label>());
            label.setActive(false);
            slide.spritePos.emplace_back(point("icon" + std::to_string(k), at + Vec3{static_cast<float>(k), 3, 0}));
        }
        for (Handle<SceneObject>* icon :
             {&slide.singleSprite, &slide.multiSprite, &slide.waterMelonSprite, &slide.bananaSprite, &slide.unicornSprite}) {
            *icon = point("sprite", at);
            (*icon)->setActive(false);
        }
        manager->slides.emplace_back(&slide);
        gm->list<SlideController>().emplace_back(&slide);
        slides.push_back(&slide);
        return slide;
    }

    void setDemand(const std::string& demand, int size = 1) {
        auto [customers, demands] = tablesFor(demand, size);
        db->LoadFrom(customers, demands);
    }

    // The player, far off, touching zones through the contact world: the register collects to
    // it and its notes are picked up on touch.
    PlayerInventory* addPlayer() {
        auto trigger = [](SceneObject& o, Vec3 size) {
            Volume& v = o.add<Volume>();
            v.isTrigger = true;
            v.size = size;
        };
        SceneObject& note = *pool->objects[Pool::RegisterNote];
        note.tag = "Money2";
        trigger(note, {0.3f, 0.1f, 0.3f});
        reg->object().tag = "CashRegister";
        trigger(reg->object(), {2, 2, 2});
        SceneObject& p = s.create("Player");
        p.tag = "Player";
        p.setPosition({-30, 0, -30});
        PlayerInventory& inventory = p.add<PlayerInventory>();
        inventory.isPlayer = true;
        p.add<PlayerManager>();
        Volume& body = p.add<Volume>();
        body.shape = Volume::Shape::Capsule;
        body.isTrigger = true;
        return &inventory;
    }

    // A ring of `type` lying at `at`.
    ObjectType& ring(Types::Type type, Vec3 at = {}) {
        SceneObject& o = s.create("ring");
        o.setPosition(at);
        ObjectType& t = o.add<ObjectType>();
        t.type = type;
        return t;
    }

    void start() { s.start(); }
    void run(double seconds) { test::run(engine, seconds); }
    // Steps until `done` holds (true) or the time is up (false).
    template <class F>
    bool runUntil(double seconds, F done) {
        return test::runUntil(engine, seconds, done);
    }
    ConsumerGroup* group(size_t i = 0) const { return i < spawner->consumers.size() ? spawner->consumers[i].get() : nullptr; }
    double now() const { return s.time(); }
};

// The members of a group as raw pointers.
inline std::vector<Consumer*> members(const ConsumerGroup& g) {
    std::vector<Consumer*> out;
    for (const auto& c : g.consumers) out.push_back(c.get());
    return out;
}

// The group spawned last, bound to the park's first slide as the slide would bind it: its members
// at the boarding place, the group's tasks as the slide's mission, ready to ride.
inline ConsumerGroup& boundToSlide(Park& park) {
    SlideController& slide = *park.slides[0];
    ConsumerGroup& g = *park.group();
    for (Consumer* c : members(g)) {
        c->object().setPosition(slide.waitPoint());
        c->slide = &slide;
    }
    g.slide = &slide;
    slide.mission->tasks = g.mission->tasks;
    slide.group = &g;
    g.state = ConsumerGroup::State::READY;
    return g;
}

}  // namespace fp::test
