#pragma once
// The built-in player: looks at the screen (autoplay/View.h) and moves the joystick like a
// person would — follows the tutorial's arrow when one is shown, and otherwise runs a good
// player's loop: boxes to the pumps, rings to the slides that want them, money from the register
// and the stand, the next useful purchase, the VIP float, the trash for a useless stack, the final
// door once it is affordable. It never calls game operations and never moves the character
// itself: its only output is the joystick.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "autoplay/View.h"
#include "platform/object.h"

namespace fp {

struct InputState;
class NavWorld;
class Engine;

class AutoPlayer {
public:
    explicit AutoPlayer(uint64_t seed = 7) : rng_(seed) {}
    // One frame: look, decide, steer.
    void step(const Scene& scene, InputState& input, double dt);
    const std::string& goalName() const { return goalName_; }

    // What a player that has just looked at `v`, `now` seconds into the run, goes for: the goal's
    // name as goalName() gives it, where it walks, and for a purchase what it buys and the price
    // ("BuySlide 300"). The choice depends on nothing else.
    struct Decision {
        std::string goal;
        Vec3 target;
        std::string what;
    };
    static Decision decide(const PlayerView& v, double now = 0);

private:
    enum class Goal { Idle, Arrow, Deliver, Vip, Trash, Serve, Collect, Stand, Buy, Pickup, Feed, Boxes, Notes, Leave };
    struct Plan {
        Goal goal = Goal::Idle;
        Vec3 target;
        float radius = 0.6f;
        double started = 0;
        double limit = 10;  // give the goal up after this long at the target
        double arrived = -1;
        std::string what;  // for the trace: what is bought
        // The zone's price as last seen, when it last changed, and whether a rung was sold.
        int price = -1;
        double priceChangedAt = -1;
        bool rungBought = false;
        bool anyRing = false;  // a pickup of whatever waits, not only of what is lacking
    };

    // A floor zone to walk around, not through.
    struct Keep {
        Vec3 centre;
        float reach;
    };
    Plan choose(const PlayerView& v);
    std::vector<Keep> zonesInTheWay(const PlayerView& v) const;
    static std::vector<Vec3> aroundZones(const NavWorld& map, Vec3 from, Vec3 to, const std::vector<Keep>& keep);
    bool done(const PlayerView& v, const Plan& p);
    void steer(const PlayerView& v, InputState& input);
    bool arrowWorthFollowing(const PlayerView& v) const;
    static const char* name(Goal g);
    void dump(const PlayerView& v) const;

    // The character, found once: a scene holds one object tagged "Player".
    SceneObject* player(const Scene& scene);

    Plan plan_;
    PlayerView seen_;
    ViewCache view_;  // the searches of the scene behind seen_
    Handle<SceneObject> player_;
    double nextLook_ = 0;
    double now_ = 0;
    double nextThink_ = 0;
    std::vector<Vec3> path_;
    Vec3 pathFor_{1e9f, 0, 0};
    double pathAt_ = -10;
    // Progress seen at the arrow: when nothing changes for a while, the arrow waits on something
    // the player must fetch first.
    Vec3 arrowSeen_{1e9f, 0, 0};
    std::string titleSeen_;
    double arrowIgnoredUntil_ = -1;
    int moneySeen_ = -1;
    size_t stackSeen_ = 0;
    // Unsticking.
    Vec3 lastPos_;
    double lastMoveAt_ = 0;
    double sidestepUntil_ = -1;
    Vec2 sidestep_;
    std::mt19937_64 rng_;
    std::string goalName_ = "idle";
    // FP_AUTOPLAY_TRACE=1 prints each change of goal to stderr.
    bool trace_ = std::getenv("FP_AUTOPLAY_TRACE") != nullptr;
    double nextDump_ = 0;
};

// The built-in player as a window's step, called once per frame before the engine's: a fresh
// player for every scene it meets, driving the engine's input.
std::function<void(Engine& engine, double dt)> windowAutoplay();

}  // namespace fp
