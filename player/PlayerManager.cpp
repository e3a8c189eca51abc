#include "player/PlayerManager.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"

namespace fp {

void PlayerManager::describe(FieldList<PlayerManager>& f) {
    f.add("isMoneyStackable", &PlayerManager::isMoneyStackable);
    f.add("level", &PlayerManager::level);
    f.add("maxLevel", &PlayerManager::maxLevel);
    f.add("child", &PlayerManager::child);
}

void PlayerManager::onCreated() {
    inventory = get<PlayerInventory>();
    characterController = get<MoveController>();
    playerController = characterController;
    anim = get<Animator>();
    // rigid / coll: taken once the contact world is linked in (PENDING-PHYSICS)
    characterMovement = scene().findFirst<Joystick>();
}

void PlayerManager::onFirstActive() {
    if (GameManager::gm && GameManager::gm->isAdScene) return;
    const SaveKeys::PlayerValue saved = SaveKeys::readPlayer();
    level = saved.level;
    if (PlayerInventory* inv = inventory.get()) inv->maxItem = saved.maxItem;
}

void PlayerManager::onFrame() {
    PlayerInventory* inv = inventory.get();
    if (!inv) return;
    const int count = static_cast<int>(inv->items.size());
    if (count != oldCount) {
        oldCount = count;
        inv->SortItems();
    }
    if (inv->boxPickupTimer <= 20) inv->boxPickupTimer += static_cast<float>(deltaTime());
}

bool PlayerManager::canCarryMore() const {
    const PlayerInventory* inv = inventory.get();
    return inv && static_cast<int>(inv->items.size()) < inv->maxItem + stackableCoin;
}

bool PlayerManager::isStandingStill() const {
    const MoveController* mc = characterController.get();
    return !mc || mc->moveDirection.length() == 0;
}

void PlayerManager::onEntered(Volume& other) { (void)other; }
void PlayerManager::onStays(Volume& other) { (void)other; }
void PlayerManager::onLeft(Volume& other) { (void)other; }
void PlayerManager::onCollided(Volume& other) { (void)other; }

Routine PlayerManager::SlideGuard() {
    isSlide = true;
    co_await wait(1);
    isSlide = false;
}

void PlayerManager::collectMoney(SceneObject& money, bool mayStack) {
    (void)money;
    (void)mayStack;
}

}  // namespace fp
