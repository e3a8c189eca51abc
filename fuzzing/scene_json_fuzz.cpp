// libFuzzer program for the scene json entry (fuzzing/entries.h).
#include "fuzzing/entries.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("FLOATPARK_ASSETS")) fp::fuzz::setAssetsDir(dir);
    else fp::fuzz::setAssetsDir(FP_ASSETS_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fp::fuzz::sceneJson(data, size); }
