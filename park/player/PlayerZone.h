#pragma once
// A place the character uses by standing in it (a pump's input or output, a purchase zone, the
// register, a slide's ring input, the trash...): the zone's side of the contact. The player finds
// the zone by the tag of the area it touches and calls it through this, so the player never
// includes the zones' folders, which lie above it.
#include <string_view>

namespace fp {

class PlayerManager;

class PlayerZone {
public:
    virtual ~PlayerZone() = default;
    // Whether this is the zone the area's tag stands for (one object may carry several zones).
    virtual bool servesTag(std::string_view tag) const = 0;
    // The character stands in the area this physics step, and the tag's condition holds.
    virtual void playerStays(PlayerManager& player, std::string_view tag) = 0;
    // The character left an area with the tag.
    virtual void playerLeft(PlayerManager&, std::string_view) {}
};

// A thing the character picks up by touching it (a note): taken into the inventory, carried
// on the stack when `stack`.
class PlayerPickup {
public:
    virtual ~PlayerPickup() = default;
    virtual void pickedUpBy(PlayerManager& player, bool stack) = 0;
};

}  // namespace fp
