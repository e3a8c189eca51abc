#pragma once
// How walking agents make way for each other, apart from the mesh they walk on: the pairs of
// agents near enough to meet, steering around the one given way to, and pushing apart agents
// that overlap. An agent gives way to agents with a lower avoidance priority number; agents with
// the same number share the way.
//
// Everything runs over the agents in registration order and gives the same result for the same
// agents in the same places, whatever order they are found in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace fp {
class WalkAgent;
}

namespace fp::nav {

// How far ahead an agent starts steering around one it gives way to.
constexpr float kLookAhead = 0.4f;

// What steering knows of an agent in one step.
struct Walker {
    WalkAgent* agent = nullptr;  // radius, height, avoidance priority
    size_t serial = 0;           // registration order
    size_t rank = 0;             // place among the live agents in this step
    Vec3 pos{};                  // where the agent stands
    Vec3 dir{};                  // the way it means to walk (unit, level)
    bool wantsMove = false;
    bool avoided = false;  // its way was bent around another
    Vec3 push{};           // out of the others it overlaps
};

struct WalkerPair {
    Walker* a;  // the one registered first
    Walker* b;
    uint64_t order;  // by the first's registration, then the second's
};

// The pairs of live agents close enough to steer around or push each other, found along x.
class Neighbours {
public:
    // `live` in registration order, their `rank` their places in it; `sameAgents` when they are the
    // agents of the last call (a little moved), so the order along x is mended, not sorted anew.
    void find(const std::vector<Walker*>& live, bool sameAgents);
    // In the order of (first's serial, second's serial).
    const std::vector<WalkerPair>& pairs() const { return pairs_; }

private:
    struct AlongX {
        float x;
        size_t serial;
        Walker* w;
    };
    void sortPairs(size_t liveCount);

    std::vector<AlongX> byX_;
    std::vector<WalkerPair> pairs_, sorted_;
    std::vector<size_t> start_, next_;
};

// `self` steers around `other`, which it gives way to (or shares the way with).
void steerAround(Walker& self, const Walker& other);
// Every pair: each steers around the other when it gives way to it.
void avoid(const std::vector<WalkerPair>& pairs);
// Sets every live agent's push out of the agents it overlaps (the one given way to is not pushed),
// at most its radius (0.05 at least); false when no two overlap.
bool separate(const std::vector<Walker*>& live, const std::vector<WalkerPair>& pairs);

}  // namespace fp::nav
