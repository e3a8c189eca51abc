// Customer groups: composition from the drawn demand, the VIP visitor and its cooldown, the level
// limit of the draw, the opening sequence, and the spawner that feeds the line.
#include <gtest/gtest.h>

#include <algorithm>

#include "park.h"
#include "purchases/CheckBuying.h"

namespace fp {
namespace {

using namespace fp::test;
using Type = Types::Type;
using MState = Mission::State;
using GState = ConsumerGroup::State;

bool fromPoolList(const ObjectPool& pool, int list, const Consumer& c) {
    const auto& copies = pool.lists[static_cast<size_t>(list)];
    return std::any_of(copies.begin(), copies.end(), [&](const Handle<SceneObject>& h) { return h.get() == &c.object(); });
}

TEST(ConsumerGroup, LeadersAndPartnersFollowTheDemand) {
    Park park;
    park.setDemand("2 Kirmizi-1 Mavi", 4);
    park.start();
    ConsumerGroup* g = park.group();
    ASSERT_NE(g, nullptr);
    park.run(kFrame);
    const auto m = members(*g);
    ASSERT_EQ(m.size(), 4u);
    const float stops[] = {0.75f, 1.25f, 1.75f, 2.25f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(m[i]->agent->stoppingDistance, stops[i]) << i;
        EXPECT_FLOAT_EQ(m[i]->stoppingDistance, stops[i]) << i;
        EXPECT_EQ(m[i]->agent->avoidancePriority, 55 + static_cast<int>(i)) << i;
        EXPECT_EQ(m[i]->myGroup.get(), g);
        EXPECT_TRUE(fromPoolList(*park.pool, Pool::Customer, *m[i]));
        EXPECT_EQ(m[i]->object().parent(), &g->object());
    }
    EXPECT_EQ(g->totalGoldValue, 10 + 10 + 20);
    // Leader, leader, leader with its partner.
    for (size_t i : {0u, 1u, 2u}) {
        ASSERT_EQ(m[i]->mission->tasks.size(), 1u);
        EXPECT_EQ(m[i]->mission->state, MState::WAIT);
    }
    EXPECT_EQ(m[0]->mission->tasks[0], (BotTask{Type::SINGLERING, 1, 0}));
    EXPECT_EQ(m[2]->mission->tasks[0], (BotTask{Type::MULTIPLERING, 1, 0}));
    ASSERT_EQ(m[2]->mission->partners.size(), 1u);
    EXPECT_EQ(m[2]->mission->partners[0].get(), m[3]);
    EXPECT_TRUE(m[3]->mission->tasks.empty());
    EXPECT_EQ(m[3]->mission->state, MState::EMPTY);
    // The group's own demand list keeps the drawn rows.
    ASSERT_EQ(g->mission->tasks.size(), 2u);
    EXPECT_EQ(g->mission->tasks[0].total, 2);
    EXPECT_EQ(g->mission->tasks[1].total, 1);
}

TEST(ConsumerGroup, VipVisitorReplacesTheDrawAndHoldsTheCooldown) {
    Park park(0);  // no line: groups are made by hand
    park.spawner->vipChance = 100;
    park.setDemand("3 Kirmizi", 3);
    park.start();
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    ConsumerGroup* vip = park.group(0);
    ASSERT_NE(vip, nullptr);
    ASSERT_EQ(vip->consumers.size(), 1u);
    EXPECT_TRUE(fromPoolList(*park.pool, Pool::VipCustomer, *vip->consumers[0]));
    // Sent to a random point 2 units from the group.
    EXPECT_NEAR(distance(vip->consumers[0]->agent->destination(), vip->object().position()), 2, 1e-3f);
    ASSERT_EQ(vip->mission->tasks.size(), 1u);
    EXPECT_EQ(vip->mission->tasks[0], (BotTask{Type::UNICORN, 1, 0}));
    EXPECT_EQ(vip->totalGoldValue, 100);
    EXPECT_TRUE(park.spawner->onVipCooldown);

    park.run(1);
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    ConsumerGroup* ordinary = park.group(1);
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->consumers.size(), 3u);
    EXPECT_EQ(ordinary->totalGoldValue, 30);

