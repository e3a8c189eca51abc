/*
 * Exposes the slide lists and waiting position through describe, spaces the waiting line out from
 * waitPos, and finds a group's place in it.
 */
#include "customers/SlideManager.h"

#include "customers/ConsumerGroup.h"
#include "customers/SlideController.h"
#include "purchases/Purchase.h"

namespace fp {

void SlideManager::describe(FieldList<SlideManager>& f) {
    f.add("waitPos", &SlideManager::waitPos);
    f.add("consumerInputCapacity", &SlideManager::consumerInputCapacity);
    f.add("slides", &SlideManager::slides);
    f.add("lockedSlides", &SlideManager::lockedSlides);
}

void SlideManager::onFirstActive() {}
void SlideManager::UnlockSlide(Purchase& purchase) { (void)purchase; }
void SlideManager::SortConsumers() {}
Vec3 SlideManager::linePoint(int index) const {
    // Places lie 4 units apart along the forward direction, starting 1 unit out: indexes 0, 1 and
    // 2 give 1, 5 and 9.
    return waitPos ? waitPos->position() + waitPos->forward() * (4.0f * static_cast<float>(index) + 1.0f) : Vec3{};
}
// Compares by address and returns the first match, or -1 when the group isn't in the list.
int SlideManager::indexOf(const ConsumerGroup* group) const {
    for (size_t i = 0; i < consumers.size(); ++i)
        if (consumers[i].get() == group) return static_cast<int>(i);
    return -1;
}

}  // namespace fp
