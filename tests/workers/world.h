/*
 * Sets up a small scene that worker tests build on. The Yard constructor makes what they share: a
 * floor, the registry, the event manager and a pool that holds boxes. A test then adds a box area,
 * pumps and worker templates, starts the scene, fills the registry lists it needs and copies
 * workers from their templates. After that it moves time on through run and runUntil, or steps the
 * engine itself.
 */
#pragma once
// A walkable yard with the registry, the object pool (boxes), a box area and pumps, for the
// worker tests.
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"
#include "events/CustomEventManager.h"
#include "support/frames.h"
#include "workers/ServerStats.h"

namespace fp::test {


struct Yard {
    // Must stay declared before s: members are initialised in declaration order, and s is bound to
    // a scene that this engine creates.
    Engine engine;
    Scene& s = engine.newScene("yard");
    GameManager* gm = nullptr;
    ObjectPool* pool = nullptr;
    BoxzoneManager* boxes = nullptr;

    Yard() {
        s.setNav(makeNavWorld());
        SceneObject& floor = s.create("floor");
        // At y = -0.5 with a height of 1, a floor centred on its position has its top at y = 0,
        // the height at which the tests place pumps and workers.
        floor.setPosition({0, -0.5f, 0});
        Visual& v = floor.add<Visual>();
        v.size = {60, 1, 60};
        v.walkable = true;
        gm = &s.create("registry").add<GameManager>();
        s.create("events").add<CustomEventManager>();
        pool = &s.create("pool").add<ObjectPool>();
        // Both lists are indexed by the same pool number, so they get the same length. Only the
        // Box slot is filled; the others keep an amount of 0.
        pool->objects.resize(10);
        pool->amountPool.assign(10, 0);
        pool->objects[Pool::Box] = &carried("box", Types::Type::BOX);
        pool->amountPool[Pool::Box] = 4;
    }

    SceneObject& carried(const std::string& name, Types::Type type) {
        SceneObject& t = s.createTemplate(name);
        ObjectType& o = t.add<ObjectType>();
        o.type = type;
        o.objectHeight = 0.3f;
        return t;
    }

    BoxzoneManager& boxArea(Vec3 at) {
        SceneObject& o = s.create("boxArea");
        o.setPosition(at);
        // A second call moves this pointer to the new area.
        boxes = &o.add<BoxzoneManager>();
        return *boxes;
    }

    // A pump taking `input` and making `output`, its points laid out around it.
    Producer& pump(const std::string& name, Vec3 at, Types::Type input, Types::Type output) {
        SceneObject& o = s.create(name);
        o.setPosition(at);
        // Each point is a child of the pump and takes a local offset, so it follows the pump: for
        // one at {10, 0, 4} the input point lies at {8.5, 0, 4}.
        auto point = [&](const char* n, Vec3 offset) {
            SceneObject& p = s.create(n, &o);
            p.setLocalPosition(offset);
            return &p;
        };
        Producer& p = o.add<Producer>();
        p.inputType = input;
        p.inputPos = point("inputPos", {-1.5f, 0, 0});
        p.inputArea = point("inputArea", {-1.5f, 0, 0});
        p.outputArea = point("outputArea", {1.5f, 0, 0});
        p.outputPos = point("outputPos", {1.5f, 0, 0});
        p.transformPos = point("transformPos", {-0.5f, 0.5f, 0});
        p.pumpTransform = point("pumpTransform", {0, 0.5f, 0});
        // Each pump gets two templates of its own, named after it, such as PumpADeflated and
        // PumpARing.
        p.deflatedObject = &carried(name + "Deflated", Types::Type::DEFLATED_pink);
        p.product = carried(name + "Ring", output).get<ObjectType>();
        return p;
    }

    // A worker template: agent, stack, stats and the given behaviour.
    template <class Behaviour>
    SceneObject& workerTemplate(const std::string& name, ServerStats::ServerType type, float stop = 0.5f) {
        SceneObject& t = s.createTemplate(name);
        t.add<WalkAgent>().stoppingDistance = stop;
        t.add<Animator>();
        PlayerInventory& inv = t.add<PlayerInventory>();
        inv.item = &s.create("stack", &t);
        t.add<Behaviour>();
        ServerStats& stats = t.add<ServerStats>();
        stats.type = type;
        return t;
    }

    // The test:: prefix is needed: without it the name would find this member instead of the free
    // function.
    void run(double seconds) { test::run(engine, seconds); }
    // Steps until `done` holds (true) or the time is up (false).
    template <class F>
    bool runUntil(double seconds, F done) {
        return test::runUntil(engine, seconds, done);
    }
};

}  // namespace fp::test