    park.run(4.1);
    EXPECT_FALSE(park.spawner->onVipCooldown);
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    EXPECT_EQ(park.group(2)->totalGoldValue, 100);
}

// The VIP cooldown lasts five seconds from the VIP group's creation, for every group made.
TEST(ConsumerGroup, VipCooldownLastsFiveSeconds) {
    const struct {
        double after;
        bool vip;
    } cases[] = {{0.0, false}, {2.5, false}, {4.9, false}, {5.1, true}, {8.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << " s after the VIP");
        Park park(0);
        park.spawner->vipChance = 100;
        park.start();
        park.spawner->SpawnConsumers();
        park.run(kFrame);
        ASSERT_EQ(park.group(0)->totalGoldValue, park.spawner->VipReward);
        park.run(c.after);
        EXPECT_EQ(park.spawner->onVipCooldown, !c.vip);
        park.spawner->SpawnConsumers();
        park.run(kFrame);
        ConsumerGroup& next = *park.group(1);
        ASSERT_EQ(next.mission->tasks.size(), 1u);
        EXPECT_EQ(next.mission->tasks[0].type == Type::UNICORN, c.vip);
    }
}

// Each ring kind pays its own reward, side by side: a leader per ring, with the partners the
// ring seats.
TEST(ConsumerGroup, EachRingKindPaysItsOwnReward) {
    const struct {
        const char* demand;
        int reward;
        size_t members;
    } cases[] = {{"1 Kirmizi", 11, 1}, {"1 Mavi", 23, 2}, {"1 Karpuz", 37, 3}, {"1 Muz", 53, 4}, {"2 Karpuz", 74, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demand);
        Park park(0);
        park.spawner->singleReward = 11;
        park.spawner->doubleReward = 23;
        park.spawner->tripleReward = 37;
        park.spawner->quadroReward = 53;
        park.setDemand(c.demand);
        park.start();
        park.spawner->SpawnConsumers();
        park.run(kFrame);
        ConsumerGroup* g = park.group(0);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->totalGoldValue, c.reward);
        EXPECT_EQ(g->consumers.size(), c.members);
    }
}

TEST(ConsumerGroup, DrawLevelIsLimitedToFive) {
    Park park(0);
    park.ownStore->setInt("PlayerLevel", 7);
    park.db->LoadFrom(kCustomerHeader + "\n1,5,TRUE,FALSE,FALSE,FALSE,0,2", kDemandHeader + "\n1,2,2 Kirmizi,100");
    park.start();
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    EXPECT_EQ(park.group()->level, 7);
    EXPECT_EQ(park.group()->consumers.size(), 2u);
}

TEST(ConsumerGroup, OpeningSequenceThenOrdinaryGroups) {
    Park park(0);
    park.spawner->onboardingLimit = 2;
    std::string customers = kCustomerHeader;
    customers += "\n10,1,TRUE,FALSE,FALSE,FALSE,0,3\n11,1,TRUE,FALSE,FALSE,FALSE,1,1\n12,1,TRUE,FALSE,FALSE,FALSE,2,2";
    park.db->LoadFrom(customers, kDemandHeader + "\n10,3,3 Kirmizi,100\n11,1,1 Kirmizi,100\n12,2,2 Kirmizi,100");
    park.start();
    std::vector<size_t> sizes;
    for (int i = 0; i < 4; ++i) {
        park.spawner->SpawnConsumers();
        // A group put in a line before it has formed keeps that state while it forms.
        ConsumerGroup* g = park.group(static_cast<size_t>(i));
        EXPECT_FALSE(g->isReady);
        g->state = GState::MOVE;
        park.run(kFrame);
        EXPECT_TRUE(g->isReady);
        EXPECT_NE(g->state, GState::MOVE);  // the line walk started on its first frame with members
        sizes.push_back(g->consumers.size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 3}));
    EXPECT_EQ(park.spawner->consumerSpawnCount, 4);
}

