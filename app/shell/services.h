#pragma once
// What main opens before anything is played, handed to the runner (headless or window).
#include <filesystem>

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/store.h"

namespace fp {

struct Services {
    std::filesystem::path dataDir;
    std::filesystem::path assets;
    Store& store;
    Analytics& analytics;
    Log& log;
};

}  // namespace fp
