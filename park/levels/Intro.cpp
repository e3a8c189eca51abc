/*
 * Turns the saved level number into a scene index and loads that scene at startup.
 */
#include "levels/Intro.h"

#include <algorithm>
#include <filesystem>

#include "core/SaveKeys.h"

namespace fp {

void Intro::describe(FieldList<Intro>& f) { (void)f; }

void Intro::onCreated() {
    engine().targetFrameRate = 60;
    level = SaveKeys::PlayerLevel.read(engine());
    const int scenes = static_cast<int>(SceneNames(engine()).size());
    if (scenes > 0) engine().loadScene(SceneIndexFor(level, scenes));
}

// With 5 scenes, level 7 gives 4 and level -1 gives 0. No scenes also gives 0, so callers test the
// count first.
int SceneIndexFor(int level, int sceneCount) { return std::max(0, std::min(level, sceneCount - 1)); }

std::vector<std::string> SceneNames(const Engine& engine) {
    std::vector<std::string> names;
    for (const auto& file : engine.sceneList()) names.push_back(std::filesystem::path(file).stem().string());
    return names;
}

}  // namespace fp
