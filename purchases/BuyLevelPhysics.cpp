// The ending's contact and body steps. The contact world is not linked into the game yet, so
// these stand in without touching volumes or bodies; the diagnostic lines still name them.
#include "player/PlayerManager.h"
#include "purchases/BuyLevel.h"

namespace fp {

void BuyLevel::FindDoorVolume() {}
std::string BuyLevel::DescribeDoorVolume() const { return coll ? object().name + " (Volume)" : "null"; }
void BuyLevel::DisableDoorVolume() {}
std::string BuyLevel::DescribePlayerBody() const {
    return player && player->rigid ? player->object().name + " (Body)" : "null";
}
void BuyLevel::StopPlayerBody() {}
void BuyLevel::DropLock() {}

}  // namespace fp
