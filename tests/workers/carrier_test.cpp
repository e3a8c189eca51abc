// The carrier: the neediest slide whose wants a pump has ready, collecting the task's total,
// delivering to the slide; where a full carrier goes.
#include <gtest/gtest.h>

#include <map>

#include "customers/ConsumerGroup.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "world.h"
#include "workers/CarrierServer.h"

namespace fp::test {
namespace {

using T = Types::Type;

struct CarrierYard : Yard {
    Producer* pumpA = nullptr;
    std::vector<SlideController*> slides;
    SceneObject* carrierTmpl = nullptr;

    CarrierYard() {
        boxArea({0, 0, 0});
        pumpA = &pump("PumpA", {8, 0, 0}, T::BOX, T::SINGLERING);
        carrierTmpl = &workerTemplate<CarrierServer>("Carrier", ServerStats::ServerType::carrier);
    }
    SlideController& slide(const std::string& name, Vec3 at) {
        SceneObject& o = s.create(name);
        o.setPosition(at);
        SlideController& sc = o.add<SlideController>();
        sc.inputFloatRingArea = &s.create("input", &o);
        // A group holding the slide; it has no members, so what is delivered stays on the pile.
        SceneObject& g = s.create(name + "Group");
        sc.group = &g.add<ConsumerGroup>();
        g.setActive(false);
        slides.push_back(&sc);
        return sc;
    }
    void start() {
        s.start();
        engine.step(kFrame);
        gm->list<Producer>() = {pumpA};
        gm->list<SlideController>().clear();
        for (auto* sc : slides) gm->list<SlideController>().push_back(sc);
    }
    void ring(Producer& p, T kind) {
        SceneObject& o = s.create("ring");
        o.add<ObjectType>().type = kind;
        o.setPosition(p.outputArea->position());
        p.outputObjects.put(o.get<ObjectType>());
    }
    CarrierServer& hire(Vec3 at) {
        CarrierServer& c = *s.copy(*carrierTmpl, at, Quat::identity()).get<CarrierServer>();
        c.state = CarrierServer::State::WAIT;
        gm->list<CarrierServer>().push_back(&c);
        engine.step(kFrame);
        return c;
    }
};

TEST(CarrierServer, TakesTheRingsTheNeediestGroupWantsToItsSlide) {
    CarrierYard y;
    y.engine.store().setString("ServerCarrier", "10_40_6");
    SlideController& a = y.slide("SlideA", {0, 0, 10});
    SlideController& b = y.slide("SlideB", {-6, 0, 10});
    y.start();
    a.mission->tasks = TaskList{{T::SINGLERING, 3, 0}};
    b.mission->tasks = TaskList{{T::SINGLERING, 5, 0}};
    for (int i = 0; i < 4; ++i) y.ring(*y.pumpA, T::SINGLERING);

    CarrierServer& c = y.hire({-4, 0, -4});
    PlayerInventory& stack = *c.get<PlayerInventory>();
    EXPECT_EQ(stack.maxItem, 6);
    EXPECT_EQ(c.slide.get(), &a) << "the smaller remaining sum wins";
    EXPECT_EQ(c.state, CarrierServer::State::COLLECT);
    EXPECT_EQ(c.requiredObjCount, 3);

    ASSERT_TRUE(y.runUntil(20, [&] { return c.state == CarrierServer::State::SLIDE; }));
    EXPECT_EQ(stack.items.size(), 3u) << "leaves the pump once it holds the task's total";
    y.run(0.5);
    EXPECT_EQ(y.pumpA->outputObjects.size(), 1u);

    ASSERT_TRUE(y.runUntil(30, [&] { return a.inputObjects.size() == 3; }));
    EXPECT_TRUE(b.inputObjects.empty());
    EXPECT_TRUE(y.engine.log().contains("True"));
    y.run(1);
    EXPECT_TRUE(y.engine.log().contains("break"));
    // The delivery ended with an empty stack and a new search. Nobody claims rings here, so the
    // first slide still shows the smaller want and is chosen again for the ring left at the pump.
    EXPECT_TRUE(stack.items.empty());
    EXPECT_EQ(c.slide.get(), &a);
    EXPECT_EQ(c.state, CarrierServer::State::COLLECT);
    EXPECT_EQ(c.requiredObjCount, 3);
}

// The task search alone, on a carrier standing still.
TEST(CarrierServer, TaskSearchPicksTheSlideByTheRules) {
    struct Case {
        const char* what;
        std::vector<std::vector<BotTask>> demands;  // one list per slide, in registry order
        std::vector<T> waiting;                     // rings at the pump's output
        int carriedFull;                            // > 0: a full stack of that many single rings
        int slide;                                  // expected slide index, -1 none
        CarrierServer::State state;
    };
    const std::vector<Case> cases = {
        {"smaller sum first", {{{T::SINGLERING, 5, 0}}, {{T::SINGLERING, 3, 0}}}, {T::SINGLERING}, 0, 1, CarrierServer::State::COLLECT},
        {"equal sums: first in order",
         {{{T::SINGLERING, 4, 0}}, {{T::SINGLERING, 4, 0}}},
         {T::SINGLERING},
         0,
         0,
         CarrierServer::State::COLLECT},
        {"1000 or more is never chosen", {{{T::SINGLERING, 1000, 0}}}, {T::SINGLERING}, 0, -1, CarrierServer::State::WAIT},
        {"no pump has the kind", {{{T::MULTIPLERING, 2, 0}}}, {T::SINGLERING}, 0, -1, CarrierServer::State::WAIT},
        {"a slide counts tasks whose kind another pump lacks",
         {{{T::MULTIPLERING, 1, 0}, {T::SINGLERING, 1, 0}}, {{T::SINGLERING, 3, 0}}},
         {T::SINGLERING},
         0,
         0,
         CarrierServer::State::COLLECT},
        {"full: the last slide wanting the bottom kind",
         {{{T::SINGLERING, 2, 0}}, {{T::MULTIPLERING, 1, 0}}, {{T::SINGLERING, 1, 0}}, {{T::SINGLERING, 0, 0}}},
         {},
         2,
         2,
         CarrierServer::State::SLIDE},
        {"full: nobody wants it", {{{T::MULTIPLERING, 2, 0}}}, {}, 2, -1, CarrierServer::State::WAIT},
    };
    for (const Case& k : cases) {
        CarrierYard y;
        for (size_t i = 0; i < k.demands.size(); ++i) y.slide("Slide" + std::to_string(i), {2.0f * i, 0, 10});
        y.start();
        for (size_t i = 0; i < k.demands.size(); ++i) {
            TaskList tasks;
            for (const BotTask& t : k.demands[i]) tasks.push_back(t);
            y.slides[i]->mission->tasks = tasks;
        }
        for (T kind : k.waiting) y.ring(*y.pumpA, kind);
        CarrierServer& c = y.hire({-4, 0, -4});
        c.state = CarrierServer::State::WAIT;
        PlayerInventory& stack = *c.get<PlayerInventory>();
        if (k.carriedFull) {
            stack.maxItem = k.carriedFull;
            for (int i = 0; i < k.carriedFull; ++i) {
                SceneObject& o = y.s.create("carried", stack.item.get());
                o.add<ObjectType>().type = T::SINGLERING;
                stack.items.put(o.get<ObjectType>());
            }
        }
        c.FindTasks2();
        SlideController* want = k.slide < 0 ? nullptr : y.slides[static_cast<size_t>(k.slide)];
        EXPECT_EQ(c.slide.get(), want) << k.what;
        EXPECT_EQ(c.state, k.state) << k.what;
    }
}

// A full carrier looking for a slide: at each row of its kind it takes the slide, then skips the
// rest of that slide's rows half the time (by the seeded generator) and goes on with the next
// slide. Over many searches the counts it ends up collecting for follow those odds.
TEST(CarrierServer, FullStackSkipsTheRestOfASlidesRowsHalfTheTime) {
    using Rows = std::vector<BotTask>;
    const struct {
        const char* what;
        std::vector<Rows> slides;
        std::map<int, double> share;  // the count chosen -> how often
    } cases[] = {
        {"two rows", {Rows{{T::SINGLERING, 2, 0}, {T::SINGLERING, 5, 0}}}, {{2, 0.5}, {5, 0.5}}},
        {"three rows",
         {Rows{{T::SINGLERING, 2, 0}, {T::SINGLERING, 5, 0}, {T::SINGLERING, 7, 0}}},
         {{2, 0.5}, {5, 0.25}, {7, 0.25}}},
        {"a skip goes on with the next slide",
         {Rows{{T::SINGLERING, 2, 0}, {T::SINGLERING, 5, 0}}, Rows{{T::MULTIPLERING, 4, 0}, {T::SINGLERING, 3, 0}}},
         {{3, 1.0}}},
    };
    constexpr int kSearches = 800;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CarrierYard y;
        for (size_t i = 0; i < k.slides.size(); ++i) y.slide("Slide" + std::to_string(i), {2.0f * i, 0, 10});
        y.start();
        for (size_t i = 0; i < k.slides.size(); ++i) {
            TaskList tasks;
            for (const BotTask& t : k.slides[i]) tasks.push_back(t);
            y.slides[i]->mission->tasks = tasks;
        }
        CarrierServer& c = y.hire({-4, 0, -4});
        PlayerInventory& stack = *c.get<PlayerInventory>();
        stack.maxItem = 2;
        for (int i = 0; i < 2; ++i) {
            SceneObject& o = y.s.create("carried", stack.item.get());
            o.add<ObjectType>().type = T::SINGLERING;
            stack.items.put(o.get<ObjectType>());
        }
        std::map<int, int> counts;
        for (int i = 0; i < kSearches; ++i) {
            c.FindTasks2();
            ASSERT_EQ(c.state, CarrierServer::State::SLIDE);
            ++counts[c.requiredObjCount];
            if (k.slides.size() > 1) {
                EXPECT_EQ(c.slide.get(), y.slides.back());
            }
        }
        for (const auto& [count, share] : k.share) {
            EXPECT_NEAR(counts[count] / static_cast<double>(kSearches), share, 0.07) << "collecting " << count;
        }
        int seen = 0;
        for (const auto& [count, n] : counts) seen += n;
        EXPECT_EQ(seen, kSearches);
        EXPECT_EQ(counts.size(), k.share.size()) << "no other count is chosen";
    }
}

}  // namespace
}  // namespace fp::test
