// The pumper: fills its stack at the box area, feeds the pumps, prefers pumps of its kind.
#include <gtest/gtest.h>

#include <map>

#include "world.h"
#include "workers/PumperServer.h"

namespace fp::test {
namespace {

// The boxes are counted at the pump's input pile, not at the stack, so the test covers the whole
// round trip from box area to pump.
TEST(PumperServer, AloneKeepsAPumpFedFromTheBoxArea) {
    Yard y;
    y.boxArea({0, 0, 0});
    Producer& pump = y.pump("PumpA", {10, 0, 4}, Types::Type::BOX, Types::Type::SINGLERING);
    SceneObject& tmpl = y.workerTemplate<PumperServer>("Pumper", ServerStats::ServerType::pumper);
    y.s.start();
    y.gm->list<Producer>().push_back(&pump);
    PumperServer& pumper = *y.s.copy(tmpl, {-4, 0, -4}, Quat::identity()).get<PumperServer>();
    // The state is set before any frame runs, so the two steps below both start out from WAIT.
    pumper.state = PumperServer::State::WAIT;
    y.engine.step(kFrame);
    y.engine.step(kFrame);
    EXPECT_EQ(pumper.state, PumperServer::State::COLLECTDEFRING) << "a fresh pumper heads for the box area";

    // Boxes come from the pool and are reused, so count arrivals in the pump's input pile.
    size_t fed = 0, inputBefore = 0;
    y.runUntil(90, [&] {
        // Only a rise since the last check counts, and a fall just lowers the baseline: sizes 0,
        // 1, 0, 1 add up to two arrivals. A box that arrives and another that leaves between the
        // same two checks cancel out and are not seen.
        if (pump.inputObjects.size() > inputBefore) fed += pump.inputObjects.size() - inputBefore;
        inputBefore = pump.inputObjects.size();
        return fed >= 6;
    });
    // The result of runUntil is dropped, so this line also catches a timeout: fed is then still
    // below 6. An exact match also fails if the last check jumps past 6.
    EXPECT_EQ(fed, 6u) << "the pump keeps getting boxes until its output and input are full";
    EXPECT_EQ(pump.outputObjects.size(), 3u);
    // Ten more seconds give the pumper time to fetch another box and find no room for it.
    y.run(10);
    EXPECT_EQ(pumper.get<PlayerInventory>()->items.size(), 1u) << "with every input full the pumper keeps its box";
}

TEST(PumperServer, OneUnloadingPassHandsOverOnlyPartOfTheStack) {
    Yard y;
    // Stored before the pump is created and the scene starts, so the setting is in place whichever
    // of the two reads it.
    y.engine.store().setString("PumpAProd", "0_5_3_35");
    y.boxArea({0, 0, 0});
    Producer& pump = y.pump("PumpA", {10, 0, 4}, Types::Type::BOX, Types::Type::SINGLERING);
    SceneObject& tmpl = y.workerTemplate<PumperServer>("Pumper", ServerStats::ServerType::pumper);
    y.s.start();
    y.run(1.1);  // the pump takes objects one second after it starts
    // Assigning replaces whatever the list held, so this pump is in it exactly once.
    y.gm->list<Producer>() = {&pump};
    // The copy stands on the pump's input point from the start, so no walking time enters the
    // waits below.
    SceneObject& w = y.s.copy(tmpl, pump.inputPos->position(), Quat::identity());
    y.engine.step(kFrame);
    PumperServer& pumper = *w.get<PumperServer>();
    PlayerInventory& stack = *w.get<PlayerInventory>();
    // The limit is set after the first frame, so nothing done on that frame can replace it. The
    // three boxes then make the stack full.
    stack.maxItem = 3;
    for (int i = 0; i < 3; ++i) {
        SceneObject& box = y.s.create("box", stack.item.get());
        box.add<ObjectType>().type = Types::Type::BOX;
        stack.items.put(box.get<ObjectType>());
    }
    // Producer, target and state are set together, as they would be after a search had chosen this
    // pump. Setting the state alone would leave the pumper without a pump to unload into.
    pumper.producer = &pump;
    pumper.target = pump.inputPos;
    pumper.state = PumperServer::State::PRODUCER;
    y.engine.step(kFrame);
    EXPECT_EQ(pumper.state, PumperServer::State::NOTHING) << "unloading started";
    y.run(1.5);
    // With three boxes, index 0 takes one and leaves two, index 1 takes one and leaves one, and
    // index 2 is past the end, so the pass stops with one box left. The next pass starts at index
    // 0 again and empties the stack.
    EXPECT_EQ(stack.items.size(), 1u) << "the index walks on as objects leave: two of three go";
    EXPECT_EQ(pumper.state, PumperServer::State::NOTHING) << "it chose the pump again and pauses before the next pass";
    y.run(1.5);
    EXPECT_TRUE(stack.items.empty());
    EXPECT_EQ(pumper.state, PumperServer::State::COLLECTDEFRING);
}

// Pump choice without walking: CheckItem prefers pumps making `requiredType`, first in order.
TEST(PumperServer, ChoosesAPreferredPumpWithRoomBeforeARandomOne) {
    Yard y;
    y.boxArea({0, 0, 0});
    Producer& a = y.pump("A", {10, 0, 0}, Types::Type::BOX, Types::Type::MULTIPLERING);
    Producer& b = y.pump("B", {10, 0, 6}, Types::Type::BOX, Types::Type::SINGLERING);
    Producer& c = y.pump("C", {10, 0, 12}, Types::Type::BOX, Types::Type::SINGLERING);
    SceneObject& tmpl = y.workerTemplate<PumperServer>("Pumper", ServerStats::ServerType::pumper);
    y.s.start();
    y.gm->list<Producer>() = {&a, &b, &c};
    SceneObject& w = y.s.copy(tmpl, {-4, 0, -4}, Quat::identity());
    PumperServer& pumper = *w.get<PumperServer>();
    pumper.requiredType = Types::Type::SINGLERING;
    // This one box is used for every entry below, in the stack and in the input piles, because the
    // test depends on pile sizes and not on which box lies where.
    SceneObject& box = y.s.copy(*y.pool->objects[Pool::Box].get());
    y.engine.step(kFrame);
    w.get<PlayerInventory>()->items.put(box.get<ObjectType>());

    pumper.CheckItem();
    // A stands first in the list but makes another kind, so it is passed over. B and C both match,
    // and B comes first.
    EXPECT_EQ(pumper.producer.get(), &b);
    EXPECT_EQ(pumper.target.get(), b.inputPos.get());
    EXPECT_EQ(pumper.state, PumperServer::State::PRODUCER);

    // B full: the next preferred one.
    for (int i = 0; i < b.inputCapacity; ++i) b.inputObjects.put(box.get<ObjectType>());
    pumper.CheckItem();
    EXPECT_EQ(pumper.producer.get(), &c);

    // No preferred pump with room: a random pump with room (only A is left).
    for (int i = 0; i < c.inputCapacity; ++i) c.inputObjects.put(box.get<ObjectType>());
    pumper.CheckItem();
    // With a single candidate the random draw has one possible result, so it can be checked
    // exactly.
    EXPECT_EQ(pumper.producer.get(), &a);
    EXPECT_EQ(pumper.state, PumperServer::State::PRODUCER);

    // Every input full: back to the box area, keeping its stack.
    for (int i = 0; i < a.inputCapacity; ++i) a.inputObjects.put(box.get<ObjectType>());
    pumper.CheckItem();
    EXPECT_EQ(pumper.state, PumperServer::State::COLLECTDEFRING);
    EXPECT_EQ(w.get<PlayerInventory>()->items.size(), 1u);
}

// The random pump choice, over many draws of the seeded generator: every pump with room is
// chosen about equally often, whatever it makes; a full pump never.
TEST(PumperServer, RandomChoiceIsSpreadOverEveryPumpWithRoom) {
    Yard y;
    y.boxArea({0, 0, 0});
    Producer& a = y.pump("A", {10, 0, 0}, Types::Type::BOX, Types::Type::MULTIPLERING);
    Producer& b = y.pump("B", {10, 0, 6}, Types::Type::BOX, Types::Type::SINGLERING);
    // The full pump sits between the others in the list, so a draw that merely picked one of four
    // positions would land on it and fail the test.
    Producer& full = y.pump("Full", {10, 0, 12}, Types::Type::BOX, Types::Type::SINGLERING);
    Producer& c = y.pump("C", {10, 0, 18}, Types::Type::BOX, Types::Type::TRIPLERING);
    SceneObject& tmpl = y.workerTemplate<PumperServer>("Pumper", ServerStats::ServerType::pumper);
    y.s.start();
    y.gm->list<Producer>() = {&a, &b, &full, &c};
    PumperServer& pumper = *y.s.copy(tmpl, {-4, 0, -4}, Quat::identity()).get<PumperServer>();
    // Of the pumps with room only B makes this kind, so a preference creeping into the random
    // choice would show as too many draws for B.
    pumper.requiredType = Types::Type::SINGLERING;
    y.engine.step(kFrame);
    SceneObject& box = y.s.copy(*y.pool->objects[Pool::Box].get());
    for (int i = 0; i < full.inputCapacity; ++i) full.inputObjects.put(box.get<ObjectType>());

    constexpr int kDraws = 900;
    std::map<const Producer*, int> chosen;
    for (int i = 0; i < kDraws; ++i) {
        // Reset before each draw, so the check below proves that this call set PRODUCER and did
        // not find it left over from the last one. No frame runs between draws, so the piles stay
        // as they are.
        pumper.state = PumperServer::State::COLLECTDEFRING;
        pumper.FindProducer();
        ASSERT_EQ(pumper.state, PumperServer::State::PRODUCER);
        ASSERT_EQ(pumper.target.get(), pumper.producer->inputPos.get());
        ++chosen[pumper.producer.get()];
    }
    // Indexing the map adds a zero entry for a pump that was never drawn, so a missing key reads
    // as 0 here.
    EXPECT_EQ(chosen[&full], 0);
    for (const Producer* p : {&a, &b, &c}) {
        // 900 draws over three pumps give 300 each, and the bounds are 240 and 360. The standard
        // deviation of a fair draw is about 14, so the margin of 60 is more than four of them.
        EXPECT_GT(chosen[p], kDraws / 3 * 0.8) << p->object().name;
        EXPECT_LT(chosen[p], kDraws / 3 * 1.2) << p->object().name;
    }
}

}  // namespace
}  // namespace fp::test
