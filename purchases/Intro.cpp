/*
 * Turns a level number into a scene index and the engine's scene files into bare names.
 */
#include "purchases/Intro.h"

#include <algorithm>
#include <filesystem>

namespace fp {

void Intro::describe(FieldList<Intro>& f) { (void)f; }
void Intro::onCreated() {}

// Levels past the end stay on the last scene: level 7 of 3 gives 2. With no scenes the inner min
// is at most -1 and the outer max lifts it to 0, so a caller must still check for an empty list.
int SceneIndexFor(int level, int sceneCount) { return std::max(0, std::min(level, sceneCount - 1)); }

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    // stem drops the folder and the last extension: "scenes/park.json" becomes "park". The names
    // keep the order of the scene list, so an index into one fits the other.
    for (const auto& file : engine().sceneList()) names.push_back(std::filesystem::path(file).stem().string());
    return names;
}

}  // namespace fp
