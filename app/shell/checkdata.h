#pragma once
// --check-data: loads the scene list, every scene and every prefab of the assets folder without
// starting anything, and prints what is wrong to `out`, one "file: where: what" line each.
// Returns 0 when all is well, else 3.
#include <cstdio>
#include <filesystem>

namespace fp {

int runCheckData(const std::filesystem::path& assets, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace fp
