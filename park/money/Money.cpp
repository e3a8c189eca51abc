/*
 * Throws a burst of loose notes from the pool around its own object and switches that object off
 * when the throw ends. The first throw is decided in onFirstActive, later ones by onEnabled, and
 * both go through SpawnMoney. isFirst and activatingSelf_ keep one activation from throwing twice.
 * CollectMoney sends the notes remembered in moneys to a target.
 */
#include "money/Money.h"

#include "core/SceneKeys.h"
#include "money/MoneyMover.h"
#include "core/ObjectPool.h"
#include "core/SaveKeys.h"
#include "player/PlayerInventory.h"

namespace fp {

void Money::describe(FieldList<Money>& f) {
    f.add("money", &Money::money);
    f.add("isStartMoney", &Money::isStartMoney);
}

void Money::onFirstActive() {
    player = scene().findByTag(Tag::Player);
    inventory = player ? player->get<PlayerInventory>() : nullptr;
    moneys.clear();
    if (!isStartMoney) {
        SpawnMoney(false);
    } else {
        int coins = inventory ? inventory->GetCoin() : 0;
        // Start money is thrown while the saved flag is 0 or the balance is empty: flag 1 with 30
        // coins throws nothing, flag 1 with 0 coins throws.
        if (SaveKeys::willMoneySpawn.read(engine()) == 0 || coins == 0) SpawnMoney(true);
    }
    // Set last, so an enable that comes before this point leaves the throw to this method.
    isFirst = true;
}

void Money::onEnabled() {
    object().tag = Tag::Money;
    // SpawnMoney activating this object starts its own throw; the enable must not add a second.
    if (isFirst && !activatingSelf_) SpawnMoney(false);
}

void Money::onDisabled() { isStartMoney = false; }

void Money::SpawnMoney(bool isStart) {
    activatingSelf_ = true;
    object().setActive(true);
    activatingSelf_ = false;
    ThrowRoutine(isStart);
}

Routine Money::ThrowRoutine(bool isStart) {
    for (int i = money; i >= 1; --i) {
        ObjectPool* pool = scene().single<ObjectPool>();
        if (!pool) break;
        SceneObject* note = nullptr;
        if (pool->activeMoneyCount < pool->maxVisibleMoney) {
            note = pool->GetPooledObject(Pool::ThrownNote);
        } else {
            // At the limit a note already lying about is reused: it gains 1 in worth and is moved
            // to the new spot below.
            note = pool->GetPooledActiveObject(Pool::ThrownNote);
            if (note) {
                if (MoneyMover* m = note->get<MoneyMover>()) m->moneyValue += 1;
            } else {
                // No thrown note to fold the coin into (a limit of 0 or below): throw a new one.
                note = pool->GetPooledObject(Pool::ThrownNote);
            }
        }
        if (!note) break;
        pool->activeMoneyCount += 1;
        Random& r = random();
        float x = r.range(-0.5f, 0.5f), y = r.range(1, 1.5f), z = r.range(-0.5f, 0.5f);
        note->setPosition(object().position() + Vec3{x, y, z});
        note->setActive(true);
        moneys.push_back(note);
        // Start money appears without pauses; any other burst of 50 notes takes about 5 seconds.
        if (!isStart) co_await wait(0.1);
    }
    object().setActive(false);
}

void Money::CollectMoney(SceneObject& target) {
    // The goal is fixed here, one unit above where the target stands now; the notes do not follow
    // it.
    Vec3 to = target.position() + Vec3::up();
    for (const Handle<SceneObject>& h : moneys) {
        SceneObject* note = h.get();
        if (!note) continue;
        float t = random().range(0.2f, 0.5f);
        tween::move(*note, to, t);
        // Tweens run whatever this burst's own state, so the switch-offs hang on them.
        tween::delayedCall(*note, t).onComplete([h] {
            if (h) h->setActive(false);
        });
    }
    // Two seconds outlast the longest flight of 0.5, so the burst goes off after its notes.
    Handle<SceneObject> self = object();
    tween::delayedCall(object(), 2).onComplete([self] {
        if (self) self->setActive(false);
    });
}

}  // namespace fp
