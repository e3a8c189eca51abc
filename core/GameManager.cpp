#include "core/GameManager.h"

#include "core/SaveKeys.h"
#include "platform/numbers.h"

namespace fp {

void GameManager::describe(FieldList<GameManager>& f) {
    f.add("moneyValueperObject", &GameManager::moneyValueperObject);
    f.add("isAdScene", &GameManager::isAdScene);
    f.add("time", &GameManager::time);
}

void GameManager::onCreated() {
    time = SaveKeys::Time.read();
    gm = this;
    level = SaveKeys::PlayerLevel.read();
    callRepeating(0, 1, [this] { UpdateTime(); });
    engine().analytics().gameStarted(formatInt(level));
    gatherWorld();
}

void GameManager::gatherWorld() {}

void GameManager::UpdateTime() { time += 1; }

void GameManager::onQuitting() {
    level = SaveKeys::PlayerLevel.read();
    SaveKeys::Time.write(time);
    engine().analytics().gameFinished(false, gm ? gm->time : time, formatInt(level));
}

}  // namespace fp
