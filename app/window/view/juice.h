#pragma once
// What the park does to celebrate: a thing that appears (a bought slide, a pump, a stand, a new
// zone) pops in, from small past its size and back, under a burst of confetti and stars; a zone
// whose level rises pulses. Drawn only: nothing here touches the game. No GL: the renderer asks
// for each object's scale and draws the bursts' sprites, tests read the curves directly.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/view/sprite.h"

namespace fp {

class Scene;
class SceneObject;

namespace juice {

constexpr float kPop = 0.6f;     // seconds a pop lasts
constexpr float kPulse = 0.45f;  // seconds a level-up pulse lasts
constexpr float kBurst = 0.9f;   // seconds a pop's burst lasts

// The size of a popping thing against its own, `t` seconds into the pop: small at first, past its
// size, a smaller swing back, exactly 1 from kPop on.
float popScale(float t);
// The size of a pulsing zone, `t` seconds into the pulse: up about an eighth and back to 1.
float pulseScale(float t);

// A pop's burst `age` seconds in: confetti thrown up and out, falling and fading, round a ring of
// stars; nothing before it starts or after kBurst. `size` is the popping thing's reach in metres.
void burst(glm::vec3 at, float age, float size, glm::vec3 right, glm::vec3 up, std::vector<Sprite>& out);

// Which objects pop and pulse, frame by frame. The walk over the scene reports the objects it
// finds switched off and asks, of each one it draws, its scale this frame.
class Tracker {
public:
    // Before a frame's walk: the zones' levels are read (a level that rose starts a pulse).
    void beginFrame(const Scene& scene, double time);
    // An object the walk found switched off (it does not go below it).
    void switchedOff(const SceneObject& o) { off_.insert(&o); }
    // The scale about its origin of an object drawn this frame: a thing switched off last frame
    // and on now pops (when it is big enough to be worth it), a zone pulses; 1 otherwise.
    float scaleOf(const SceneObject& o);
    // After the walk: the bursts of the pops under way, as sprites facing the camera.
    void endFrame(glm::vec3 right, glm::vec3 up, std::vector<Sprite>& out);
    size_t playing() const { return pops_.size() + pulses_.size(); }

private:
    struct Pop {
        double start;
        glm::vec3 at;
        float size;
    };
    double time_ = 0;
    bool started_ = false;
    std::unordered_set<const SceneObject*> off_, wasOff_;
    std::unordered_map<const SceneObject*, Pop> pops_;
    std::unordered_map<const SceneObject*, double> pulses_;
    std::unordered_map<const void*, std::string> levels_;  // each zone's level label as last seen
};

// The reach in metres of what an object shows (its shapes and its children's, not its pooled or
// figure parts), 0 when it shows nothing: a thing pops only when it is at least about a metre.
float reachOf(const SceneObject& o);

}  // namespace juice
}  // namespace fp
