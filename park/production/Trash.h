#pragma once
// The trash bin: throws the top carried object away while the player stands still at it.
#include "core/ItemStack.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "player/PlayerZone.h"

namespace fp {

class PlayerInventory;

class Trash : public Component, public PlayerZone {
public:
    bool servesTag(std::string_view tag) const override;
    void playerStays(PlayerManager& player, std::string_view tag) override;
    bool isDeleting = false;
    // Each of the throw's two moves takes twice a stack's move time.
    static constexpr float objectMoveTime = 2 * ItemStack::moveTime;
    Vec3 originalObjectScale{1, 1, 1};
    Handle<Effect> trashEffect;

    static void describe(FieldList<Trash>& f);

    // Throws the holder's top object away.
    void DeleteObject(PlayerInventory& holder);

private:
    Routine ThrowRoutine(Handle<PlayerInventory> holder);
};

}  // namespace fp