// Two parks in one process, played in turns: each finds its own registry, pool, spawner and
// purchase check, and its groups take their figures from its own pool and join its own line.
TEST(TwoParks, EachSceneKeepsItsOwnSingleInstances) {
    Park a, b;
    CheckBuying& checkA = a.s.create("checkBuying").add<CheckBuying>();
    CheckBuying& checkB = b.s.create("checkBuying").add<CheckBuying>();
    a.start();
    b.start();
    for (Park* park : {&a, &b}) {
        EXPECT_EQ(park->s.single<GameManager>(), park->gm);
        EXPECT_EQ(park->s.single<ObjectPool>(), park->pool);
        EXPECT_EQ(park->s.single<ConsumerManager>(), park->spawner);
    }
    EXPECT_EQ(a.s.single<CheckBuying>(), &checkA);
    EXPECT_EQ(b.s.single<CheckBuying>(), &checkB);
    EXPECT_EQ(a.manager->checkBuying.get(), &checkA);
    EXPECT_EQ(b.manager->checkBuying.get(), &checkB);
    for (int i = 0; i < 150; ++i) {
        a.run(kFrame);
        b.run(kFrame);
    }
    for (Park* park : {&a, &b}) {
        ConsumerGroup* g = park->group();
        ASSERT_NE(g, nullptr);
        ASSERT_FALSE(g->consumers.empty());
        for (Consumer* m : members(*g)) EXPECT_TRUE(fromPoolList(*park->pool, Pool::Customer, *m));
        EXPECT_EQ(g->manager.get(), park->spawner);
        EXPECT_EQ(g->slideManager.get(), park->manager);
    }
}

TEST(ConsumerManager, FillsTheLineOneGroupPerPass) {
    Park park(3, 0);  // no slide: the line only grows
    park.spawner->spawnDelay = 2;
    park.start();
    // The first pass creates a group and, finding it idle, puts it in the line at once.
    ASSERT_EQ(park.spawner->consumers.size(), 1u);
    EXPECT_EQ(park.manager->consumers.size(), 1u);
    EXPECT_EQ(park.group()->state, GState::MOVE);
    EXPECT_EQ(park.group()->slideManager.get(), park.manager);
    EXPECT_EQ(park.group()->cashRegister.get(), park.reg);
    park.run(2.05);
    EXPECT_EQ(park.spawner->consumers.size(), 2u);
    park.run(2);
    EXPECT_EQ(park.spawner->consumers.size(), 3u);
    EXPECT_EQ(park.manager->consumers.size(), 3u);
    park.run(4);
    EXPECT_EQ(park.spawner->consumers.size(), 3u);  // the level holds as many groups as the line wants
}

TEST(ConsumerManager, AddConsumerTakesEveryIdleGroupOrMakesOne) {
    Park park(0);
    park.start();
    for (int i = 0; i < 3; ++i) park.spawner->SpawnConsumers();
    park.run(kFrame);
    park.group(1)->state = GState::FINISH;  // busy
    park.spawner->AddConsumer(*park.manager);
    ASSERT_EQ(park.manager->consumers.size(), 2u);
    EXPECT_EQ(park.manager->consumers[0].get(), park.group(0));
    EXPECT_EQ(park.manager->consumers[1].get(), park.group(2));
    // Nobody idle now: a new group is made instead, beyond any capacity.
    park.spawner->AddConsumer(*park.manager);
    EXPECT_EQ(park.spawner->consumers.size(), 4u);
    EXPECT_EQ(park.manager->consumers.size(), 2u);
}

TEST(ConsumerManager, HeldBackUntilEnabled) {
    Park park(1);
    park.spawner->setEnabled(false);
    park.start();
    park.run(2);
    EXPECT_TRUE(park.spawner->consumers.empty());
    park.spawner->setEnabled(true);
    park.run(kFrame);
    EXPECT_EQ(park.spawner->consumers.size(), 1u);
    // Disabling it again does not stop the loop.
    park.spawner->setEnabled(false);
    park.group()->state = GState::FINISH;
    park.manager->consumers.clear();
    park.run(1.1);
    EXPECT_EQ(park.spawner->consumers.size(), 2u);
}

}  // namespace
}  // namespace fp
