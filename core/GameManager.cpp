#include "core/GameManager.h"

#include "core/SaveKeys.h"
#include "customers/ConsumerManager.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "production/Producer.h"
#include "platform/numbers.h"
#include "purchases/IAction.h"
#include "purchases/Purchase.h"

namespace fp {

void GameManager::describe(FieldList<GameManager>& f) {
    f.add("moneyValueperObject", &GameManager::moneyValueperObject);
    f.add("isAdScene", &GameManager::isAdScene);
}

void GameManager::onCreated() {
    time = SaveKeys::Time.read();
    gm = this;
    consumerManager = get<ConsumerManager>();
    level = SaveKeys::PlayerLevel.read();
    callRepeating(0, 1, [this] { UpdateTime(); });
    engine().analytics().gameStarted(formatInt(level));
    gatherWorld();
}

void GameManager::gatherWorld() {
    slides.clear();
    for (SlideManager* m : scene().findAll<SlideManager>()) slides.emplace_back(m);
    slideControllers.clear();
    for (const Handle<SlideManager>& m : slides)
        for (const Handle<SlideController>& c : m->slides) slideControllers.push_back(c);
    producers.clear();
    for (Producer* p : scene().findAll<Producer>()) producers.emplace_back(p);
    purchaseList.clear();
    for (Purchase* p : scene().findAll<Purchase>()) purchaseList.emplace_back(p);
    const std::vector<Handle<Purchase>> zones = purchaseList;
    for (const Handle<Purchase>& z : zones)
        if (z && z->dontCheck)
            std::erase_if(purchaseList, [&](const Handle<Purchase>& p) { return p == z; });
    // First restore pass: each unlock action replays its bought state. Upgrade zones restore
    // themselves.
    for (const Handle<Purchase>& z : zones) {
        Purchase* p = z.get();
        if (!p || p->isUpgrade || p->dontCheck) continue;
        if (IAction* action = p->object().get<IAction>())
            action->Check();
        else
            debugLog().warning("purchase zone \"" + p->object().name + "\" has no action to restore");
    }
}

// Saved with every count, so a game that is killed loses no more play time than other progress (the
// store writes it out with the rest of its batch). Once the level is completed the store belongs to
// the next level, whose time starts from nothing.
void GameManager::UpdateTime() {
    time += 1;
    if (SaveKeys::PlayerLevel.read() == level) SaveKeys::Time.write(time);
}

void GameManager::onQuitting() {
    level = SaveKeys::PlayerLevel.read();
    SaveKeys::Time.write(time);
    engine().analytics().gameFinished(false, gm ? gm->time : time, formatInt(level));
}

}  // namespace fp
