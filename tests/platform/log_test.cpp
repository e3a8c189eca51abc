// The debug log: kept entries, their bound, and the sink.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace fp {
namespace {

TEST(Log, KeepsEntriesAndPassesEachToTheSink) {
    Log log;
    std::vector<std::string> sunk;
    log.setSink([&](LogLevel level, std::string_view text) {
        sunk.push_back(std::string(Log::levelName(level)) + " " + std::string(text));
    });
    log.info("Sold");
    log.error("player Dummy Error---------collider");
    log.warning("Sold");
    EXPECT_EQ(sunk, (std::vector<std::string>{"info Sold", "error player Dummy Error---------collider", "warning Sold"}));
    EXPECT_EQ(log.count("Sold"), 2u);
    // A part of an entry's text is enough for a match, as the words sit inside the longer error.
    EXPECT_TRUE(log.contains("Dummy Error"));
    EXPECT_FALSE(log.contains("nothing"));
    log.clearEntries();
    EXPECT_EQ(log.count("Sold"), 0u);
}

TEST(Log, StaysWithinItsBoundAndDropsTheOldest) {
    Log log;
    log.setKeep(8);
    for (int i = 0; i < 100; ++i) log.info("entry " + std::to_string(i));
    EXPECT_LE(log.entries().size(), 8u);
    // The log may drop several old entries at once, but at least six of the eight must stay.
    EXPECT_GE(log.entries().size(), 6u);
    EXPECT_EQ(log.entries().back().text, "entry 99");
    // Numbers have no leading zeros, so only the very first text contains this one.
    EXPECT_FALSE(log.contains("entry 0"));

    int sunk = 0;
    log.setSink([&](LogLevel, std::string_view) { ++sunk; });
    log.setKeep(0);
    // The sink was set after the hundred entries, so it counts this call alone; a bound of zero
    // still passes the text on.
    log.info("only to the sink");
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(sunk, 1);
}

}  // namespace
}  // namespace fp
