#pragma once
// The rules a level scene must keep beyond loading: what the game's components find by position,
// by name or by walking, checked on the scene as loaded (nothing is started).
#include <string>
#include <vector>

namespace fp {

class Engine;
class Scene;

// Problems of one loaded level scene as "file: where: what" lines. The scene needs a walking
// world for the walking-destination rule (it is built here).
std::vector<std::string> checkLevelScene(Scene& scene, const std::string& file);

// The scene list's rule for a built scene: an intro needs a level after it.
std::vector<std::string> checkSceneListFor(Scene& scene);

// What play checks of a scene just built (not started), the same rules --check-data applies to
// it: its demand tables (read here; a table that cannot be read throws LoadError) against the
// table rules for the scene's opening stages, the scene list's rule, and the level rules when it
// is a level (build index 1 and up).
std::vector<std::string> checkBuiltScene(Scene& scene);

// Every level scene of the scene list (index 1 and up) loaded and checked, and the demand tables
// checked for every situation the levels' spawners can reach.
std::vector<std::string> checkLevelRules(Engine& engine);

}  // namespace fp
