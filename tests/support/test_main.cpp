/*
 * Registers the game's components once, before any test runs.
 */
#include <gtest/gtest.h>

#include "core/registration.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fp::registerGameComponents();
    return RUN_ALL_TESTS();
}
