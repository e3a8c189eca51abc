#pragma once
// Both runners (headless and window) check a scene as soon as it is built, before any of it runs
// or reports a start, with the rules --check-data applies to it: its demand tables are read and
// must keep the table rules, a level scene (build index 1 and up) must keep the level rules, and
// an intro needs a level after it in the scene list. What the data check refuses, play refuses
// before its first frame, with the same "file: where: what".
#include <functional>

namespace fp {

class Scene;

// Throws LoadError with the first problem of a built scene (and how many more there are).
void readTablesBeforeStart(Scene& scene);

// While alive, the scene loader's onSceneBuilt hook also checks the scene (after whatever hook
// was set before, which comes back when this ends).
class TablesReadWhenBuilt {
public:
    TablesReadWhenBuilt();
    ~TablesReadWhenBuilt();
    TablesReadWhenBuilt(const TablesReadWhenBuilt&) = delete;
    TablesReadWhenBuilt& operator=(const TablesReadWhenBuilt&) = delete;

private:
    std::function<void(Scene&)> previous_;
};

}  // namespace fp
