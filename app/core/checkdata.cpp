#include "app/core/checkdata.h"

#include <cstdio>

namespace fp {

int runCheckData(const std::filesystem::path& assets) {
    // Until the scene loader lands there is nothing to check with; say so rather than pass.
    std::fprintf(stderr, "floatpark: %s: the data checker is not built yet\n", assets.c_str());
    return 3;
}

}  // namespace fp
