/*
 * Turns the list of problems checkBuiltScene returns into one exception: no problems returns
 * quietly, while three throw the first followed by "(and 2 more".
 */
#include "app/shell/early_tables.h"

#include "app/shell/levelcheck.h"
#include "platform/engine.h"
#include "platform/loader.h"

namespace fp {

void readTablesBeforeStart(Scene& scene) {
    std::vector<std::string> problems = checkBuiltScene(scene);
    if (problems.empty()) return;
    std::string what = problems.front();
    if (problems.size() > 1) what += " (and " + std::to_string(problems.size() - 1) + " more: floatpark --check-data lists them)";
    throw LoadError(what);
}

}  // namespace fp
