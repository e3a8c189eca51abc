// The store that holds a stretch of play's writes back: nothing reaches the store behind until the
// commit, which hands them over in one flush; a discard forgets them.
#include <gtest/gtest.h>

#include "platform/store_hold.h"

namespace fp {
namespace {

// Counts flushes, so that a commit is seen to write in one go.
class CountingStore : public Store {
public:
    std::unique_ptr<Store> inner = makeMemoryStore();
    int flushes = 0, framesDone = 0;
    int getInt(std::string_view k, int a) override { return inner->getInt(k, a); }
    float getFloat(std::string_view k, float a) override { return inner->getFloat(k, a); }
    std::string getString(std::string_view k, std::string_view a) override { return inner->getString(k, a); }
    void setInt(std::string_view k, int v) override { inner->setInt(k, v); }
    void setFloat(std::string_view k, float v) override { inner->setFloat(k, v); }
    void setString(std::string_view k, std::string_view v) override { inner->setString(k, v); }
    void clear() override { inner->clear(); }
    bool has(std::string_view k) override { return inner->has(k); }
    void frameDone() override { ++framesDone; }
    bool flush() override { return ++flushes, true; }
};

TEST(HoldingStore, HeldWritesReachTheStoreBehindOnlyWhenCommitted) {
    struct Case {
        const char* name;
        bool commit;
    };
    for (const Case c : {Case{"committed", true}, Case{"discarded", false}}) {
        CountingStore behind;
        behind.setInt("playerMoney", 10);
        behind.setString("LastPlayed", "100");
        HoldingStore store(behind);
        store.setInt("Level2", 3);  // not held: straight through
        EXPECT_EQ(behind.getInt("Level2", 0), 3) << c.name;

        store.hold();
        store.setInt("playerMoney", 500);
        store.setString("LastPlayed", "7300");
        store.setFloat("Time", 12.5f);
        store.frameDone();
        EXPECT_EQ(behind.framesDone, 0) << c.name << ": a held frame writes nothing out";
        EXPECT_EQ(store.getInt("playerMoney", 0), 500) << c.name << ": reads see the held writes";
        EXPECT_TRUE(store.has("Time")) << c.name;
        EXPECT_EQ(behind.getInt("playerMoney", 0), 10) << c.name;
        EXPECT_EQ(behind.getString("LastPlayed", ""), "100") << c.name;
        EXPECT_FALSE(behind.has("Time")) << c.name;

        if (c.commit) {
            EXPECT_TRUE(store.commit());
            EXPECT_EQ(behind.flushes, 1);
            EXPECT_EQ(behind.getInt("playerMoney", 0), 500);
            EXPECT_EQ(behind.getString("LastPlayed", ""), "7300");
            EXPECT_EQ(behind.getFloat("Time", 0), 12.5f);
        } else {
            store.discard();
            EXPECT_EQ(store.getInt("playerMoney", 0), 10);
            EXPECT_EQ(behind.getString("LastPlayed", ""), "100");
            EXPECT_FALSE(store.has("Time"));
        }
        EXPECT_FALSE(store.held()) << c.name;
        store.frameDone();
        EXPECT_EQ(behind.framesDone, 1) << c.name << ": passes through again";
    }
}

TEST(HoldingStore, AHeldClearEmptiesOnlyOnCommit) {
    CountingStore behind;
    behind.setInt("PlayerLevel", 2);
    behind.setInt("playerMoney", 40);
    HoldingStore store(behind);
    store.hold();
    store.clear();
    store.setInt("PlayerLevel", 3);
    EXPECT_EQ(store.getInt("playerMoney", -1), -1);
    EXPECT_FALSE(store.has("playerMoney"));
    EXPECT_EQ(behind.getInt("playerMoney", -1), 40);
    store.commit();
    EXPECT_EQ(behind.getInt("PlayerLevel", 0), 3);
    EXPECT_FALSE(behind.has("playerMoney"));
}

}  // namespace
}  // namespace fp
