#include "app/shell/checkdata.h"

#include "app/shell/levelcheck.h"
#include "platform/engine.h"
#include "platform/loader.h"

namespace fp {

int runCheckData(const std::filesystem::path& assets, std::FILE* out, std::FILE* err) {
    // Checking writes nothing anywhere: the engine's services are the in-memory ones.
    Engine engine({}, assets);
    std::vector<std::string> problems = checkAllScenes(engine);
    // The rules of the levels need sound files; a refused file is reported once, above.
    for (std::string& p : checkLevelRules(engine)) problems.push_back(std::move(p));
    for (const std::string& problem : problems) std::fprintf(out, "%s\n", problem.c_str());
    std::fflush(out);
    if (problems.empty()) return 0;
    std::fprintf(err, "floatpark: %zu file%s of %s refused\n", problems.size(), problems.size() == 1 ? "" : "s", assets.c_str());
    return 3;
}

}  // namespace fp
