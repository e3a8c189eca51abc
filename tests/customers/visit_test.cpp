// Whole visits in the fixture park: the line walk, the slide approach, rings delivered and
// claimed, the rides one at a time down the path, the register queue, paying, the walk out, the
// rest and the return with a new demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "park.h"

namespace fp {
namespace {

using namespace fp::test;
using Type = Types::Type;
using MState = Mission::State;
using GState = ConsumerGroup::State;

// Offers a stack to a slide every physics step, as the player standing in its input volume.
struct Deliverer : Component {
    Handle<SlideController> slide;
    Handle<PlayerInventory> holder;
    bool on = false;
    void onPhysicsStep() override {
        if (on && slide && holder) slide->AddObject(*holder, nullptr);
    }
};

bool near(Vec3 a, Vec3 b, float tolerance = 0.05f) { return distance(a, b) <= tolerance; }

TEST(GroupWalking, LineStandsFourUnitsApartHeadOneBeyondWaitPos) {
    Park park(3, 0);
    park.setDemand("2 Kirmizi", 2);
    park.start();
    ASSERT_TRUE(park.runUntil(20, [&] {
        return park.spawner->consumers.size() == 3 &&
               std::all_of(park.spawner->consumers.begin(), park.spawner->consumers.end(),
                           [](const Handle<ConsumerGroup>& g) { return g->state == GState::INLINE; });
    }));
    const Vec3 head = park.manager->waitPos->position();
    const Vec3 along = park.manager->waitPos->forward();
    for (int b = 0; b < 3; ++b) {
        ConsumerGroup* g = park.manager->consumers[static_cast<size_t>(b)].get();
        const Vec3 place = head + along * (4.0f * b + 1.0f);
        for (Consumer* c : members(*g)) {
            EXPECT_TRUE(near(c->agent->destination(), place)) << "group " << b;
            EXPECT_LE(distance(c->object().position(), place), c->agent->stoppingDistance + 0.1f) << "group " << b;
        }
    }
}

TEST(GroupWalking, StuckMemberGainsPrecedenceAndIsWaitedFor) {
    Park park(1, 0);
    park.setDemand("2 Kirmizi", 2);
    park.start();
    ASSERT_TRUE(park.runUntil(10, [&] { return park.group()->state == GState::INLINE; }));
    ConsumerGroup& g = *park.group();
    Consumer& lagging = *g.consumers[1];
    const Vec3 destination = lagging.agent->destination();
    // Its agent is off when the walk starts: it keeps its destination and the walk waits for it.
    lagging.agent->setEnabled(false);
    lagging.object().setPosition(destination + Vec3{6, 0, 0});
    const int before = lagging.agent->avoidancePriority;
    g.SortConsumers();
    park.run(2.1);
    EXPECT_TRUE(near(lagging.agent->destination(), destination));
    // The first member got close: this one is never closer, so it loses one every 0.5 s.
    EXPECT_NEAR(before - lagging.agent->avoidancePriority, 4, 1);
    const int lowered = lagging.agent->avoidancePriority;
    lagging.agent->setEnabled(true);
    park.run(3);
    EXPECT_LE(distance(lagging.object().position(), destination), lagging.agent->stoppingDistance + 0.1f);
    EXPECT_EQ(lagging.agent->avoidancePriority, lowered);  // arrived: no more lowering
}

// A member that makes no progress while the walk waits for it has its priority number lowered
// at the walk's own pace: by one every 0.5 s on the way into the line, by two every 0.25 s on
// the way to the slide.
TEST(GroupWalking, StuckMemberLosesPrecedenceAtEachWalksPace) {
    const struct {
        const char* what;
        bool approach;
        int lossIn3s;
        int slack;
    } cases[] = {{"line walk", false, 6, 1}, {"slide approach", true, 24, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Park park(1, c.approach ? 1 : 0);
        park.setDemand("2 Kirmizi", 2);
        park.start();
        ConsumerGroup& g = *park.group();
        if (c.approach) {
            ASSERT_TRUE(park.runUntil(15, [&] { return g.slide && g.state == GState::WAIT; }));
        } else {
            ASSERT_TRUE(park.runUntil(10, [&] { return g.state == GState::INLINE; }));
        }
        Consumer& stuck = *g.consumers[1];
        stuck.agent->setEnabled(false);
        stuck.object().setPosition(stuck.agent->destination() + Vec3{6, 0, 0});
        if (!c.approach) g.SortConsumers();
        // The walk waits for the first member before it watches this one.
        if (c.approach) {
            ASSERT_TRUE(park.runUntil(10, [&] { return g.consumers[0]->agent->avoidancePriority == 50; }));
        }
        park.run(0.3);
        const int before = stuck.agent->avoidancePriority;
        park.run(3);
        EXPECT_NEAR(before - stuck.agent->avoidancePriority, c.lossIn3s, c.slack);
        EXPECT_NE(g.state, GState::READY);
    }
}

TEST(GroupWalking, ApproachBindsTheDemandAndOpensTheBubble) {
    Park park(1, 1);
    park.setDemand("1 Kirmizi-1 Mavi", 3);
    park.start();
    ConsumerGroup* g = park.group();
    SlideController& slide = *park.slides[0];
    ASSERT_TRUE(park.runUntil(5, [&] { return g->state == GState::WAIT && g->slide; }));
    EXPECT_FALSE(slide.isEmpty);
    EXPECT_EQ(park.manager->indexOf(g), -1);
    for (Consumer* c : members(*g)) {
        EXPECT_EQ(c->agent->avoidancePriority, 10);
        EXPECT_TRUE(near(c->agent->destination(), slide.waitPoint()));
        EXPECT_EQ(c->slide.get(), &slide);
    }
    EXPECT_FALSE(slide.group);
    ASSERT_TRUE(park.runUntil(15, [&] { return g->state == GState::READY; }));
    EXPECT_EQ(slide.group.get(), g);
    EXPECT_TRUE(slide.mission->tasks.sharesWith(g->mission->tasks));
    EXPECT_TRUE(slide.bubbles[1]->activeSelf());
    EXPECT_TRUE(slide.singleSprite->activeSelf());
    EXPECT_TRUE(slide.multiSprite->activeSelf());
    const auto m = members(*g);
    for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m[i]->agent->avoidancePriority, 50 + 3 * static_cast<int>(i));
    // Waiting members turn toward the slide.
    park.run(2);
    const Vec3 face = slide.slidePos[1]->position() - m[0]->object().position();
    EXPECT_GT(dot(m[0]->object().forward(), Vec3{face.x, 0, face.z}.normalized()), 0.95f);
}

TEST(Consumer, LeaderWithPartnersLetsWaitingMembersCloseUp) {
    Park park(0);
    park.setDemand("1 Karpuz-2 Kirmizi", 5);
    park.start();
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    const auto m = members(*park.group());
    ASSERT_EQ(m.size(), 5u);  // watermelon leader, its two partners, two single leaders
    m[0]->mission->state = MState::SLIDING;
    m[0]->DecreaseStoppingDistance();
    EXPECT_FLOAT_EQ(m[0]->agent->stoppingDistance, 0.75f);  // riding: not touched
    EXPECT_FLOAT_EQ(m[1]->agent->stoppingDistance, 0.5f);   // 1.25 - 1.5, kept at 0.5
    EXPECT_FLOAT_EQ(m[2]->agent->stoppingDistance, 0.5f);
    EXPECT_FLOAT_EQ(m[3]->agent->stoppingDistance, 0.75f);
    EXPECT_FLOAT_EQ(m[4]->agent->stoppingDistance, 1.25f);
    EXPECT_EQ(Consumer::NotesFor(40, 5), 8);
    EXPECT_EQ(Consumer::NotesFor(45, 10), 4);
    EXPECT_EQ(Consumer::NotesFor(45, 0), 0);
}

// Only the group at the head of the register's queue pays, even with another group's members
// standing at the till.
TEST(Consumer, OnlyTheFirstGroupInTheRegistersQueuePays) {
    Park park(0);
    park.reg->hasCashier = true;
    park.start();
    for (int i = 0; i < 2; ++i) park.spawner->SpawnConsumers();
    park.run(kFrame);
    ConsumerGroup* first = park.group(0);
    ConsumerGroup* second = park.group(1);
    const Vec3 till = park.reg->queueLoc->position();
    for (ConsumerGroup* g : {first, second}) {
        g->cashRegister = park.reg;
        for (Consumer* c : members(*g)) c->mission->state = MState::WAITINGFORGROUPMEMBER;
        g->DidAllCustomerSlide();
        // Held where they stand: the head group far from the till, the second one right at it.
        for (Consumer* c : members(*g)) {
            c->agent->setEnabled(false);
            c->object().setPosition(g == first ? till + Vec3{0, 0, -12} : till);
        }
    }
    park.run(3);
    EXPECT_FALSE(first->isPayingMoney);
    EXPECT_FALSE(second->isPayingMoney) << "second in the queue: it waits at the till";
    EXPECT_EQ(park.reg->moneys.count(), 0);
    // The head group leaves the queue: the second is first now and pays from where it stands.
    first->AllGroupMembersGoToOutside();
    park.run(kFrame * 2);
    EXPECT_TRUE(second->isPayingMoney);
    int payers = 0;
    for (Consumer* c : members(*second)) payers += c->anim->triggerCount("buyingIceCream");
    EXPECT_EQ(payers, 1);
}

// Follows one group through its visit, frame by frame.
struct VisitLog {
    std::map<const Consumer*, double> picked, seated, landed;
    std::map<const Consumer*, float> closestToPoint[4];
    std::vector<const Consumer*> claimOrder;
};

TEST(Visit, OneWholeVisitAndTheReturn) {
    Park park(1, 1);
    park.spawner->onboardingLimit = 2;
    std::string customers = kCustomerHeader;
    customers += "\n1,1,TRUE,FALSE,FALSE,FALSE,0,1\n2,1,TRUE,FALSE,FALSE,FALSE,1,3\n3,1,TRUE,FALSE,FALSE,FALSE,2,2";
    park.db->LoadFrom(customers, kDemandHeader + "\n1,1,1 Kirmizi,100\n2,3,1 Kirmizi-1 Mavi,100\n3,2,2 Kirmizi,100");
    park.gm->moneyValueperObject = 5;
    SlideController& slide = *park.slides[0];
    Deliverer& player = park.s.create("player").add<Deliverer>();
    player.slide = &slide;
    player.holder = &player.object().add<PlayerInventory>();
    PlayerInventory* wallet = park.addPlayer();
    park.start();
    // The first pass has put the group in the line; no further group is wanted until it returns.
    park.manager->consumerInputCapacity = 0;

    ConsumerGroup* g = park.group();
    ASSERT_TRUE(park.runUntil(20, [&] { return g->state == GState::READY; }));
    const auto m = members(*g);
    ASSERT_EQ(m.size(), 3u);  // single leader, double leader with its partner
    EXPECT_EQ(g->totalGoldValue, 30);

    // The player holds a single ring under a double one: the double goes first.
    ObjectType& single = park.ring(Type::SINGLERING, {7, 0, 5});
    ObjectType& dbl = park.ring(Type::MULTIPLERING, {7, 0, 5});
    player.holder->items = {&single, &dbl};
    player.on = true;

    VisitLog log;
    const Consumer* leaders[] = {m[0], m[1]};
    auto watch = [&] {
        for (const Consumer* c : leaders) {
            const MState s = c->mission->state;
            if (c->ring && std::find(log.claimOrder.begin(), log.claimOrder.end(), c) == log.claimOrder.end())
                log.claimOrder.push_back(c);
            if (s == MState::SLIDING && !log.seated.count(c)) log.seated[c] = park.now();
            if (s == MState::WAITINGFORGROUPMEMBER && !log.landed.count(c)) log.landed[c] = park.now();
            for (int k = 0; k < 4; ++k) {
                const Vec3 p = slide.slidePos[static_cast<size_t>(k)]->position();
                float& best = log.closestToPoint[k].try_emplace(c, 1e9f).first->second;
                best = std::min(best, distance(c->object().position(), p));
            }
        }
        // A leader carries its ring once it has picked it from the pile.
        for (const Consumer* c : leaders)
            if (c->ring && c->ring->object().parent() == &c->object() && !log.picked.count(c)) log.picked[c] = park.now();
    };
    ASSERT_TRUE(park.runUntil(40, [&] {
        watch();
        return m[0]->mission->state == MState::GOINGTOREGISTER;
    }));

    // Claimed in member order, each the topmost ring it wants.
    EXPECT_EQ(m[1]->ring.get(), nullptr);  // destroyed at landing
    ASSERT_EQ(log.claimOrder.size(), 2u);
    EXPECT_EQ(log.claimOrder[0], m[1]);
    EXPECT_EQ(log.claimOrder[1], m[0]);
    // One rider at a time: the second picks its ring up only after the first is seated.
    ASSERT_EQ(log.picked.size(), 2u);
    ASSERT_EQ(log.seated.size(), 2u);
    const Consumer* firstUp = log.picked[m[0]] < log.picked[m[1]] ? m[0] : m[1];
    const Consumer* secondUp = firstUp == m[0] ? m[1] : m[0];
    EXPECT_GE(log.picked[secondUp], log.seated[firstUp]);
    // Down the path: every point passed, the last one is the landing place.
    for (const Consumer* c : leaders)
        for (int k = 0; k < 4; ++k) EXPECT_LT(log.closestToPoint[k][c], 0.1f) << "point " << k;
    EXPECT_EQ(slide.group.get(), nullptr);  // released once everyone rode
    EXPECT_TRUE(slide.isEmpty);
    EXPECT_FALSE(slide.isProducing);
    EXPECT_TRUE(slide.bubbles[1]->activeSelf() == false);

    // In the register's queue, everyone heading there; nobody pays while it is not served.
    for (Consumer* c : m) EXPECT_EQ(c->mission->state, MState::GOINGTOREGISTER);
    ASSERT_EQ(park.reg->consumerList.size(), 1u);
    EXPECT_EQ(park.reg->consumerList[0].get(), g);
    park.run(12);
    EXPECT_FALSE(g->isPayingMoney);
    EXPECT_EQ(park.reg->moneys.count(), 0);
    for (Consumer* c : m)
        EXPECT_LE(distance(c->object().position(), park.reg->queueLoc->position()), c->agent->stoppingDistance + 1.1f);

    // Served: exactly one member pays 30 / 5 = 6 notes of 5.
    park.reg->isPlayerNearby = true;
    ASSERT_TRUE(park.runUntil(3, [&] { return g->isPayingMoney; }));
    int payers = 0;
    for (Consumer* c : m) payers += c->anim->triggerCount("buyingIceCream") > 0 ? 1 : 0;
    EXPECT_EQ(payers, 1);
    ASSERT_TRUE(park.runUntil(3, [&] { return park.reg->consumerList.empty(); }));
    const double paidAt = park.now();
    EXPECT_EQ(park.reg->moneys.count(), 6);
    int worth = 0;
    for (const auto& note : park.reg->moneys) worth += note->moneyValue;
    EXPECT_EQ(worth, 30);
    // The player steps onto the register: the notes fly over and the balance grows by 30.
    wallet->object().setPosition(park.reg->object().position());
    park.run(0.2);
    wallet->object().setPosition(park.reg->object().position() + Vec3{0, 0, -4});
    park.run(2);
    EXPECT_TRUE(park.reg->moneys.empty());
    EXPECT_EQ(wallet->GetCoin(), 30);

    // Out, a rest of 10 + 2 seconds, and back with the next opening stage.
    EXPECT_EQ(m[0]->mission->state, MState::FINISH);
    EXPECT_TRUE(near(m[2]->agent->destination(), park.exit->position()));
    ASSERT_TRUE(park.runUntil(11, [&] { return !m[0]->object().activeSelf(); }));
    EXPECT_NEAR(park.now() - paidAt, 10, 0.1);
    for (Consumer* c : m) {
        EXPECT_FALSE(c->object().activeSelf());
        EXPECT_FALSE(c->myGroup);
    }
    EXPECT_EQ(g->state, GState::FINISH);
    ASSERT_TRUE(park.runUntil(3, [&] { return g->state != GState::FINISH; }));
    EXPECT_NEAR(park.now() - paidAt, 12, 0.1);
    EXPECT_FALSE(g->isPayingMoney);
    EXPECT_EQ(g->consumers.size(), 2u);  // stage 2: two single riders
    ASSERT_EQ(g->mission->tasks.size(), 1u);
    EXPECT_EQ(g->mission->tasks[0], (BotTask{Type::SINGLERING, 2, 0}));
    EXPECT_EQ(park.spawner->consumerSpawnCount, 2);
    EXPECT_EQ(g->state, GState::NOTHING);
    park.manager->consumerInputCapacity = 1;  // the spawner's next pass puts it back in the line
    ASSERT_TRUE(park.runUntil(2, [&] { return g->state == GState::WAIT || g->state == GState::INLINE; }));
    EXPECT_EQ(park.manager->indexOf(g), 0);
}

TEST(Visit, SecondGroupQueuesFourUnitsBehindAndMovesUp) {
    Park park(0);
    park.start();
    for (int i = 0; i < 2; ++i) park.spawner->SpawnConsumers();
    park.run(kFrame);
    ConsumerGroup* a = park.group(0);
    ConsumerGroup* b = park.group(1);
    for (ConsumerGroup* g : {a, b}) {
        g->cashRegister = park.reg;
        for (Consumer* c : members(*g)) c->mission->state = MState::WAITINGFORGROUPMEMBER;
        g->DidAllCustomerSlide();
    }
    park.run(kFrame);
    const Vec3 q = park.reg->queueLoc->position();
    const Vec3 back = -park.reg->queueLoc->forward();
    EXPECT_TRUE(near(a->consumers[0]->agent->destination(), q));
    EXPECT_TRUE(near(b->consumers[0]->agent->destination(), q + back * 4.0f));
    park.run(10);
    park.reg->hasCashier = true;
    ASSERT_TRUE(park.runUntil(5, [&] { return park.reg->consumerList.size() == 1; }));
    EXPECT_EQ(park.reg->consumerList[0].get(), b);
    park.run(kFrame);
    EXPECT_TRUE(near(b->consumers[0]->agent->destination(), q));
    EXPECT_FALSE(b->isPayingMoney);  // it still has to walk up
    ASSERT_TRUE(park.runUntil(5, [&] { return b->isPayingMoney; }));
}

// A leader's ride on its own, from a claimed ring at the top of a slide with `points` path
// points 5 units apart; returns the closest approach to each (raised by `raise`).
std::vector<float> ride(const std::string& demand, int size, int points, float raise, double* segment = nullptr) {
    Park park(0);
    SlideController& slide = *park.slides[0];
    slide.slidePos.resize(static_cast<size_t>(points));
    park.setDemand(demand, size);
    park.start();
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    ConsumerGroup& g = boundToSlide(park);
    slide.inputObjects = {&park.ring(g.consumers[0]->mission->tasks[0].type, slide.ringPos1->position())};
    std::vector<float> closest(static_cast<size_t>(points), 1e9f);
    std::vector<double> reached(static_cast<size_t>(points), -1);
    Consumer& leader = *g.consumers[0];
    park.runUntil(30, [&] {
        for (int k = 0; k < points; ++k) {
            const float d =
                distance(leader.object().position(), slide.slidePos[static_cast<size_t>(k)]->position() + Vec3{0, raise, 0});
            closest[static_cast<size_t>(k)] = std::min(closest[static_cast<size_t>(k)], d);
            if (d < 0.05f && reached[static_cast<size_t>(k)] < 0) reached[static_cast<size_t>(k)] = park.now();
        }
        return leader.mission->state >= MState::WAITINGFORGROUPMEMBER;
    });
    EXPECT_GE(leader.mission->state, MState::WAITINGFORGROUPMEMBER);
    if (segment && points >= 2) *segment = reached[1] - reached[0];
    return closest;
}

// A group bound to the park's slide with its members at the boarding place and one ring on the
// pile per leader.
ConsumerGroup& readyToRide(Park& park, const std::string& demand, int size, bool vip = false) {
    SlideController& slide = *park.slides[0];
    park.setDemand(demand, size);
    if (vip) park.spawner->vipChance = 100;
    park.start();
    park.spawner->SpawnConsumers();
    park.run(kFrame);
    ConsumerGroup& g = boundToSlide(park);
    for (Consumer* c : members(g))
        if (!c->mission->tasks.empty()) slide.inputObjects.put(&park.ring(c->mission->tasks[0].type, slide.ringPos1->position()));
    return g;
}

// Where the leader and its partners sit on the ring at the top, by ring kind, and how high
// above the path they ride.
TEST(SlideRide, SeatsByRingKindAndRideHeight) {
    struct Seat {
        float dx, dy, dz;  // from the top of the slide, at the leader's own height
    };
    const struct {
        const char* demand;
        int size;
        bool vip;
        Seat leader;
        std::vector<Seat> partners;
        float rideHeight;
    } cases[] = {
        {"1 Kirmizi", 1, false, {0, 0, 0}, {}, 0},
        {"1 Mavi", 2, false, {-0.5f, 0, 0}, {{0.5f, 0, 0}}, 0},
        {"1 Karpuz", 3, false, {0.5f, 0.4f, 0}, {{-0.3f, 0.3f, 0.6f}, {-0.3f, 0.3f, -0.6f}}, 0.5f},
        {"1 Muz", 4, false, {-0.65f, 0.65f, 0}, {{0, 0.5f, 0}, {0.5f, 0.5f, 0}, {1.0f, 0.5f, 0}}, 0.5f},
        {"1 Kirmizi", 1, true, {0, 0.5f, 0}, {}, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.demand << (c.vip ? " (VIP)" : ""));
        Park park(0);
        ConsumerGroup& g = readyToRide(park, c.demand, c.size, c.vip);
        SlideController& slide = *park.slides[0];
        Consumer& leader = *g.consumers[0];
        ASSERT_EQ(leader.mission->partners.size(), c.partners.size());
        // The seats are where everyone is on the last frame before the ride starts.
        Vec3 leaderSeat;
        std::vector<Vec3> partnerSeats(c.partners.size());
        float height = 0;
        float bestFlat = 1e9f;
        const Vec3 p1 = slide.slidePos[1]->position();
        ASSERT_TRUE(park.runUntil(30, [&] {
            const MState s = leader.mission->state;
            const Vec3 at = leader.object().position();
            if (s == MState::LAST) {
                leaderSeat = at;
                for (size_t j = 0; j < partnerSeats.size(); ++j)
                    partnerSeats[j] = leader.mission->partners[j]->object().position();
            }
            if (s == MState::SLIDING && bestFlat > 1e8f) {
                EXPECT_FALSE(slide.isProducing) << "released once seated";
            }
            if (s == MState::SLIDING) {
                const float flat = std::hypot(at.x - p1.x, at.z - p1.z);
                if (flat < bestFlat) {
                    bestFlat = flat;
                    height = at.y - p1.y;
                }
            }
            return s >= MState::WAITINGFORGROUPMEMBER;
        }));
        const Vec3 top = slide.topPos->position();
        const float y = slide.waitPoint().y;
        EXPECT_LT(distance(leaderSeat, Vec3{top.x + c.leader.dx, y + c.leader.dy, top.z + c.leader.dz}), 0.01f);
        for (size_t j = 0; j < c.partners.size(); ++j) {
            const Seat& p = c.partners[j];
            EXPECT_LT(distance(partnerSeats[j], Vec3{top.x + p.dx, y + p.dy, top.z + p.dz}), 0.01f) << "partner " << j;
        }
        EXPECT_LT(bestFlat, 0.01f);
        EXPECT_NEAR(height, c.rideHeight, 0.01f);
    }
}

// The slide's boarding lock is held from reaching for the ring until the rider sits on it:
// the next leader walks to its ring while the first is still on its way down.
TEST(SlideRide, TheNextLeaderBoardsOnceTheFirstIsSeated) {
    Park park(0);
    ConsumerGroup& g = readyToRide(park, "2 Kirmizi", 2);
    SlideController& slide = *park.slides[0];
    const Consumer* leaders[] = {g.consumers[0].get(), g.consumers[1].get()};
    const Consumer* first = nullptr;
    double seatedAt = -1, landedAt = -1, secondPickedAt = -1;
    bool heldWhileBoarding = true;
    ASSERT_TRUE(park.runUntil(30, [&] {
        for (const Consumer* c : leaders)
            if (!first && c->mission->state == MState::SLIDING) {
                first = c;
                seatedAt = park.now();
            }
        if (!first && slide.inputObjects.size() < 2) heldWhileBoarding = heldWhileBoarding && slide.isProducing;
        if (first && landedAt < 0 && first->mission->state == MState::WAITINGFORGROUPMEMBER) landedAt = park.now();
        if (first && secondPickedAt < 0 && slide.inputObjects.empty()) secondPickedAt = park.now();
        return landedAt >= 0 && secondPickedAt >= 0;
    }));
    EXPECT_TRUE(heldWhileBoarding);
    EXPECT_GT(secondPickedAt, seatedAt);
    EXPECT_LT(secondPickedAt, landedAt) << "the second rider picked its ring up before the first landed";
}

TEST(SlideRide, FollowsThePathAndLandsAtTheLastPoint) {
    double segment = 0;
    const auto four = ride("1 Kirmizi", 1, 4, 0, &segment);
    for (size_t k = 0; k < 4; ++k) EXPECT_LT(four[k], 0.05f) << "point " << k;
    EXPECT_NEAR(segment, 0.5, 0.05);  // 5 units at 10 per second
    const auto two = ride("1 Kirmizi", 1, 2, 0);
    EXPECT_LT(two[0], 0.05f);  // one eased segment, then the landing
    EXPECT_LT(two[1], 0.05f);
}

TEST(SlideRide, BigRingsRideHalfAUnitHigher) {
    const auto raised = ride("1 Karpuz", 3, 4, 0.5f);
    for (size_t k = 0; k < 3; ++k) EXPECT_LT(raised[k], 0.05f) << "point " << k;
    EXPECT_LT(raised[3], 0.6f);  // the landing point itself is not raised
}

}  // namespace
}  // namespace fp
