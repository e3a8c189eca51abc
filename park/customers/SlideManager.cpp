/*
 * Offers locked slides for purchase one after another and works out where waiting groups stand.
 * joinLevel puts the open slides on the level's list, onFirstActive uses that list to decide
 * whether a first purchase zone must show, and UnlockSlide brings up the next zone after each
 * purchase.
 */
#include "customers/SlideManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "customers/ConsumerGroup.h"
#include "customers/SlideController.h"
#include "core/OpenZones.h"
#include "platform/scenecheck.h"

namespace fp {

void SlideManager::check(const SlideManager& self, SceneCheck& c) {
    c.onWalkingSurface(self.waitPos.get(), "the head of the waiting line");
}

void SlideManager::describe(FieldList<SlideManager>& f) {
    f.add("waitPos", &SlideManager::waitPos);
    f.add("consumerInputCapacity", &SlideManager::consumerInputCapacity);
    f.add("slides", &SlideManager::slides);
    f.add("lockedSlides", &SlideManager::lockedSlides);
}

void SlideManager::onFirstActive() {
    checkBuying = OpenZones::find(scene());
    for (const Handle<Zone>& zone : lockedSlides)
        if (zone) zone->object().setActive(false);
    // The first slide must be buyable when none is open yet.
    const GameManager* gm = scene().single<GameManager>();
    // Slides count as open once joinLevel has listed them, so that call must come before this
    // test.
    const bool noSlide = !gm || gm->list<SlideController>().empty();
    if (!lockedSlides.empty() && noSlide && lockedSlides.front()) lockedSlides.front()->object().setActive(true);
}

void SlideManager::UnlockSlide(Zone& purchase) {
    if (!checkBuying) checkBuying = OpenZones::find(scene());
    // With zones A, B, C, buying A lists B and leaves only C here. Buying B later removes nothing
    // at this step, then lists C.
    std::erase_if(lockedSlides, [&](const Handle<Zone>& h) { return h.get() == &purchase; });
    if (!lockedSlides.empty()) {
        // (A zone gone since has no place on the list: nothing there reads an entry of none.)
        if (GameManager* gm = scene().single<GameManager>())
            if (Zone* next = lockedSlides.front().get()) next->listAsOpen(*gm);
        lockedSlides.erase(lockedSlides.begin());
    }
    // Runs last, after the next zone has been listed.
    if (OpenZones* c = OpenZones::of(checkBuying)) c->CheckBuy();
}

void SlideManager::SortConsumers() {
    // Looping over a copy keeps the iteration valid if a group changes the line during its call.
    const std::vector<Handle<ConsumerGroup>> line = consumers;
    for (const Handle<ConsumerGroup>& group : line)
        if (group) group->SortConsumers();
}

// Index 0 stands 1 unit along waitPos's forward axis, index 2 stands 9. Without waitPos every
// index gives the manager's own position.
Vec3 SlideManager::linePoint(int index) const {
    if (!waitPos) return object().position();
    return waitPos->position() + waitPos->forward() * (4.0f * static_cast<float>(index) + 1.0f);
}

int SlideManager::indexOf(const ConsumerGroup* group) const {
    for (size_t i = 0; i < consumers.size(); ++i)
        if (consumers[i].get() == group) return static_cast<int>(i);
    return -1;
}

void SlideManager::joinLevel(GameManager& gm) {
    gm.list<SlideManager>().emplace_back(this);
    for (const Handle<SlideController>& c : slides) gm.list<SlideController>().push_back(c);
}

}  // namespace fp
