/*
 * Builds a level in memory around one player stack and moves it forward frame by frame for the
 * production tests. The constructor creates and wires the objects but does not start the scene, so
 * a test can still change fields or store saved values before it calls start(). From then on time
 * passes when the test asks for frames, seconds or a condition, all of which step the same engine.
 * Contacts are played by a function the test assigns to stay->fn, which runs on the physics step
 * and typically passes the player's inventory to the box area, the pump or a bin.
 */
#pragma once
// A small level built in code: registry, pool with a box template, the player's stack, a box
// area and a pump machine with its pump animation.
#include <functional>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"
#include "production/PumpObject.h"
#include "support/frames.h"

namespace fp::test {

// Calls `fn` on every physics step, as a stay contact would.
struct EachStep : Component {
    std::function<void()> fn;
    void onPhysicsStep() override {
        // An empty function is skipped, so a test ends the contact by assigning nullptr.
        if (fn) fn();
    }
};

struct World {
    Engine engine;
    // Members are initialised in the order they are declared, so engine must stay above this line.
    Scene& scene = engine.newScene("level");
    SceneObject* poolObj = nullptr;
    ObjectPool* pool = nullptr;
    SceneObject* boxTemplate = nullptr;
    SceneObject* ringTemplate = nullptr;
    SceneObject* playerObj = nullptr;
    PlayerInventory* inv = nullptr;
    BoxzoneManager* boxArea = nullptr;
    Producer* pump = nullptr;
    PumpObject* pumpAnim = nullptr;
    EachStep* stay = nullptr;

    // Static, because it needs nothing from the level; a test can also use it on a template it
    // made itself.
    static ObjectType& carried(SceneObject& o, Types::Type t, float h) {
        auto& ot = o.add<ObjectType>();
        ot.type = t;
        ot.objectHeight = h;
        return ot;
    }

    SceneObject& makeTemplate(const char* name, Types::Type t, float h) {
        SceneObject& tmpl = scene.createTemplate(name);
        carried(tmpl, t, h);
        return tmpl;
    }

    explicit World(int boxes = 6) {
        // The registry has to stay the first object created: the ad scene test finds the
        // GameManager through the front of the object list.
        scene.create("registry").add<GameManager>();

        boxTemplate = &makeTemplate("box", Types::Type::BOX, 0.3f);
        SceneObject& model = scene.create("model", boxTemplate);
        scene.create("body", &model);
        scene.create("flapA", &model);
        scene.create("flapB", &model);
        poolObj = &scene.create("pool");
        pool = &poolObj->add<ObjectPool>();
        // The lists are indexed by the Pool constants, so they get their slots before Box is
        // filled in. The other amounts stay zero.
        pool->objects.resize(10);
        pool->amountPool.assign(10, 0);
        pool->objects[Pool::Box] = boxTemplate;
        pool->amountPool[Pool::Box] = boxes;

        playerObj = &scene.create("player");
        playerObj->tag = "Player";
        inv = &playerObj->add<PlayerInventory>();
        inv->isPlayer = true;
        // Carried objects become children of this anchor, which is how the tests recognise them as
        // being on the stack.
        inv->item = scene.create("anchor", playerObj);
        playerObj->add<PlayerManager>();

        SceneObject& area = scene.create("boxArea");
        area.tag = "BoxArea";
        area.setPosition({5, 0, 0});
        boxArea = &area.add<BoxzoneManager>();

        ringTemplate = &makeTemplate("singleRing", Types::Type::SINGLERING, 0.3f);
        SceneObject& deflated = makeTemplate("deflated", Types::Type::DEFLATED_pink, 0.2f);
        SceneObject& machine = scene.create("Pump1");
        machine.setPosition({0, 0, 10});
        pump = &machine.add<Producer>();
        pumpAnim = &machine.add<PumpObject>();
        pump->deflatedObject = deflated;
        // The product is the same template that give() copies for carried rings, so a produced
        // ring and a given ring have the same type.
        pump->product = ringTemplate->get<ObjectType>();
        // Positions are local to the machine, which stands at (0, 0, 10), so the output point at
        // (2, 0, 0) lies at (2, 0, 10) in the level.
        auto point = [&](const char* name, Vec3 local) {
            SceneObject& p = scene.create(name, &machine);
            p.setLocalPosition(local);
            return Handle<SceneObject>(p);
        };
        pump->inputArea = point("input", {-2, 0, 0});
        pump->inputArea->tag = "InputArea";
        pump->outputArea = point("output", {2, 0, 0});
        pump->outputArea->tag = "OutputArea";
        pump->inputPos = point("inputPos", {-2, 0.5f, 0});
        pump->outputPos = point("outputPos", {1.5f, 0.5f, 0});
        pump->transformPos = point("open", {-1, 0.5f, 0});
        pump->pumpTransform = point("pumpPoint", {0, 1, 0});
        pump->pumpEffect = scene.create("pumpFx", &machine).add<Effect>();
        pump->boxDisolveEffect = scene.create("boxFx", &machine).add<Effect>();

        stay = &scene.create("contacts").add<EachStep>();
    }

    void start() { scene.start(); }
    void frames(int n) { test::frames(engine, n); }
    // Adding a half rounds to the nearest frame, so a product just under a whole number does not
    // lose one: 0.3 s gives 18 frames.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // Runs frames until `done` holds or `limit` seconds pass; returns the scene time.
    double until(const std::function<bool()>& done, double limit = 30) {
        // The limit counts from now, not from the start of the scene. A condition that already
        // holds costs no frame, and running out of time returns the time in the same way, so
        // callers must check the result themselves.
        double end = scene.time() + limit;
        while (!done() && scene.time() < end) frames(1);
        return scene.time();
    }
    // Puts a carried copy of a template on the player's stack.
    ObjectType& give(const SceneObject& tmpl) {
        // The copy goes straight onto the stack with no timer or limit check, so a test can carry
        // more than maxItem. The template needs an ObjectType, because the result is dereferenced.
        SceneObject& o = scene.copy(tmpl, inv->item.get());
        ObjectType* t = o.get<ObjectType>();
        inv->items.put(t);
        return *t;
    }
};

}  // namespace fp::test
