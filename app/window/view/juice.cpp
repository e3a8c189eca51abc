/*
 * Makes objects pop with confetti when they appear and swell briefly when their level text
 * changes. Within a frame, beginFrame sets the time, drops finished entries and starts pulses;
 * scaleOf then gives an object's scale and may start a pop; endFrame turns the pops into sprites.
 * That order matters: scaleOf reads the time and the wasOff_ set prepared by beginFrame, and
 * endFrame draws what scaleOf added to pops_. The easing and burst functions keep no state and
 * depend only on elapsed time and their arguments.
 */
#include "app/window/view/juice.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"
#include "platform/visuals.h"
#include "purchases/LevelUp.h"
#include "purchases/ProducerUpgrade.h"
#include "purchases/SlideUpgrade.h"
#include "customers/SlideController.h"

namespace fp::juice {

using namespace sprite;

namespace {

constexpr float kPi = 3.14159265f;
// Below this reach a thing that appears (a note, a box, a ring from the pool) does not pop.
constexpr float kSmallest = 1.6f;

// One matching component is enough, and reach then skips the object together with its children.
bool isFigureOrPooled(const SceneObject& o) {
    for (const auto& c : o.components()) {
        const std::string_view kind = c->typeName();
        if (kind == "Animator" || kind == "ObjectPool" || kind == "ObjectType") return true;
    }
    return false;
}

// Widens `lo` and `hi`, relative to `origin`, by every visible shape in the subtree. The caller
// must seed them inside out, and the depth limit stops the walk after seven levels. Rotation is
// not applied to the half sizes, so the result is an estimate.
void reach(const SceneObject& o, const glm::vec3& origin, glm::vec3& lo, glm::vec3& hi, int depth) {
    if (!o.activeSelf() || depth > 6 || isFigureOrPooled(o)) return;
    for (const auto& c : o.components())
        if (const auto* v = dynamic_cast<const Visual*>(c.get()); v && v->enabled() && v->shape != Visual::Shape::None) {
            const Vec3 p = o.position();
            const Vec3 s = o.lossyScale();
            const glm::vec3 at = glm::vec3(p.x, p.y, p.z) - origin;
            // (A sweep's size is its section; its path is its reach.)
            glm::vec3 half = glm::abs(glm::vec3(v->size.x * s.x, v->size.y * s.y, v->size.z * s.z)) * 0.5f;
            // Path points count as offsets from the object and, unlike the size, are not
            // multiplied by its scale.
            for (const Vec3& q : v->path) half = glm::max(half, glm::abs(glm::vec3(q.x, q.y, q.z)));
            lo = glm::min(lo, at - half);
            hi = glm::max(hi, at + half);
        }
    for (const SceneObject* ch : o.children()) reach(*ch, origin, lo, hi, depth + 1);
}

}  // namespace

float popScale(float t) {
    if (t >= kPop) return 1;
    if (t <= 0) return 0.2f;
    // k = 0 gives 0.2, k = 0.2 first reaches 1 and k = 0.4 gives about 1.10. The factor (1 - k)
    // brings the curve to exactly 1 at the end, so nothing jumps when the pop is over.
    const float k = t / kPop;
    // An ease out of 0.2 that overshoots by about a sixth and settles with a decaying swing.
    return 1.0f - 0.8f * std::cos(k * kPi * 2.5f) * std::exp(-4.0f * k) * (1 - k);
}

float pulseScale(float t) {
    if (t <= 0 || t >= kPulse) return 1;
    // Half a sine wave: it starts and ends at 1 and peaks at 1.13 midway.
    return 1.0f + 0.13f * std::sin(t / kPulse * kPi);
}

void burst(glm::vec3 at, float age, float size, glm::vec3 right, glm::vec3 up, std::vector<Sprite>& out) {
    if (age < 0 || age > kBurst) return;
    const float t = age / kBurst;
    // A reach of 3 gives factor 1; reaches below 1.8 or above 6 are held at 0.6 and 2.
    const float s = std::clamp(size / 3.0f, 0.6f, 2.0f);
    static constexpr glm::vec3 kConfetti[] = {{1.0f, 0.31f, 0.43f}, {0.23f, 0.55f, 1.0f}, {0.25f, 0.76f, 0.35f},
                                              {1.0f, 0.82f, 0.23f}, {0.75f, 0.45f, 1.0f}, {1.0f, 0.6f, 0.2f}};
    // Full strength for the first two thirds of the burst, then a straight fade.
    const float fade = std::min(1.0f, 3.0f * (1 - t));
    // A flash and a ring spreading on the ground.
    out.push_back({at + glm::vec3(0, 1.2f * s, 0),
                   right * (1.5f + 2.5f * t) * s,
                   up * (1.5f + 2.5f * t) * s,
                   {1, 1, 0.85f, 0.55f * (1 - t) * (1 - t)},
                   {0, 0, 1, 1},
                   {kSoft, 1, 0, 0}});
    const float ringR = (0.8f + 3.0f * t) * s;
    out.push_back(
        {at + glm::vec3(0, 0.08f, 0), {ringR, 0, 0}, {0, 0, ringR}, {1, 1, 1, 0.8f * (1 - t)}, {0, 0, 1, 1}, {kRing, 1, 0.12f, 0}});
    // Confetti: thrown up and out, tumbling (the flake's width follows its spin) as it falls.
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * 2.39996f;
        // `(i * 5) % 7` mixes the outward speeds between 2.0 and 4.1, so the flakes don't form one
        // ring.
        const float out1 = 2.0f + static_cast<float>((i * 5) % 7) * 0.35f;
        const glm::vec3 dir{std::cos(a) * out1, 6.5f + static_cast<float>(i % 4) * 0.9f, std::sin(a) * out1};
        // Flight scales with `s`, but the 0.6 starting height does not.
        const glm::vec3 p = at + (dir * age + glm::vec3(0, -7.0f * age * age, 0)) * s + glm::vec3(0, 0.6f, 0);
        const float spin = std::fabs(std::cos(age * 11.0f + static_cast<float>(i)));
        const glm::vec3 c = kConfetti[i % 6];
        const float w = 0.34f * s;
        out.push_back({p, right * (w * (0.3f + 0.7f * spin)), up * (w * 0.6f), {c, fade}, {0, 0, 1, 1}, {kRect, 1, 0, 0}});
    }
    // Stars twinkling round it on a ring that rises.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * (2 * kPi / 8) + t * 1.5f;
        const glm::vec3 p = at + glm::vec3(std::cos(a) * (1.0f + 1.2f * t), 0.5f + 2.4f * t, std::sin(a) * (1.0f + 1.2f * t)) * s;
        const float twinkle = 0.6f + 0.4f * std::sin(age * 25.0f + static_cast<float>(i));
        out.push_back(
            {p, right * (0.45f * twinkle * s), up * (0.45f * twinkle * s), {1, 0.95f, 0.55f, fade}, {0, 0, 1, 1}, {kSoft, 1, 0, 0}});
        out.push_back({p, right * (0.13f * s), up * (0.13f * s), {1, 1, 1, fade}, {0, 0, 1, 1}, {kDisc, 1, 0, 0}});
    }
}

