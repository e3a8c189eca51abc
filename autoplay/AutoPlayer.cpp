#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "core/SceneKeys.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/nav.h"

namespace fp {

namespace {

float flatDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool carries(const PlayerView& v, Types::Type k) { return std::find(v.stack.begin(), v.stack.end(), k) != v.stack.end(); }

// Kinds some waiting group still asks for.
bool wanted(const PlayerView& v, Types::Type k) {
    for (const auto& s : v.slides)
        for (const auto& d : s.demand)
            if (d.kind == k && d.remaining > 0) return true;
    return false;
}

bool slideWants(const SlideView& s, const PlayerView& v) {
    for (const auto& d : s.demand)
        if (d.remaining > 0 && carries(v, d.kind)) return true;
    return false;
}

bool hasRoom(const PlayerView& v) { return static_cast<int>(v.stack.size()) < v.maxItem; }

// How many rings of a kind the waiting groups still ask for beyond those already carried.
int lacking(const PlayerView& v, Types::Type k) {
    int n = 0;
    for (const auto& s : v.slides)
        if (s.hasGroup)
            for (const auto& d : s.demand)
                if (d.kind == k) n += std::max(0, d.remaining);
    return n - static_cast<int>(std::count(v.stack.begin(), v.stack.end(), k));
}

// How many rings of a kind the waiting groups still ask for beyond those already carried,
// piled at a pump's output or being made from the boxes in its input.
int shortOf(const PlayerView& v, Types::Type k) {
    int n = lacking(v, k);
    for (const auto& pump : v.pumps)
        if (pump.makes == k) n -= pump.outputPile + pump.inputPile;
    return n;
}

// Notes at the ice-cream stand worth a walk of their own, and the pile of notes worth leaving
// any other errand for.
constexpr int kStandWorthAWalk = 6;
constexpr int kPileWorthAWalk = 20;

// What a purchase brings, best first: a new slide, pump, stand or worker earns more; carrying
// more, better workers and the first rungs of a pump and the box supply speed the loop up; the
// higher rungs bring little, and a slide's own upgrade nothing a player can notice.
int rank(const ZoneView& z) {
    if (z.kind != ZoneView::Kind::Upgrade) return 0;
    if (z.what == "PlayerUpgrade") return 1;
    if (z.what == "ServerUpgrade") return z.level >= 0 && z.level <= 3 ? 1 : 2;
    if (z.what == "ProducerUpgrade") return z.level >= 0 && z.level <= 1 ? 1 : 2;
    if (z.what == "BoxesAreaUpgrade") return z.level == 0 ? 1 : 2;
    return 3;
}

}  // namespace

const char* AutoPlayer::name(Goal g) {
    switch (g) {
        case Goal::Idle: return "idle";
        case Goal::Arrow: return "arrow";
        case Goal::Deliver: return "deliver";
        case Goal::Vip: return "vip";
        case Goal::Trash: return "trash";
        case Goal::Collect: return "collect";
        case Goal::Serve: return "serve";
        case Goal::Stand: return "stand";
        case Goal::Buy: return "buy";
        case Goal::Pickup: return "pickup";
        case Goal::Feed: return "feed";
        case Goal::Boxes: return "boxes";
        case Goal::Notes: return "notes";
        case Goal::Leave: return "leave";
    }
    return "?";
}

bool AutoPlayer::arrowWorthFollowing(const PlayerView& v) const {
    if (!v.arrowShown || now_ < arrowIgnoredUntil_) return false;
    // An arrow over a zone the player cannot pay for yet, or over a slide the stack has nothing
    // for, waits on something else first.
    for (const auto& z : v.zones)
        if (flatDistance(z.position, v.arrow) < 1.5f && z.price > v.money) return false;
    for (const auto& s : v.slides)
        if (flatDistance(s.input, v.arrow) < 1.5f && s.hasGroup && !slideWants(s, v)) return false;
    return true;
}

AutoPlayer::Plan AutoPlayer::choose(const PlayerView& v) {
    Plan p;
    p.started = now_;
    auto to = [&](Goal g, Vec3 target, double limit, float radius = 0.6f) {
        p.goal = g;
        p.target = target;
        p.limit = limit;
        p.radius = radius;
        return p;
    };
    if (arrowWorthFollowing(v)) return to(Goal::Arrow, v.arrow, 8, 0.5f);

    // A big pile of notes at the register or the stand holds back the groups behind it.
    if (v.hasRegister &&
        (v.registerNotes >= kPileWorthAWalk || (v.registerNotes > 0 && flatDistance(v.position, v.registerPos) < 6)))
        return to(Goal::Collect, v.registerPos, 6);
    if (v.hasStand && v.standNotes >= kPileWorthAWalk) return to(Goal::Stand, v.stand, 6);

    // Rings a waiting group wants, from the pump that makes them, as many as are lacking.
    const PumpView* src = nullptr;
    if (hasRoom(v))
        for (const auto& pump : v.pumps)
            if (pump.outputPile > 0 && lacking(v, pump.makes) > 0)
                if (!src || flatDistance(pump.output, v.position) < flatDistance(src->output, v.position)) src = &pump;
    // Rings a waiting group wants: to the nearest such slide, unless more of what is lacking
    // waits at a pump nearer by.
    const SlideView* best = nullptr;
    for (const auto& s : v.slides)
        if (s.hasGroup && slideWants(s, v))
            if (!best || flatDistance(s.input, v.position) < flatDistance(best->input, v.position)) best = &s;
    if (best && !(src && flatDistance(src->output, v.position) < flatDistance(best->input, v.position)))
        return to(Goal::Deliver, best->input, 6);
    if (src) return to(Goal::Pickup, src->output, 5);

    // The VIP float, pumped by hand.
    if (v.hasVipPump && v.vipReady && wanted(v, Types::Type::UNICORN) && !carries(v, Types::Type::UNICORN))
        return to(Goal::Vip, v.vipPump, 12, 0.5f);

    // A full stack of rings is thrown away only when every slide is taken by a group that wants
    // none of them; an idle slide will soon have a group that might.
    bool full = !v.stack.empty() && !hasRoom(v);
    bool useful = carries(v, Types::Type::BOX);
    for (auto k : v.stack) useful = useful || wanted(v, k);
    bool slidesBusy = true;  // no slide at all: no ring is ever of use
    for (const auto& sl : v.slides) slidesBusy = slidesBusy && sl.hasGroup;
    if (full && !useful && slidesBusy && v.hasTrash) return to(Goal::Trash, v.trash, 4, 0.5f);

    // Groups waiting to pay pay only while somebody serves the register: go there when a
    // customer stands at the till (or the till is close by and a group is on its way).
    if (v.registerQueue > 0 && !v.registerServed && v.hasServingZone &&
        (v.payerAtTill || flatDistance(v.position, v.servingZone) < 5))
        return to(Goal::Serve, v.servingZone, 6, 0.4f);
    // Money waiting at the register, and at the stand once it is worth the walk.
    if (v.hasRegister && v.registerNotes > 0) return to(Goal::Collect, v.registerPos, 6);
    if (v.hasStand && v.standNotes >= kStandWorthAWalk) return to(Goal::Stand, v.stand, 6);
    if (!v.looseNotes.empty()) {
        Vec3 nearest = v.looseNotes.front();
        for (Vec3 n : v.looseNotes)
            if (flatDistance(n, v.position) < flatDistance(nearest, v.position)) nearest = n;
        if (flatDistance(nearest, v.position) < 25) return to(Goal::Notes, nearest, 2, 0.3f);
    }

    // The next useful purchase: unlocks, hires and upgrades by price; the door once nothing else
    // to unlock is affordable.
    const ZoneView* buy = nullptr;
    const ZoneView* door = nullptr;
    // Once the final door is within reach (half its price in hand, with a slide and a pump
    // earning), the player saves for it: other zones only from what is left over after the door.
    int doorPrice = -1;
    for (const auto& z : v.zones)
        if (z.kind == ZoneView::Kind::FinalDoor) doorPrice = z.price;
    if (doorPrice >= 0 && (v.money * 2 < doorPrice || v.slides.empty() || v.pumps.empty())) doorPrice = -1;
    for (const auto& z : v.zones) {
        if (z.price > v.money) continue;
        if (z.kind == ZoneView::Kind::FinalDoor) {
            door = &z;
            continue;
        }
        if (doorPrice >= 0 && z.price + doorPrice > v.money) continue;
        const int r = rank(z);
        // The less an upgrade brings, the more money must be in hand before it is worth it.
        if (r == 2 && z.price * 3 > v.money) continue;
        if (r == 3 && (doorPrice >= 0 ? z.price + doorPrice > v.money : z.price * 4 > v.money)) continue;
        if (!buy || r < rank(*buy) || (r == rank(*buy) && z.price < buy->price)) buy = &z;
    }
    if (door && (!buy || rank(*buy) > 0)) buy = door;
    if (buy) {
        to(Goal::Buy, buy->position, 12, 0.8f);
        p.what = buy->what + " " + std::to_string(buy->price);
        return p;
    }

    // Boxes go first to a pump whose rings the groups still lack, then to any pump with room.
    auto needs = [&](const PumpView& pump) { return shortOf(v, pump.makes) > 0; };
    const PumpView* feed = nullptr;
    for (const auto& pump : v.pumps)
        if (carries(v, pump.takes) && pump.inputPile < pump.inputCapacity)
            if (!feed || (needs(pump) && !needs(*feed))) feed = &pump;
    if (feed) return to(Goal::Feed, feed->input, 5);
    int room = 0, neededRoom = 0;
    for (const auto& pump : v.pumps) {
        const int r = std::max(0, pump.inputCapacity - pump.inputPile);
        room += r;
        if (needs(pump)) neededRoom += r;
    }
    int boxes = static_cast<int>(std::count(v.stack.begin(), v.stack.end(), Types::Type::BOX));
    // A stack clogged with rings nobody asks for, while a pump waits for boxes to make what
    // they do ask for: empty it first.
    if (full && !useful && neededRoom > 0 && v.hasTrash) return to(Goal::Trash, v.trash, 4, 0.5f);
    if (v.hasBoxArea && hasRoom(v) && boxes < (neededRoom > 0 ? neededRoom : room)) return to(Goal::Boxes, v.boxArea, 12);
    // Nothing is lacking: take whatever rings wait at a pump, so that no pump stands still with
    // a full output.
    if (hasRoom(v) && neededRoom == 0)
        for (const auto& pump : v.pumps)
            if (pump.outputPile > 0) {
                to(Goal::Pickup, pump.output, 4);
                p.anyRing = true;
                return p;
            }
    // Boxes that no pump can take while the pumps wait for their rings to be taken: make room.
    bool outputsWaiting = false;
    for (const auto& pump : v.pumps) outputsWaiting = outputsWaiting || pump.outputPile > 0;
    if (full && boxes > 0 && room == 0 && outputsWaiting && v.hasTrash) return to(Goal::Trash, v.trash, 2, 0.5f);
    if (v.hasStand && v.standNotes > 0) return to(Goal::Stand, v.stand, 6);
    if (v.hasRegister) return to(Goal::Collect, v.registerPos, 3);
    return p;
}

AutoPlayer::Decision AutoPlayer::decide(const PlayerView& v, double now) {
    AutoPlayer fresh;
    fresh.now_ = now;
    const Plan p = fresh.choose(v);
    return {name(p.goal), p.target, p.what};
}

bool AutoPlayer::done(const PlayerView& v, const Plan& p) {
    if (p.goal == Goal::Idle) return true;
    if (p.arrived >= 0 && now_ - p.arrived > p.limit) return true;
    if (now_ - p.started > p.limit + 60) return true;  // never reached
    switch (p.goal) {
        case Goal::Arrow: return !v.arrowShown || flatDistance(v.arrow, p.target) > 0.5f;
        case Goal::Deliver: {
            for (const auto& s : v.slides)
                if (flatDistance(s.input, p.target) < 0.1f) return !s.hasGroup || !slideWants(s, v);
            return true;
        }
        case Goal::Vip: return carries(v, Types::Type::UNICORN);
        case Goal::Trash: return v.stack.empty() || (p.limit <= 2 && hasRoom(v));
        case Goal::Collect: return p.arrived >= 0 && v.registerNotes == 0;
        case Goal::Serve:
            return v.registerQueue == 0 || v.registerServed || (p.arrived >= 0 && now_ - p.arrived > 2 && !v.payerAtTill);
        case Goal::Stand: return p.arrived >= 0 && v.standNotes == 0;
        case Goal::Notes: return p.arrived >= 0;
        case Goal::Leave: return p.arrived >= 0;
        case Goal::Buy: {
            // A zone that sold a rung, or took no coin for a while, waits to see the player step
            // out and in again.
            if (p.rungBought) return true;
            if (p.arrived >= 0 && now_ - std::max(p.arrived, p.priceChangedAt) > 1.5) return true;
            for (const auto& z : v.zones)
                if (flatDistance(z.position, p.target) < 0.1f) return z.price > v.money;
            return true;  // the zone is gone: bought
        }
        case Goal::Pickup: {
            // Enough of what the groups lack, or of anything when nobody lacks anything.
            if (!hasRoom(v)) return true;
            for (const auto& pump : v.pumps)
                if (flatDistance(pump.output, p.target) < 0.1f)
                    return pump.outputPile == 0 || (!p.anyRing && lacking(v, pump.makes) <= 0);
            return true;
        }
        case Goal::Feed: {
            for (const auto& pump : v.pumps)
                if (flatDistance(pump.input, p.target) < 0.1f)
                    return !carries(v, pump.takes) || pump.inputPile >= pump.inputCapacity;
            return true;
        }
        case Goal::Boxes: return !hasRoom(v);
        case Goal::Idle: return true;
    }
    return true;
}

std::vector<AutoPlayer::Keep> AutoPlayer::zonesInTheWay(const PlayerView& v) const {
    // Floor zones that act on the character as it walks through them: a pump's input takes
    // the boxes meant for another pump, a pump's output fills the stack with rings nobody asks
    // for, the box area fills it with boxes when it is carrying rings somewhere.
    constexpr float kReach = 2.0f;  // half a zone's diagonal and the character's own width
    std::vector<Keep> out;
    auto isTarget = [&](Vec3 c) { return flatDistance(c, plan_.target) < 0.1f; };
    const bool boxes = carries(v, Types::Type::BOX);
    for (const auto& pump : v.pumps) {
        if (boxes && pump.takes == Types::Type::BOX && pump.inputPile < pump.inputCapacity && !isTarget(pump.input))
            out.push_back({pump.input, kReach});
        if (hasRoom(v) && pump.outputPile > 0 && !wanted(v, pump.makes) && !isTarget(pump.output))
            out.push_back({pump.output, kReach});
    }
    if (v.hasBoxArea && hasRoom(v) && plan_.goal != Goal::Boxes && !isTarget(v.boxArea) && !v.stack.empty())
        out.push_back({v.boxArea, kReach + 0.3f});
    return out;
}

std::vector<Vec3> AutoPlayer::aroundZones(const NavWorld& map, Vec3 from, Vec3 to, const std::vector<Keep>& keep) {
    std::vector<Vec3> path = map.findPath(from, to);
    auto length = [](const std::vector<Vec3>& pts) {
        float n = 0;
        for (size_t i = 1; i < pts.size(); ++i) n += flatDistance(pts[i - 1], pts[i]);
        return n;
    };
    std::vector<bool> handled(keep.size(), false);
    for (int round = 0; round < 4 && path.size() >= 2; ++round) {
        // The first zone the path runs through that neither end lies in.
        int hit = -1;
        Vec3 closest;
        for (size_t i = 0; i + 1 < path.size() && hit < 0; ++i) {
            Vec3 a = path[i], b = path[i + 1];
            Vec3 ab{b.x - a.x, 0, b.z - a.z};
            const float len2 = ab.lengthSquared();
            for (size_t k = 0; k < keep.size() && hit < 0; ++k) {
                if (handled[k] || flatDistance(from, keep[k].centre) < keep[k].reach ||
                    flatDistance(to, keep[k].centre) < keep[k].reach)
                    continue;
                Vec3 ac{keep[k].centre.x - a.x, 0, keep[k].centre.z - a.z};
                const float t = len2 > 1e-6f ? std::clamp((ac.x * ab.x + ac.z * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
                Vec3 q{a.x + ab.x * t, a.y, a.z + ab.z * t};
                if (flatDistance(q, keep[k].centre) < keep[k].reach) {
                    hit = static_cast<int>(k);
                    closest = q;
                }
            }
        }
        if (hit < 0) break;
        handled[hit] = true;
        const Keep& z = keep[hit];
        Vec3 out{closest.x - z.centre.x, 0, closest.z - z.centre.z};
        if (out.lengthSquared() < 1e-6f) out = {to.z - from.z, 0, from.x - to.x};  // square across the way
        out = out.normalized();
        // Pass on the near side if the map allows, else on the far side.
        std::vector<Vec3> best;
        for (float side : {1.0f, -1.0f}) {
            Vec3 w = z.centre + out * (side * (z.reach + 0.4f));
            w.y = from.y;
            if (!map.isOnMesh(w, 0.3f)) continue;
            std::vector<Vec3> first = map.findPath(from, w), second = map.findPath(w, to);
            if (first.empty() || second.empty()) continue;
            first.insert(first.end(), second.begin() + 1, second.end());
            if (best.empty() || length(first) < length(best)) best = std::move(first);
        }
        if (!best.empty()) path = std::move(best);
    }
    return path;
}

void AutoPlayer::steer(const PlayerView& v, InputState& input) {
    float dist = flatDistance(v.position, plan_.target);
    if (plan_.goal == Goal::Idle || dist <= plan_.radius) {
        if (plan_.arrived < 0 && plan_.goal != Goal::Idle) plan_.arrived = now_;
        input.stickHeld = false;
        input.stick = {};
        lastMoveAt_ = now_;
        return;
    }
    plan_.arrived = -1;
    // A way over the walkable map, found again when the target moves and now and then.
    if (v.map && (flatDistance(pathFor_, plan_.target) > 0.3f || now_ - pathAt_ > 1.0)) {
        path_ = aroundZones(*v.map, v.position, plan_.target, zonesInTheWay(v));
        pathFor_ = plan_.target;
        pathAt_ = now_;
    }
    Vec3 next = plan_.target;
    while (!path_.empty() && flatDistance(path_.front(), v.position) < 0.35f) path_.erase(path_.begin());
    if (!path_.empty() && path_.size() > 1) next = path_.front();
    Vec3 d{next.x - v.position.x, 0, next.z - v.position.z};
    if (d.lengthSquared() < 1e-8f) d = {plan_.target.x - v.position.x, 0, plan_.target.z - v.position.z};
    d = d.normalized();
    // Stuck against something: step aside for a moment.
    if (flatDistance(v.position, lastPos_) > 0.05f) {
        lastPos_ = v.position;
        lastMoveAt_ = now_;
    } else if (now_ - lastMoveAt_ > 0.8 && now_ > sidestepUntil_) {
        const float ang = static_cast<float>(2 * kPi * unitDraw(rng_()));
        sidestep_ = {std::cos(ang), std::sin(ang)};
        sidestepUntil_ = now_ + 0.5;
        lastMoveAt_ = now_;
        path_.clear();
    }
    // The joystick's up walks up the screen, which is turned by the camera's yaw.
    Vec3 stick = Quat::euler(0, -v.cameraYaw, 0) * d;
    input.stickHeld = true;
    input.stick = now_ < sidestepUntil_ ? sidestep_ : Vec2{stick.x, stick.z};
    // Slow down on the last stretch so the character stops inside small zones.
    if (dist < 1.2f && now_ >= sidestepUntil_) input.stick = input.stick * std::max(0.35f, dist / 1.2f);
}

SceneObject* AutoPlayer::player(const Scene& scene) {
    SceneObject* p = player_.get();
    if (!p || p->isDestroyed() || !p->activeInHierarchy() || p->tag != Tag::Player || &p->scene() != &scene) {
        p = scene.findByTag(Tag::Player);
        player_.reset(p);
    }
    return p;
}

void AutoPlayer::step(const Scene& scene, InputState& input, double dt) {
    now_ += dt;
    // A person glances at the whole screen a few times a second and keeps an eye on the
    // character all the time.
    if (now_ >= nextLook_ || !seen_.valid) {
        seen_ = look(scene, player(scene), view_);
        nextLook_ = now_ + 0.1;
    } else if (SceneObject* p = player(scene)) {
        seen_.position = p->position();
    }
    const PlayerView& v = seen_;
    if (!v.valid || v.controlled) {
        input.stickHeld = false;
        input.stick = {};
        return;
    }
    // Watch the arrow: a change of place, title, money or stack is progress.
    if (v.arrowShown) {
        if (flatDistance(v.arrow, arrowSeen_) > 0.5f || v.title != titleSeen_ || v.money != moneySeen_ ||
            v.stack.size() != stackSeen_) {
            arrowSeen_ = v.arrow;
            titleSeen_ = v.title;
            moneySeen_ = v.money;
            stackSeen_ = v.stack.size();
            if (plan_.goal == Goal::Arrow) plan_.arrived = plan_.arrived >= 0 ? now_ : -1;
        }
        if (plan_.goal == Goal::Arrow && plan_.arrived >= 0 && now_ - plan_.arrived > 8) arrowIgnoredUntil_ = now_ + 25;
    }
    // The price on the zone being bought: coins going in, or a new rung once one is sold.
    if (plan_.goal == Goal::Buy)
        for (const auto& z : v.zones)
            if (flatDistance(z.position, plan_.target) < 0.1f && z.price != plan_.price) {
                if (plan_.price >= 0 && z.price > plan_.price) plan_.rungBought = true;
                plan_.price = z.price;
                plan_.priceChangedAt = now_;
            }
    if (now_ >= nextThink_ || done(v, plan_)) {
        nextThink_ = now_ + 0.25;
        if (done(v, plan_)) {
            // A zone that took nothing while the player stood in it waits to see the player step
            // out and back in: step out first.
            bool zoneLeftUnsold = false;
            if (plan_.goal == Goal::Buy && plan_.arrived >= 0)
                for (const auto& z : v.zones) zoneLeftUnsold = zoneLeftUnsold || flatDistance(z.position, plan_.target) < 0.1f;
            if (zoneLeftUnsold && trace_)
                std::fprintf(stderr, "autoplay %.1f: left %s unsold at %.2f from its middle\n", now_, plan_.what.c_str(),
                             flatDistance(v.position, plan_.target));
            if (zoneLeftUnsold) {
                // Out to where no other zone is: stepping into a neighbour would leave this
                // one waiting still (the character's zone is the one it entered last).
                Vec3 best = plan_.target + Vec3{3.5f, 0, 0};
                float bestRoom = -1;
                for (int i = 0; i < 12; ++i) {
                    const float a = static_cast<float>(i) * kPi / 6;
                    Vec3 w = plan_.target + Vec3{std::cos(a), 0, std::sin(a)} * 3.5f;
                    if (v.map && !v.map->isOnMesh(w, 0.3f)) continue;
                    float room = 1e9f;
                    for (const auto& z : v.zones)
                        if (flatDistance(z.position, plan_.target) > 0.1f) room = std::min(room, flatDistance(z.position, w));
                    if (room > bestRoom) {
                        bestRoom = room;
                        best = w;
                    }
                }
                Plan out;
                out.goal = Goal::Leave;
                out.target = best;
                out.started = now_;
                out.limit = 0.3;
                out.radius = 0.5f;
                plan_ = out;
            } else {
                plan_ = choose(v);
            }
        } else if (plan_.goal != Goal::Arrow && arrowWorthFollowing(v)) {
            plan_ = choose(v);
        }
        if (trace_ && goalName_ != name(plan_.goal))
            std::fprintf(stderr, "autoplay %.1f: %s -> %s%s%s (money %d, stack %zu/%d, arrow %d '%s')\n", now_, goalName_.c_str(),
                         name(plan_.goal), plan_.what.empty() ? "" : " ", plan_.what.c_str(), v.money, v.stack.size(), v.maxItem,
                         v.arrowShown ? 1 : 0, v.title.c_str());
        goalName_ = name(plan_.goal);
    }
    if (trace_ && now_ >= nextDump_) {
        nextDump_ = now_ + 30;
        dump(v);
    }
    steer(v, input);
}

void AutoPlayer::dump(const PlayerView& v) const {
    std::string line = "autoplay " + std::to_string(static_cast<int>(now_)) + " s: money " + std::to_string(v.money) + " stack";
    for (auto k : v.stack) line += " " + std::to_string(static_cast<int>(k));
    line += " | slides";
    for (const auto& s : v.slides) {
        line += s.hasGroup ? " [" : " [-";
        for (const auto& d : s.demand) line += std::to_string(static_cast<int>(d.kind)) + "x" + std::to_string(d.remaining) + " ";
        line += "pile " + std::to_string(s.pile) + "]";
    }
    line += " | pumps";
    for (const auto& p : v.pumps)
        line += " [" + std::to_string(static_cast<int>(p.makes)) + " in " + std::to_string(p.inputPile) + "/" +
                std::to_string(p.inputCapacity) + " out " + std::to_string(p.outputPile) + "]";
    line += " | zones";
    for (const auto& z : v.zones) line += " " + z.what + ":" + std::to_string(z.price);
    line += " | register " + std::to_string(v.registerNotes) + " queue " + std::to_string(v.registerQueue) +
            (v.registerServed ? " served" : "") + " vip " + (v.hasVipPump ? (v.vipReady ? "ready" : "busy") : "none");
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::function<void(Engine& engine, double dt)> windowAutoplay() {
    struct Along {
        std::optional<AutoPlayer> bot;
        const Scene* scene = nullptr;
    };
    // Shared, as a std::function is copied and the player is not.
    return [along = std::make_shared<Along>()](Engine& engine, double dt) {
        Scene* scene = engine.scene();
        if (!scene) return;
        if (scene != along->scene) {
            along->scene = scene;
            along->bot.emplace(7);
        }
        along->bot->step(*scene, engine.input(), dt);
    };
}

}  // namespace fp
