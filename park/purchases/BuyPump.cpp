/*
 * Turns a paid or saved pump purchase into a running pump. On first activation Check hands out the
 * pump id and looks up the registry and zone, then unlocks at once if the saved key reads 1;
 * Result unlocks after a payment. Both go through Unlock, which finishes the zone, shows the
 * machine, registers its producer and lets customers want the matching ring. Its restoring flag
 * leaves out the save and the event, which belong to a real sale.
 */
#include "purchases/BuyPump.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "customers/ConsumerManager.h"
#include "platform/numbers.h"
#include "production/Producer.h"
#include "purchases/BuyBananaPump.h"
#include "purchases/BuyMultiplePump.h"
#include "purchases/BuySinglePump.h"
#include "purchases/BuyWatermelonPump.h"
#include "purchases/ProducerUpgrade.h"
#include "purchases/PumpManager.h"
#include "purchases/Purchase.h"
#include "purchases/zones.h"

namespace fp {

static bool ConsumerManager::*ringFlag(BuyPump::RingFlag flag) {
    switch (flag) {
        case BuyPump::RingFlag::Single: return &ConsumerManager::isSingleRing;
        case BuyPump::RingFlag::Multi: return &ConsumerManager::isMultiRing;
        case BuyPump::RingFlag::Watermelon: return &ConsumerManager::isWaterMelongRing;
        case BuyPump::RingFlag::Banana: return &ConsumerManager::isBananaRing;
    }
    // Reached only by a value outside the enum.
    return &ConsumerManager::isSingleRing;
}

void BuyPump::onFirstActive() { Check(); }

void BuyPump::CopyId() {
    if (upgradeScript) upgradeScript->id = id;
}

void BuyMultiplePump::CopyId() {
    // Besides upgradeScript, the ProducerUpgrade actions found under the machine take the same id,
    // so with id 3 they all report "PumpUpgrade3".
    BuyPump::CopyId();
    if (resultObj)
        for (ProducerUpgrade* u : resultObj->getAllInChildren<ProducerUpgrade>(true)) u->id = id;
}

void BuyPump::Check() {
    // Done before the key is tested, so the upgrade actions have their id even while the pump is
    // unsold.
    CopyId();
    gm = scene().single<GameManager>();
    purchase = object().get<Purchase>();
    if (kind_.key->read(engine()) != 1) return;
    Unlock(true);
}

void BuyPump::Result() { Unlock(false); }

void BuyPump::Unlock(bool restoring) {
    // Check normally fills both handles; these lookups cover a Result that arrives with either
    // still empty.
    if (!purchase) purchase = object().get<Purchase>();
    if (!gm) gm = scene().single<GameManager>();
    if (purchase) FinishZone(*purchase);
    if (!restoring) kind_.key->write(engine(), 1);

    SceneObject* pump = machine();
    if (pump) pump->setActive(true);
    if (body) PopUp(*body, Vec3::one(), 1.5f);
    if (pump && gm) {
        Producer* producer = pump->get<Producer>();
        // The machine's own Producer wins; its children are searched only when it has none.
        if (!producer) producer = pump->getInChildren<Producer>();
        if (producer) gm->list<Producer>().push_back(producer);
    }
    // The spawner sits on the registry's object.
    ConsumerManager* spawner = gm ? (gm->consumerManager ? dynamic_cast<ConsumerManager*>(gm->consumerManager.get())
                                                         : gm->object().get<ConsumerManager>())
                                  : nullptr;
    if (spawner) {
        // The flag is set before the spawner is enabled, so the new ring kind is already allowed
        // when it starts.
        spawner->*ringFlag(kind_.flag) = true;
        spawner->setEnabled(true);
    }
    // Told on restore as well as on sale, unlike the event below.
    if (PumpManager* chain = scene().findFirst<PumpManager>(); chain && purchase) chain->UnlockPump(*purchase);
    if (!restoring) SendEvent(scene(), "UnlockPump" + formatInt(id));
    // The machine stays when its zone goes.
    if (pump) pump->setParent(nullptr);
    object().setActive(false);
}

template <class T>
static void describePump(FieldList<T>& f, Handle<SceneObject> T::*machine, const char* machineName) {
    f.add(machineName, machine);
    f.add("body", &T::body);
    f.add("id", &T::id);
    f.add("upgradeScript", &T::upgradeScript);
}

void BuySinglePump::describe(FieldList<BuySinglePump>& f) { describePump(f, &BuySinglePump::result, "result"); }
void BuyWatermelonPump::describe(FieldList<BuyWatermelonPump>& f) { describePump(f, &BuyWatermelonPump::result, "result"); }
void BuyBananaPump::describe(FieldList<BuyBananaPump>& f) { describePump(f, &BuyBananaPump::result, "result"); }
void BuyMultiplePump::describe(FieldList<BuyMultiplePump>& f) { describePump(f, &BuyMultiplePump::resultObj, "resultObj"); }

}  // namespace fp
