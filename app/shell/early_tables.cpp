#include "app/shell/early_tables.h"

#include "customers/ConsumerDatabase.h"
#include "platform/engine.h"
#include "platform/loader.h"

namespace fp {

void readTablesBeforeStart(Scene& scene) {
    for (SceneObject* object : scene.objects())
        for (ConsumerDatabase* database : object->getAll<ConsumerDatabase>()) database->Load();
}

TablesReadWhenBuilt::TablesReadWhenBuilt() : previous_(onSceneBuilt) {
    onSceneBuilt = [previous = previous_](Scene& scene) {
        if (previous) previous(scene);
        readTablesBeforeStart(scene);
    };
}

TablesReadWhenBuilt::~TablesReadWhenBuilt() { onSceneBuilt = previous_; }

}  // namespace fp
