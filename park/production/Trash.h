#pragma once
// The trash bin: throws the top carried object away while the player stands still at it.
#include <vector>

#include "core/ObjectType.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"

namespace fp {

class Trash : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    bool isDeleting = false;
    float objectMoveTime = 0.2f;
    Vec3 originalObjectScale{1, 1, 1};
    Handle<Effect> trashEffect;

    static void describe(FieldList<Trash>& f);
    void onFirstActive() override;

    void DeleteObject(std::vector<Handle<ObjectType>>& playerItems);

private:
    Routine ThrowRoutine(std::vector<Handle<ObjectType>>* playerItems);
};

}  // namespace fp
