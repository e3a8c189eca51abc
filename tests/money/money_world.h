/*
 * Builds a small level in which money can be thrown, stacked and collected without any scene file.
 * The constructor fills the pool's two note slots with templates and places the player and the
 * register, but starts nothing, so a test can still change limits, templates and the store. After
 * start(), time moves only through frames() and seconds(). The note helpers take from the same
 * pool that the bursts and the register use, so its size bounds them all.
 */
#pragma once
// A level with the pool's note templates, the player and a cash register.
#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "money/CashRegister.h"
#include "money/Money.h"
#include "money/MoneyMover.h"
#include "core/ObjectPool.h"
#include "platform/engine.h"
#include "player/PlayerInventory.h"
#include "support/frames.h"

namespace fp::test {

struct MoneyWorld {
    Engine engine;
    // Initialised from the engine, so it has to be declared after it.
    Scene& scene = engine.newScene("level");
    ObjectPool* pool = nullptr;
    SceneObject* playerObj = nullptr;
    PlayerInventory* inv = nullptr;
    CashRegister* reg = nullptr;

    SceneObject& noteTemplate(const char* name, bool passive) {
        SceneObject& t = scene.createTemplate(name);
        t.tag = passive ? "Money2" : "Money";
        ObjectType& ot = t.add<ObjectType>();
        ot.type = Types::Type::Money;
        ot.objectHeight = 0.05f;
        t.add<MoneyMover>().pasiveMoney = passive;
        return t;
    }

    explicit MoneyWorld(int thrown = 5, int stacked = 5) {
        scene.create("registry").add<GameManager>();
        pool = &scene.create("pool").add<ObjectPool>();
        // Ten slots are made but only two are filled. The others keep an amount of 0 and no
        // template.
        pool->objects.resize(10);
        pool->amountPool.assign(10, 0);
        pool->objects[Pool::ThrownNote] = noteTemplate("thrownNote", false);
        pool->amountPool[Pool::ThrownNote] = thrown;
        pool->objects[Pool::RegisterNote] = noteTemplate("registerNote", true);
        pool->amountPool[Pool::RegisterNote] = stacked;

        playerObj = &scene.create("player");
        playerObj->tag = "Player";
        playerObj->setPosition({0, 0, -6});
        inv = &playerObj->add<PlayerInventory>();
        inv->isPlayer = true;

        SceneObject& regObj = scene.create("register");
        regObj.setPosition({4, 0, 4});
        reg = &regObj.add<CashRegister>();
        // The anchor is a child of the register, so the stack moves along with it.
        reg->moneySpawnPos = scene.create("stackAnchor", &regObj);
    }

    void start() { scene.start(); }
    void frames(int n) { test::frames(engine, n); }
    // Adding 0.5 rounds to the nearest frame: a product such as 35.9999 gives 36 frames, where
    // plain truncation would give 35.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    // A register note from the pool, placed and activated.
    MoneyMover& takeNote(int value = 1) {
        SceneObject* note = pool->GetPooledObject(Pool::RegisterNote);
        note->setPosition(reg->object().position() + Vec3::up());
        note->setActive(true);
        MoneyMover& m = *note->get<MoneyMover>();
        // Set after the activation, so the requested value is the one that remains.
        m.moneyValue = value;
        return m;
    }
    // A note paid onto the register's stack.
    MoneyMover& payNote(int value = 1) {
        MoneyMover& m = takeNote(value);
        reg->AddMoneyToStack(m);
        return m;
    }
    // Counts the notes that are really showing: empty handles are skipped, and so is a note under
    // an inactive parent.
    int activeNotes(int index) const {
        int n = 0;
        for (auto& h : pool->lists[static_cast<size_t>(index)])
            if (h && h->activeInHierarchy()) ++n;
        return n;
    }
};

}  // namespace fp::test
