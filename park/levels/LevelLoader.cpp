/*
 * Ends a level in a fixed order: read the saved values, report, clear the store, write back, load.
 */
#include "levels/LevelLoader.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "levels/Intro.h"
#include "platform/numbers.h"
#include "purchases/zones.h"

namespace fp {

void LevelLoader::describe(FieldList<LevelLoader>& f) { (void)f; }

void LevelLoader::onFirstActive() {
    level = SaveKeys::PlayerLevel.read(engine());
    const GameManager* gm = scene().single<GameManager>();
    // Without a GameManager the reported score is 0.
    const float score = gm ? gm->time : 0;
    engine().analytics().gameFinished(true, score, formatInt(level));
    SendEvent(scene(), "Completed");
    // Must be read before the clear, which would lose it.
    const int sound = SaveKeys::SoundOn.read(engine());
    store().clear();
    // Uses the level field, since the stored number is already gone.
    SaveKeys::PlayerLevel.write(engine(), SaveKeys::levelAfter(level));
    SaveKeys::SoundOn.write(engine(), sound);
    const int scenes = static_cast<int>(SceneNames(engine()).size());
    if (scenes > 0) engine().loadScene(SceneIndexFor(SaveKeys::levelAfter(level), scenes));
}

}  // namespace fp
