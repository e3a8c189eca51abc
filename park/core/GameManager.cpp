#include "core/GameManager.h"

#include "core/LevelPart.h"
#include "core/SaveKeys.h"
#include "core/SceneKeys.h"
#include "platform/numbers.h"
#include "platform/scenecheck.h"

namespace fp {

// The first child is where stand customers come in; the time away played at start is none (0)
// up to a day, so a start never plays for long.
void GameManager::check(const GameManager& self, SceneCheck& c) {
    constexpr int kMostAwaySeconds = 86400;
    const std::string path = SceneCheck::pathOf(self.object());
    if (self.object().childCount() <= Child::RegistryEntrance)
        c.problem(path, "the registry's first child is where stand customers come in; none");
    if (self.maxAwaySeconds < 0 || self.maxAwaySeconds > kMostAwaySeconds)
        c.problem(path + "/GameManager.maxAwaySeconds", std::to_string(self.maxAwaySeconds) + " s, outside 0 (none) to " +
                                                            std::to_string(kMostAwaySeconds) + " (a day)");
    if (self.object().childCount() > Child::RegistryEntrance)
        c.onWalkingSurface(self.object().child(Child::RegistryEntrance), "the stand customers' entrance");
}

void GameManager::describe(FieldList<GameManager>& f) {
    f.add("moneyValueperObject", &GameManager::moneyValueperObject);
    f.add("isAdScene", &GameManager::isAdScene);
    f.add("maxAwaySeconds", &GameManager::maxAwaySeconds);
}

void GameManager::onCreated() {
    time = SaveKeys::Time.read(engine());
    level = SaveKeys::PlayerLevel.read(engine());
    callRepeating(0, 1, [this] { UpdateTime(); });
    engine().analytics().gameStarted(formatInt(level));
    gatherWorld();
}

void GameManager::gatherWorld() {
    for (PartList& l : lists_) l.clear(l.items.get());
    std::vector<std::pair<Handle<Component>, LevelPart*>> parts;
    for (LevelPart* p : scene().findAll<LevelPart>()) parts.emplace_back(dynamic_cast<Component*>(p), p);
    for (auto& [h, p] : parts)
        if (h) p->joinLevel(*this);
    // Then each part restores its bought state (unlock actions replay theirs; upgrade zones
    // restore themselves).
    for (auto& [h, p] : parts)
        if (h) p->restoreLevel();
}

// Saved with every count, so a game that is killed loses no more play time than other progress (the
// store writes it out with the rest of its batch); so is the moment of play, from which the next
// start counts the time away. Once the level is completed the store belongs to the next level,
// whose time starts from nothing.
void GameManager::UpdateTime() {
    time += 1;
    if (SaveKeys::PlayerLevel.read(engine()) != level) return;
    SaveKeys::Time.write(engine(), time);
    if (engine().keepsMomentOfPlay) SaveKeys::writeLastPlayed(engine(), engine().unixTime());
}

void GameManager::onQuitting() {
    level = SaveKeys::PlayerLevel.read(engine());
    SaveKeys::Time.write(engine(), time);
    if (engine().keepsMomentOfPlay) SaveKeys::writeLastPlayed(engine(), engine().unixTime());
    engine().analytics().gameFinished(false, time, formatInt(level));
}

}  // namespace fp
