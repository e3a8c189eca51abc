// Saved values: formed keys, the "_"-joined formats, scaled fields and malformed values.
#include <gtest/gtest.h>

#include "core/SaveKeys.h"
#include "platform/engine.h"

namespace fp {
namespace {

namespace K = SaveKeys;

// Checks how saved values are turned into store keys and text, and how they are read back. Each
// test that needs a store makes its own Engine, so no saved value or log line carries over from
// another test. Reads are tested by putting raw text in the store and calling the SaveKeys
// readers, writes by calling the writers and looking at the raw text. The engine's log shows
// whether a value was refused or simply absent.
TEST(SaveKeys, KeysFormedFromNames) {
    EXPECT_EQ(K::pumpKey("SinglePump"), "SinglePumpProd");
    EXPECT_EQ(K::slideKey("Slide2"), "Slide2Slide");
    EXPECT_EQ(K::slideSoldKey(2), "2SlideisSold");
}

TEST(SaveKeys, AbsentValuesOfAFreshStore) {
    Engine engine;
    EXPECT_EQ(K::PlayerLevel.read(engine), 1);
    EXPECT_EQ(K::SoundOn.read(engine), 1);
    EXPECT_EQ(K::Time.read(engine), 0.0f);
    EXPECT_EQ(K::PlayerMoney.read(engine), 0);
    const K::PlayerValue player = K::readPlayer(engine);
    EXPECT_EQ(player.level, 0);
    EXPECT_EQ(player.maxItem, 3);
    const K::PumpValue pump = K::readPump(engine, "Pump");
    EXPECT_EQ(pump.level, 0);
    EXPECT_EQ(pump.inputCapacity, 3);
    EXPECT_EQ(pump.outputCapacity, 3);
    EXPECT_FLOAT_EQ(pump.productionTime, 3.5f);
    EXPECT_FLOAT_EQ(K::readBoxesArea(engine).delay, 1.5f);
    // The same key can be read with different absent values: the default gives a capacity of 55,
    // while passing SlideUpgradeAbsent gives 2. A caller has to choose the one that fits.
    EXPECT_EQ(K::readSlide(engine, "Slide").inputCapacity, 55);
    EXPECT_EQ(K::readSlide(engine, "Slide", K::SlideUpgradeAbsent).inputCapacity, 2);
    const K::HireValue hire = K::readHire(engine, K::CarrierisSold);
    EXPECT_EQ(hire.hired, 0);
    EXPECT_EQ(hire.count, 0);
    const K::WorkerValue worker = K::readWorker(engine, K::ServerPumper);
    EXPECT_EQ(worker.level, 0);
    EXPECT_FLOAT_EQ(worker.speed, 2.0f);
    EXPECT_EQ(worker.maxItem, 1);
    // A missing key is normal in a new game, so the reads above must fall back without a warning.
    EXPECT_FALSE(engine.log().contains("cannot be read"));
}

TEST(SaveKeys, WrittenValuesUseTheFixedFormats) {
    Engine engine;
    // The fields are level, input capacity, output capacity and production time. The time is kept
    // in tenths so that the text holds whole numbers: 2.4 is written as 24.
    K::writePump(engine, "Pump", {2, 5, 6, 2.4f});
    EXPECT_EQ(engine.store().getString("PumpProd", ""), "2_5_6_24");
    // This delay is kept in hundredths, unlike the pump time and worker speed: 1.2 becomes 120.
    // Using the wrong scale would change the delay tenfold.
    K::writeBoxesArea(engine, {1, 1.2f});
    EXPECT_EQ(engine.store().getString("BoxesArea", ""), "1_120");
    K::writeWorker(engine, K::ServerPumper, {2, 2.4f, 2});
    EXPECT_EQ(engine.store().getString("ServerPumper", ""), "2_24_2");
    // Only the count is passed; the leading 1 is the hired flag, which the writer adds itself.
    K::writeHire(engine, K::CarrierisSold, 2);
    EXPECT_EQ(engine.store().getString("CarrierisSold", ""), "1_2");
    K::writePlayer(engine, {3, 6});
    EXPECT_EQ(engine.store().getString("Player", ""), "3_6");
    K::writeSlide(engine, "Slide2", {1, 60});
    EXPECT_EQ(engine.store().getString("Slide2Slide", ""), "1_60");
    K::writeSlideSold(engine, 2, 1);
    EXPECT_EQ(engine.store().getInt("2SlideisSold", 0), 1);

    // And read back the same.
    const K::PumpValue pump = K::readPump(engine, "Pump");
    EXPECT_EQ(pump.inputCapacity, 5);
    EXPECT_FLOAT_EQ(pump.productionTime, 2.4f);
    EXPECT_FLOAT_EQ(K::readBoxesArea(engine).delay, 1.2f);
    EXPECT_FLOAT_EQ(K::readWorker(engine, K::ServerPumper).speed, 2.4f);
}

TEST(SaveKeys, ThreeFieldWorkerValueReadsLikeTheFiveFieldAbsentValue) {
    Engine engine;
    // Read before anything is stored under the key, so this is the fallback that the saved text is
    // compared with.
    const K::WorkerValue absent = K::readWorker(engine, K::ServerCarrier);
    engine.store().setString("ServerCarrier", "0_20_1");
    const K::WorkerValue saved = K::readWorker(engine, K::ServerCarrier);
    EXPECT_EQ(saved.level, absent.level);
    EXPECT_FLOAT_EQ(saved.speed, absent.speed);
    EXPECT_EQ(saved.maxItem, absent.maxItem);
    engine.store().setString("ServerPumper", "5_28_4");
    const K::WorkerValue pumper = K::readWorker(engine, K::ServerPumper);
    EXPECT_EQ(pumper.level, 5);
    EXPECT_FLOAT_EQ(pumper.speed, 2.8f);
    EXPECT_EQ(pumper.maxItem, 4);
    EXPECT_FALSE(engine.log().contains("cannot be read"));
}

TEST(SaveKeys, MalformedValuesReadAsAbsentWithAWarning) {
    struct Case {
        const char* stored;
        const char* why;
    };
    // One bad field discards the whole value: "1_5_6_abc" reads as level 0, not level 1 with a
    // default time. A number must also fill its field, so "5.5" is not taken as 5.
    const Case cases[] = {
        {"1_5", "too few fields"},
        {"", "empty"},
        {"x_5_6_24", "level not a number"},
        {"1_5_6_abc", "time not a number"},
        {"1_5.5_6_24", "capacity not an integer"},
        {"1__6_24", "empty field"},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.store().setString("PumpProd", c.stored);
        // Declared outside the macro, because the checks below need the value after the macro's
        // own block has ended.
        K::PumpValue v;
        ASSERT_NO_THROW(v = K::readPump(engine, "Pump")) << c.why;
        EXPECT_EQ(v.level, 0) << c.why;
        EXPECT_EQ(v.inputCapacity, 3) << c.why;
        EXPECT_EQ(v.outputCapacity, 3) << c.why;
        EXPECT_FLOAT_EQ(v.productionTime, 3.5f) << c.why;
        // The warning has to name the key, so that the bad entry can be found in the store.
        EXPECT_TRUE(engine.log().contains("PumpProd")) << c.why;
        // The stored text stays until the game writes the key.
        EXPECT_EQ(engine.store().getString("PumpProd", "?"), c.stored) << c.why;
    }
}

// The moment last played: whole unix seconds as text, read back exactly (past what an int holds);
// absent or unreadable, there is no moment (and so no time away), and a bad one is logged.
TEST(SaveKeys, TheMomentLastPlayedReadsBackOrIsNone) {
    struct Case {
        std::optional<const char*> stored;  // none: a file from before the moment was kept
        std::optional<int64_t> read;
        bool warned;
    };
    // An empty text counts as no moment and gives no warning, unlike an empty pump value. A
    // negative number, trailing letters or an exponent are logged and give none.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {"1799000000", 1799000000, false},
        {"4102444800", 4102444800LL, false},  // 2100, past 32 bits
        {"", std::nullopt, false},           {"-5", std::nullopt, true},
        {"17x", std::nullopt, true},         {"1.5e9", std::nullopt, true},
    };
    for (const Case& c : cases) {
        Engine engine;
        // Leaving the key unset is a separate case from storing an empty text.
        if (c.stored) engine.store().setString("LastPlayed", *c.stored);
        EXPECT_EQ(K::readLastPlayed(engine), c.read) << c.stored.value_or("(absent)");
        EXPECT_EQ(engine.log().contains("LastPlayed"), c.warned) << c.stored.value_or("(absent)");
    }
    Engine engine;
    K::writeLastPlayed(engine, 4102444800LL);
    EXPECT_EQ(engine.store().getString("LastPlayed", ""), "4102444800");
    EXPECT_EQ(K::readLastPlayed(engine), 4102444800LL);
}

TEST(SaveKeys, FieldsParseWithSpacesAndExtraFieldsAreIgnored) {
    Engine engine;
    // Spaces around a number are accepted on either side, and fields after the fourth are dropped:
    // the two 9s have no effect.
    engine.store().setString("PumpProd", " 2_ 5_6 _24_9_9");
    const K::PumpValue v = K::readPump(engine, "Pump");
    EXPECT_EQ(v.level, 2);
    EXPECT_EQ(v.inputCapacity, 5);
    EXPECT_EQ(v.outputCapacity, 6);
    EXPECT_FLOAT_EQ(v.productionTime, 2.4f);
    // A lone level is enough for readLevel, although the full value of this key also has a delay.
    engine.store().setString("BoxesArea", "4");
    EXPECT_EQ(K::readLevel(engine, "BoxesArea", K::BoxesArea.absent), 4);
}

TEST(SaveKeys, LevelCompletionKeepsOnlyTheLevelAndTheSoundChoice) {
    Engine engine;
    K::SoundOn.write(engine, 0);
    K::PlayerMoney.write(engine, 430);
    K::writePlayer(engine, {1, 4});
    K::Time.write(engine, 55);
    K::clearForNextLevel(engine);
    // No level was stored, so the current one is the absent value 1 and completion writes 2. The
    // fallback of -1 would show a key that was never written.
    EXPECT_EQ(engine.store().getInt("PlayerLevel", -1), 2);
    EXPECT_EQ(engine.store().getInt("SoundOn", -1), 0);
    // Asks the store itself, since a reader would return the absent value and hide whether the key
    // was really removed.
    EXPECT_FALSE(engine.store().has("playerMoney"));
    EXPECT_FALSE(engine.store().has("Player"));
    EXPECT_FALSE(engine.store().has("Time"));
}

}  // namespace
}  // namespace fp
