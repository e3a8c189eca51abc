// Saved values outside their range read as their value when absent, with a warning, like
// malformed ones; the level number never overflows.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "core/SaveKeys.h"
#include "platform/engine.h"

namespace fp {
namespace {

namespace K = SaveKeys;

// Checks the limits on saved numbers that are well formed but make no sense, and what happens at
// the top level. A table pairs a function that stores a value with one that reads it back, and the
// log tells whether the value was refused. The second test follows the level through completion,
// where adding one must not leave the accepted range.
TEST(SavedRanges, OutOfRangeValuesReadAsAbsentWithAWarning) {
    struct Case {
        const char* what;
        std::function<void(Store&)> store;
        // For accepted values this checks the stored value itself, for example a count of 3, and
        // not the absent one.
        std::function<bool(Engine&)> readsAsAbsent;
        bool warned;
    };
    // Levels from 1 to kMaxPlayerLevel are accepted, and one past either end reads as 1. For a
    // stored 1 the result is the same either way, so there only the missing warning shows that it
    // was accepted. NaN needs its own case because it compares false with every bound.
    const Case cases[] = {
        {"level 0", [](Store& s) { s.setInt("PlayerLevel", 0); }, [](Engine& e) { return K::PlayerLevel.read(e) == 1; }, true},
        {"level -3", [](Store& s) { s.setInt("PlayerLevel", -3); }, [](Engine& e) { return K::PlayerLevel.read(e) == 1; }, true},
        {"level INT_MIN", [](Store& s) { s.setInt("PlayerLevel", INT_MIN); },
         [](Engine& e) { return K::PlayerLevel.read(e) == 1; }, true},
        {"level INT_MAX", [](Store& s) { s.setInt("PlayerLevel", INT_MAX); },
         [](Engine& e) { return K::PlayerLevel.read(e) == 1; }, true},
        {"level past the top", [](Store& s) { s.setInt("PlayerLevel", K::kMaxPlayerLevel + 1); },
         [](Engine& e) { return K::PlayerLevel.read(e) == 1; }, true},
        {"level 1", [](Store& s) { s.setInt("PlayerLevel", 1); }, [](Engine& e) { return K::PlayerLevel.read(e) == 1; }, false},
        {"level 7", [](Store& s) { s.setInt("PlayerLevel", 7); }, [](Engine& e) { return K::PlayerLevel.read(e) == 7; }, false},
        {"the top level", [](Store& s) { s.setInt("PlayerLevel", K::kMaxPlayerLevel); },
         [](Engine& e) { return K::PlayerLevel.read(e) == K::kMaxPlayerLevel; }, false},
        {"play time NaN", [](Store& s) { s.setFloat("Time", NAN); }, [](Engine& e) { return K::Time.read(e) == 0; }, true},
        {"play time infinite", [](Store& s) { s.setFloat("Time", INFINITY); }, [](Engine& e) { return K::Time.read(e) == 0; },
         true},
        {"play time below 0", [](Store& s) { s.setFloat("Time", -5); }, [](Engine& e) { return K::Time.read(e) == 0; }, true},
        {"play time 12.5", [](Store& s) { s.setFloat("Time", 12.5f); }, [](Engine& e) { return K::Time.read(e) == 12.5f; }, false},
        {"two billion pumpers", [](Store& s) { s.setString("PumperisSold", "1_2000000000"); },
         [](Engine& e) { return K::readHire(e, K::PumperisSold).count == 0 && K::readHire(e, K::PumperisSold).hired == 0; }, true},
        {"minus one carrier", [](Store& s) { s.setString("CarrierisSold", "1_-1"); },
         [](Engine& e) { return K::readHire(e, K::CarrierisSold).count == 0; }, true},
        {"three carriers", [](Store& s) { s.setString("CarrierisSold", "1_3"); },
         [](Engine& e) { return K::readHire(e, K::CarrierisSold).count == 3; }, false},
    };
    for (const Case& c : cases) {
        Engine engine;
        c.store(engine.store());
        EXPECT_TRUE(c.readsAsAbsent(engine)) << c.what;
        // Compared with zero and not with one, since a case may read its key twice, as the pumper
        // case does.
        EXPECT_EQ(engine.log().count("saved value") > 0, c.warned) << c.what;
    }
}

TEST(SavedRanges, CompletingTheTopLevelKeepsIt) {
    EXPECT_EQ(K::levelAfter(1), 2);
    EXPECT_EQ(K::levelAfter(K::kMaxPlayerLevel - 1), K::kMaxPlayerLevel);
    EXPECT_EQ(K::levelAfter(K::kMaxPlayerLevel), K::kMaxPlayerLevel);
    Engine engine;
    engine.store().setInt("PlayerLevel", K::kMaxPlayerLevel);
    K::clearForNextLevel(engine);
    // Writing one level more would be refused on the next read and send the player back to level
    // 1.
    EXPECT_EQ(K::PlayerLevel.read(engine), K::kMaxPlayerLevel);
}

}  // namespace
}  // namespace fp