float reachOf(const SceneObject& o) {
    const Vec3 p = o.position();
    const glm::vec3 origin{p.x, p.y, p.z};
    glm::vec3 lo{1e9f}, hi{-1e9f};
    reach(o, origin, lo, hi, 0);
    // Nothing visible was found, so the box is still inside out; 0 is below kSmallest and such an
    // object never pops.
    if (lo.x > hi.x) return 0;
    const glm::vec3 d = hi - lo;
    return std::max({d.x, d.y, d.z});
}

void Tracker::beginFrame(const Scene& scene, double time) {
    time_ = time;
    // What was gathered in off_ becomes the earlier frame's set, and off_ starts empty for this
    // one.
    wasOff_.swap(off_);
    off_.clear();
    // A pop is kept for as long as its confetti flies; popScale answers 1 for whatever part of
    // that lies past kPop.
    std::erase_if(pops_, [&](const auto& e) { return time - e.second.start > kBurst; });
    std::erase_if(pulses_, [&](const auto& e) { return time - e.second > kPulse; });
    for (const LevelUpAction* zone : scene.findAll<LevelUpAction>()) {
        const std::string level = zone->levelText ? zone->levelText->text : std::string();
        // A zone seen for the first time only has its text recorded, so opening a scene sets off
        // no pulses. A missing level text counts as an empty string.
        auto [it, fresh] = levels_.try_emplace(zone, level);
        if (fresh || it->second == level) continue;
        it->second = level;
        // Assigning restarts a pulse that is still running. The zone pulses, and so does what it
        // upgrades: a producer's renderers or the slide.
        pulses_[&zone->object()] = time;
        if (const auto* p = dynamic_cast<const ProducerUpgrade*>(zone))
            for (const auto& r : p->renderers)
                if (r) pulses_[r.get()] = time;
        if (const auto* s = dynamic_cast<const SlideUpgrade*>(zone); s && s->slide) pulses_[&s->slide->object()] = time;
    }
    started_ = true;
}

float Tracker::scaleOf(const SceneObject& o) {
    // A running pop wins over a pulse, so the two scales are never multiplied.
    if (!pops_.empty()) {
        auto it = pops_.find(&o);
        if (it != pops_.end()) return popScale(static_cast<float>(time_ - it->second.start));
    }
    // Being asked about an object that was off before is taken as its appearing, so this should be
    // called only for objects now shown. started_ holds pops back until one beginFrame has
    // finished.
    if (!wasOff_.empty() && wasOff_.count(&o) && started_) {
        const float size = reachOf(o);
        if (size >= kSmallest) {
            const Vec3 p = o.position();
            // Place and size are copied now; later frames find the entry above and don't measure
            // again.
            pops_[&o] = {time_, {p.x, p.y, p.z}, size};
            return popScale(0);
        }
    }
    if (!pulses_.empty()) {
        auto it = pulses_.find(&o);
        if (it != pulses_.end()) return pulseScale(static_cast<float>(time_ - it->second));
    }
    return 1;
}

void Tracker::endFrame(glm::vec3 right, glm::vec3 up, std::vector<Sprite>& out) {
    // The object itself is not read here, so confetti stays where the pop began even if the object
    // moves.
    for (const auto& [o, pop] : pops_) burst(pop.at, static_cast<float>(time_ - pop.start), pop.size, right, up, out);
}

}  // namespace fp::juice
