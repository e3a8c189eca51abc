#pragma once
// The slides of one area: their waiting line of customer groups, the open slides, and the
// purchase zones of the locked slides, offered to the player one at a time.
#include <vector>

#include "platform/engine.h"
#include "core/LevelPart.h"
#include "core/Zone.h"

namespace fp {

class SceneCheck;
class SlideController;
class ConsumerGroup;

class SlideManager : public Component, public LevelPart {
public:
    void joinLevel(GameManager& gm) override;
    Handle<SceneObject> waitPos;
    int consumerInputCapacity = 0;
    std::vector<Handle<SlideController>> slides;
    std::vector<Handle<Zone>> lockedSlides;  // purchase zones
    std::vector<Handle<ConsumerGroup>> consumers;
    Handle<Component> checkBuying;  // an OpenZones

    static void describe(FieldList<SlideManager>& f);
    static void check(const SlideManager& self, SceneCheck& c);
    void onFirstActive() override;

    // A slide's purchase completed (bought now, or restored at load).
    void UnlockSlide(Zone& purchase);
    // The line moved up: every group in it walks to its new place.
    void SortConsumers();

    // Where the group at line index `index` stands: 4 units apart, the head 1 beyond waitPos.
    Vec3 linePoint(int index) const;
    // Index of `group` in the line, -1 when it is not in it.
    int indexOf(const ConsumerGroup* group) const;
};

}  // namespace fp
