/*
 * Opens a slide after a sale or from saved progress. Check finds the manager, registry and zone on
 * first activation and starts the routine if the slide's flag is saved; Result starts the same
 * routine after payment. The routine finishes the zone, reshapes the pool, saves the flag, shows
 * the slide and lists it with the manager and registry, then switches the zone's object off.
 */
#include "purchases/BuySlide.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "platform/numbers.h"
#include "platform/scenecheck.h"
#include "purchases/Purchase.h"
#include "purchases/zones.h"

namespace fp {

void BuySlide::check(const BuySlide& self, SceneCheck& c) {
    // The id forms the saved key, so two slides sharing one would also share their bought state:
    // selling one would restore both.
    if (int n = c.sharedFirst(self, [](const BuySlide& b) { return b.id; }))
        c.problem("slides", std::to_string(n) + " slide purchases with id " + std::to_string(self.id));
}

void BuySlide::describe(FieldList<BuySlide>& f) {
    f.add("slideObj", &BuySlide::slideObj);
    f.add("slideController", &BuySlide::slideController);
    f.add("slideManager", &BuySlide::slideManager);
    f.add("pool", &BuySlide::pool);
    f.add("newPoolTransform", &BuySlide::newPoolTransform);
    f.add("id", &BuySlide::id);
}

std::string BuySlide::SoldKey() const { return SaveKeys::slideSoldKey(id); }

void BuySlide::onFirstActive() { Check(); }

void BuySlide::Result() { UnlockRoutine(false); }

void BuySlide::Check() {
    if (!slideManager) slideManager = scene().findFirst<SlideManager>();
    gm = scene().single<GameManager>();
    purchase = object().get<Purchase>();
    // Restored already in this run (the zone finished but its routine still waits on the pool).
    if (purchase && purchase->isFinish) return;
    if (SaveKeys::readSlideSold(engine(), id) == 1) UnlockRoutine(true);
}

Routine BuySlide::UnlockRoutine(bool restoring) {
    // Finished before the wait below, because Check relies on isFinish to see that a routine is
    // already under way.
    if (purchase) FinishZone(*purchase);
    if (pool && newPoolTransform) {
        tween::scale(*pool, newPoolTransform->localScale(), 1).ease(Ease::OutElastic);
        tween::move(*pool, newPoolTransform->position(), 1).ease(Ease::OutElastic);
        // The slide appears halfway through the pool's one-second tweens. Without a pool or a
        // target there is no wait.
        co_await wait(0.5);
    }
    SaveKeys::writeSlideSold(engine(), id, 1);
    if (slideObj) {
        slideObj->setActive(true);
        // Moved out to the zone's parent, since a slide left under the zone would vanish when the
        // zone is switched off at the end.
        slideObj->setParent(object().parent());
    }
    if (slideManager && slideController) slideManager->slides.push_back(slideController);
    if (!restoring) {
        if (slideManager && purchase) slideManager->UnlockSlide(*purchase);
        if (gm && slideController) gm->list<SlideController>().push_back(slideController);
        SendEvent(scene(), "UnlockSlide" + formatInt(id));
    } else {
        // A restore fills the registry before calling the manager; a sale does it the other way
        // round.
        if (gm && slideController) gm->list<SlideController>().push_back(slideController);
        if (slideManager && purchase) slideManager->UnlockSlide(*purchase);
    }
    object().setActive(false);
}

}  // namespace fp
