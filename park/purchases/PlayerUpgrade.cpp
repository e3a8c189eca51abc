/*
 * Links the shared level steps to the player: the level lives in PlayerManager and the carrying
 * limit in its inventory. FindParts has to find the player first, as the other hooks do nothing
 * useful without it.
 */
#include "purchases/PlayerUpgrade.h"

#include "core/SaveKeys.h"
#include "core/SceneKeys.h"
#include "player/PlayerManager.h"

namespace fp {

template <class T>
static void describeLevelUp(FieldList<T>& f) {
    f.add("moneyImage", &T::moneyImage);
    f.add("maxText", &T::maxText);
    f.add("levelText", &T::levelText);
}

void PlayerUpgrade::describe(FieldList<PlayerUpgrade>& f) {
    describeLevelUp(f);
    f.add("cost", &PlayerUpgrade::cost);
    f.add("bubbleText", &PlayerUpgrade::bubbleText);
}

void PlayerUpgrade::FindParts() {
    if (player) return;
    if (SceneObject* p = scene().findByTag(Tag::Player)) player = p->get<PlayerManager>();
}

int PlayerUpgrade::ObjectLevel() const { return player ? player->level : 0; }
void PlayerUpgrade::SetObjectLevel(int level) {
    if (player) player->level = level;
}
// Without a player both level and maximum are 0, so LevelUp takes the zone as being at the top.
int PlayerUpgrade::ObjectMaxLevel() const { return player ? player->maxLevel : 0; }

void PlayerUpgrade::Apply(int L, bool top) {
    (void)top;
    // Level 0 allows 3 items and level 3 allows 6 with the default ladder.
    if (player && player->inventory) player->inventory->maxItem = static_cast<int>(Rung(capacity, L));
}

void PlayerUpgrade::Save() {
    if (!player) return;
    SaveKeys::writePlayer(engine(), {player->level, player->inventory ? player->inventory->maxItem : 0});
}

int PlayerUpgrade::Restore() {
    const SaveKeys::PlayerValue v = SaveKeys::readPlayer(engine());
    if (player) {
        player->level = v.level;
        // Holds only briefly: the LevelUp call that follows in Check sets the limit again from the
        // ladder.
        if (player->inventory) player->inventory->maxItem = v.maxItem;
    }
    return v.level;
}

void PlayerUpgrade::AfterLevel(int L, bool top) {
    (void)L;
    if (top && bubbleText) bubbleText->setActive(false);
}

}  // namespace fp
