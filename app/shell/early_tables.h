#pragma once
// Both runners (headless and window) read a scene's demand tables as soon as the scene is built,
// instead of when its databases first become active: a bad table refuses the scene with its
// "file: line N: what" before any of it runs or reports a start.
#include <functional>

namespace fp {

class Scene;

// Reads the tables of every demand database in the scene; throws LoadError on a bad table.
void readTablesBeforeStart(Scene& scene);

// While alive, the scene loader's onSceneBuilt hook also reads the tables (after whatever hook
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
