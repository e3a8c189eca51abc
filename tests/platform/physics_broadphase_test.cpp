// The contact broadphase: after every refresh each probe's partners are exactly the probes whose
// loose boxes meet its own on layers that touch, and the calls for pairs that begin and end add
// up to that.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/physics_broadphase.h"

namespace fp::phys {
namespace {

struct Probe : Proxy {
    int id = 0;
    btVector3 lo, hi;
};

bool meet(const Proxy& a, const Proxy& b) {
    return a.boxLo.x() <= b.boxHi.x() && b.boxLo.x() <= a.boxHi.x() && a.boxLo.y() <= b.boxHi.y() && b.boxLo.y() <= a.boxHi.y() &&
           a.boxLo.z() <= b.boxHi.z() && b.boxLo.z() <= a.boxHi.z();
}

TEST(PhysicsBroadphase, PartnersAreTheProbesWhoseBoxesMeetOnLayersThatTouch) {
    Random rng(9);
    std::deque<Probe> store;
    std::vector<Probe*> all;
    LooseGrid grid;
    auto collide = [](int a, int b) { return !(a == 1 && b == 2) && !(a == 2 && b == 1); };
    std::set<std::pair<int, int>> pairs;  // as told by the calls
    auto key = [](const Proxy& a, const Proxy& b) {
        int x = static_cast<const Probe&>(a).id, y = static_cast<const Probe&>(b).id;
        return std::make_pair(std::min(x, y), std::max(x, y));
    };
    auto appeared = [&](Proxy& a, Proxy& b) { EXPECT_TRUE(pairs.insert(key(a, b)).second); };
    auto went = [&](Proxy& a, Proxy& b) { EXPECT_EQ(pairs.erase(key(a, b)), 1u); };
    auto placeAt = [&](Probe& p, btVector3 c) {
        // Mostly small probes; now and then one over many cells, and one far out.
        float r = p.id % 17 == 0 ? 20.0f : 0.3f + 0.1f * static_cast<float>(p.id % 5);
        p.lo = c - btVector3(r, 0.5f, r);
        p.hi = c + btVector3(r, 0.5f, r);
        grid.place(p, p.lo, p.hi);
    };
    auto somewhere = [&] { return btVector3(rng.range(-30, 30), rng.range(0, 2), rng.range(-30, 30)); };
    for (int i = 0; i < 150; ++i) {
        Probe& p = store.emplace_back();
        p.id = i;
        p.layer = i % 3;
        all.push_back(&p);
        placeAt(p, i == 149 ? btVector3(5e7f, 0, 0) : somewhere());
    }
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        grid.refresh(all, collide, appeared, went);
        for (const Probe* p : all) {
            if (!p->filed) continue;
            // Its bounds stay inside its box until it is filed again.
            EXPECT_TRUE(p->boxLo.x() <= p->lo.x() && p->hi.x() <= p->boxHi.x());
            std::set<int> want, got;
            for (const Probe* o : all)
                if (o != p && o->filed && meet(*p, *o) && collide(p->layer, o->layer)) want.insert(o->id);
            for (const Proxy* o : p->partners) got.insert(static_cast<const Probe*>(o)->id);
            ASSERT_EQ(got, want) << "probe " << p->id;
            for (int o : want) EXPECT_TRUE(pairs.count(std::make_pair(std::min(p->id, o), std::max(p->id, o))));
        }
        // Some drift a little (mostly staying in their boxes), some jump, some go or come back.
        for (Probe* p : all) {
            const float roll = rng.value();
            if (roll < 0.5f) {
                const btVector3 c = (p->lo + p->hi) * 0.5f + btVector3(rng.range(-0.15f, 0.15f), 0, rng.range(-0.15f, 0.15f));
                placeAt(*p, c);
            } else if (roll < 0.55f) {
                placeAt(*p, somewhere());
            } else if (roll < 0.58f && p->filed) {
                for (Proxy* o : p->partners) pairs.erase(key(*p, *o));
                grid.remove(*p);
            } else if (roll < 0.6f && p->id % 3 != 0) {
                p->layer = 3 - p->layer;  // 1 and 2 swap, touching others differently
                grid.queueRefresh(*p);
            }
        }
    }
}

}  // namespace
}  // namespace fp::phys
