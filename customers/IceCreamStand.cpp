/*
 * Exposes the stand's limits, positions and delay through describe. The remaining calls leave the
 * stand, the player and the notes unchanged, and FlyToPlayer ends without waiting.
 */
#include "customers/IceCreamStand.h"

namespace fp {

// currentMoney and activeCustomerCount, which IceCreamConsumer reads or lowers directly, are not
// listed here.
void IceCreamStand::describe(FieldList<IceCreamStand>& f) {
    f.add("maxMoney", &IceCreamStand::maxMoney);
    f.add("moneySpawnPos", &IceCreamStand::moneySpawnPos);
    f.add("buyIceCreamPos", &IceCreamStand::buyIceCreamPos);
    f.add("maxActiveCustomer", &IceCreamStand::maxActiveCustomer);
    f.add("customerDelay", &IceCreamStand::customerDelay);
    f.add("stackFullPopUp", &IceCreamStand::stackFullPopUp);
}
void IceCreamStand::onFirstActive() {}
void IceCreamStand::onFrame() {}
void IceCreamStand::GetItem(PlayerInventory& player) { (void)player; }
void IceCreamStand::AddMoneyToStack(MoneyMover& moneyMover) { (void)moneyMover; }
// The slot is the zero vector for every k, negative values included.
Vec3 IceCreamStand::StackSlot(int k) const {
    (void)k;
    return {};
}
void IceCreamStand::SendCustomer() {}
void IceCreamStand::CheckPopUp() {}
Routine IceCreamStand::FlyToPlayer(Handle<MoneyMover> note, Handle<SceneObject> player) {
    (void)note;
    (void)player;
    co_return;
}

}  // namespace fp
