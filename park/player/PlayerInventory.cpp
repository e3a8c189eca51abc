/*
 * Keeps a holder's carried stack laid out and its coin balance shown. Stack changes are noticed by
 * count: SortItemsIfChanged compares it with the caller's last value and runs SortItems, which
 * ends by updating the full sign. Balance changes go through SetCoin, which refreshes the label
 * and, for the player, has the open zones check for a purchase and writes the save. Other holders
 * load and save nothing.
 */
#include "player/PlayerInventory.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "platform/numbers.h"
#include "core/OpenZones.h"

namespace fp {

namespace {
// Above this many running tweens a layout snaps objects into place instead of tweening them.
constexpr size_t kTweenOverload = 300;
}  // namespace

void PlayerInventory::describe(FieldList<PlayerInventory>& f) {
    f.add("isPlayer", &PlayerInventory::isPlayer);
    f.add("maxItem", &PlayerInventory::maxItem);
    f.add("item", &PlayerInventory::item);
    f.add("itemPos", &PlayerInventory::itemPos);
    f.add("moneyStackHeight", &PlayerInventory::moneyStackHeight);
    f.add("moneyStackWidth", &PlayerInventory::moneyStackWidth);
    f.add("moneyText", &PlayerInventory::moneyText);
    f.add("sideWayStack", &PlayerInventory::sideWayStack);
    f.add("maxItemSign", &PlayerInventory::maxItemSign);
    f.add("source", &PlayerInventory::source);
    f.add("pickupItemSound", &PlayerInventory::pickupItemSound);
    f.add("dropItemSound", &PlayerInventory::dropItemSound);
    f.add("pickupMoney", &PlayerInventory::pickupMoney);
    f.add("dropMoneySound", &PlayerInventory::dropMoneySound);
}

void PlayerInventory::onCreated() {
    if (!isPlayer) return;
    if (!source) source = get<SoundSource>();
    coin = SaveKeys::PlayerMoney.read(engine());
    findCheckBuying();
    // Brings the label and the open zones in line with the loaded balance; the save gets back the
    // value just read.
    SetCoin(coin);
}

void PlayerInventory::onFirstActive() { boxPickupTimer = 0; }

void PlayerInventory::onFrame() {
    if (isPlayer) return;  // the player's timer is advanced by its PlayerManager
    if (boxPickupTimer <= 20) boxPickupTimer += static_cast<float>(deltaTime());
}

void PlayerInventory::SetCoin(int newCoin) {
    coin = newCoin;
    if (Label* label = moneyText.get()) {
        SceneObject& o = label->object();
        // The pulse grows from the current scale, so starting one at the peak of another would aim
        // for 1.44 times the size instead of 1.2.
        if (!tween::isTweening(o)) tween::scale(o, o.localScale() * 1.2f, 0.1f).pingPong(1);
        label->text = formatInt(coin);
    }
    if (isPlayer) {
        if (!checkBuying) findCheckBuying();
        notifyCheckBuying();
    }
    // Only the player's balance is saved: a worker's stack must never overwrite it.
    if (isPlayer) SaveKeys::PlayerMoney.write(engine(), coin);
}

void PlayerInventory::AddDebugMoney(int addedMoney) { SetCoin(coin + addedMoney); }

// Notes are placed in a grid by their index in the whole stack, other objects by adding up
// heights. With W = 3, H = 2 and the narrow spacing, a note at index 7 lies in the middle of the
// first row of the second layer: x = itemPos.x, z = itemPos.z - 0.3. W must not be 0, since fmod
// would give NaN.
void PlayerInventory::SortItems() {
    const float W = moneyStackWidth;
    const float H = moneyStackHeight;
    const float S = sideWayStack ? 0.8f : 0.4f;
    nonMoneyItems = 0;
    pos = itemPos;
    int layer = 0;
    // Read once before the loop, so a pass that starts overloaded snaps all its objects, even if
    // the cancels below bring the number under the limit.
    const bool overloaded = tween::running(scene()) >= kTweenOverload;
    for (size_t index = 0; index < items.size(); ++index) {
        ObjectType* it = items[index].get();
        if (!it) continue;
        const float i = static_cast<float>(index);
        const float h = it->objectHeight;
        SceneObject& o = it->object();
        if (it->type == Types::Type::Money) {
            if (index != 0 && std::fmod(i, W) == 0) pos.y += h;
            // A full layer of H * W notes is done: the next starts at the base height again, 0.5
            // further back.
            if (index != 0 && std::fmod(i, H * W) == 0) {
                layer += 1;
                pos.y = itemPos.y;
            }
            pos.x = itemPos.x + std::fmod(i, W) * S - std::trunc(W / 2) * S;
            pos.z = itemPos.z + 0.2f - 0.5f * static_cast<float>(layer);
            if (!sideWayStack) {
                // Levels the note and clears its heading.
                const Quat q = o.localRotation();
                o.setLocalRotation(Quat::euler(q.x, 0, q.z));
            }
        } else {
            nonMoneyItems += 1;
            pos.x = itemPos.x;
            // The height is added before placing, so a first object 0.5 high lies 0.5 above
            // itemPos.y.
            pos.y += h;
            if (it->type == Types::Type::TRIPLERING) {
                pos.x = itemPos.x;
                pos.z = itemPos.z - 1;
            }
        }
        tween::cancel(o);
        // Counted again because this loop starts tweens itself: a pass that begins at 290 can
        // reach 300 partway and snap the rest.
        if (overloaded || tween::running(scene()) >= kTweenOverload) o.setLocalPosition(pos);
        else tween::moveLocal(o, pos, GameManager::objectMoveTime);
    }
    // Notes are left out, so carried money does not bring up the full sign.
    CheckMaxItemStatus(nonMoneyItems);
}

// Sees only the count: swapping one object for another passes unnoticed. A second caller sharing
// the same counter would miss changes the first had already seen.
void PlayerInventory::SortItemsIfChanged(int& lastCount) {
    const int count = items.count();
    if (count == lastCount) return;
    lastCount = count;
    SortItems();
}

void PlayerInventory::CheckMaxItemStatus(int count) {
    if (!isPlayer) return;
    SceneObject* sign = maxItemSign.get();
    if (!sign) return;
    if (count < maxItem) {
        tween::cancel(*sign);
        sign->setActive(false);
        return;
    }
    sign->setActive(true);
    // Uses the height left by the last layout, so SortItems must have run first for the sign to
    // clear the top object.
    sign->setLocalPosition({0, pos.y + 1.7f, 0});
    if (!tween::isTweening(*sign)) tween::moveLocalY(*sign, pos.y + 1.8f, 1).pingPong();
}

void PlayerInventory::Receive(ObjectType& carried, Vec3 localAngles, float rise) {
    SceneObject& o = carried.object();
    o.setParent(item.get());
    o.setLocalEulerAngles(localAngles);
    // The size is read before the put, so the object itself is not counted: the third one, with a
    // rise of 0.3, heads for 0.6 above the base.
    tween::moveLocal(o, itemPos + Vec3::up() * (static_cast<float>(items.size()) * rise), ItemStack::moveTime);
    items.put(&carried);
}

SceneObject* PlayerInventory::FindLastMoney() {
    for (size_t k = items.size(); k-- > 0;) {
        ObjectType* it = items[k].get();
        if (!it || it->type != Types::Type::Money) continue;
        SceneObject& o = it->object();
        // A layout tween works in local coordinates, which would mean another place once the note
        // has no parent.
        tween::cancel(o);
        items.take(k);
        o.setParent(nullptr, true);
        return &o;
    }
    return nullptr;
}

void PlayerInventory::playClip(const std::string& clip) {
    if (!isPlayer) return;
    if (SoundSource* s = source.get()) s->playOnce(clip);
}

void PlayerInventory::findCheckBuying() { checkBuying = OpenZones::find(scene()); }

void PlayerInventory::notifyCheckBuying() {
    if (OpenZones* c = OpenZones::of(checkBuying)) c->CheckBuy();
}

}  // namespace fp
