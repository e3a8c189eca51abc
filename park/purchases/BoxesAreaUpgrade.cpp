/*
 * Connects the shared level-up logic to the box area, whose manager holds the level and the supply
 * delay. Apply sets the delay from the ladder, Save writes both values, and Restore reads back the
 * level alone.
 */
#include "purchases/BoxesAreaUpgrade.h"

#include "core/SaveKeys.h"
#include "production/BoxzoneManager.h"

namespace fp {

void BoxesAreaUpgrade::describe(FieldList<BoxesAreaUpgrade>& f) {
    f.add("moneyImage", &BoxesAreaUpgrade::moneyImage);
    f.add("maxText", &BoxesAreaUpgrade::maxText);
    f.add("levelText", &BoxesAreaUpgrade::levelText);
    f.add("cost", &BoxesAreaUpgrade::cost);
    f.add("boxManager", &BoxesAreaUpgrade::boxManager);
}

// Without a manager both the level and the maximum read as 0.
int BoxesAreaUpgrade::ObjectLevel() const { return boxManager ? boxManager->level : 0; }
void BoxesAreaUpgrade::SetObjectLevel(int level) {
    if (boxManager) boxManager->level = level;
}
int BoxesAreaUpgrade::ObjectMaxLevel() const { return boxManager ? boxManager->maxLevel : 0; }

void BoxesAreaUpgrade::Apply(int L, bool top) {
    (void)top;
    // Ladder values are hundredths: 150 becomes a delay of 1.5 and 85 becomes 0.85.
    if (boxManager) boxManager->gettinObjectDelay = Rung(speed, L) * 0.01f;
}

void BoxesAreaUpgrade::Save() {
    if (boxManager) SaveKeys::writeBoxesArea(engine(), {boxManager->level, boxManager->gettinObjectDelay});
}

// Only the level comes back: the delay follows from the ladder.
int BoxesAreaUpgrade::Restore() {
    // A manager set in the scene is kept; the search fills in only an empty handle.
    if (!boxManager) boxManager = scene().findFirst<BoxzoneManager>();
    const int level = SaveKeys::readLevel(engine(), SaveKeys::BoxesArea.name, SaveKeys::BoxesArea.absent);
    if (boxManager) boxManager->level = level;
    return level;
}

}  // namespace fp
