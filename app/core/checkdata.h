#pragma once
// --check-data: loads every scene, prefab and table of the assets folder and prints what is
// wrong, one "file: where: what" line each. Returns 0 when all is well, else 3.
#include <filesystem>

namespace fp {

int runCheckData(const std::filesystem::path& assets);

}  // namespace fp
