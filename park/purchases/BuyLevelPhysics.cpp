// The ending's contact and body steps.
#include "player/PlayerManager.h"
#include "purchases/BuyLevel.h"

namespace fp {

// Only the zone's own object is searched; with no Volume there, coll stays null and
// DisableDoorVolume does nothing.
void BuyLevel::FindDoorVolume() { coll = object().get<Volume>(); }

std::string BuyLevel::DescribeDoorVolume() const { return describeComponent(coll.get()); }

void BuyLevel::DisableDoorVolume() {
    if (coll) coll->setEnabled(false);
}

std::string BuyLevel::DescribePlayerBody() const { return describeComponent(player ? player->rigid.get() : nullptr); }

void BuyLevel::StopPlayerBody() {
    // A kinematic body ignores forces, so gravity no longer moves the player.
    if (player && player->rigid) player->rigid->setKinematic(true);
}

void BuyLevel::DropLock() {
    for (SceneObject* part : {lockBody.get(), lockTorus.get()})
        if (part) part->add<Volume>().shape = Volume::Shape::Hull;
    // Added after the hull volume, so the torus already has a shape when its body appears.
    if (lockTorus) lockTorus->add<Body>();
}

}  // namespace fp
