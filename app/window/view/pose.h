#pragma once
// How a figure is drawn from its animation values: a bob and a lean while walking, a hop, a
// squash at the pump, a dance for a win; its arms and legs swung about the shoulder and the hip;
// seated in a ring when one lies at its feet. No GL: the renderer multiplies these matrices in,
// tests read them directly.
//
// The animation values and the parts a figure's prefab gives it are the game's, named once in
// core/FigureNames.h (value:: and part:: here).
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "core/FigureNames.h"

namespace fp {

class Animator;
class Component;
class SceneObject;

namespace pose {

// The animation values the game sets on a figure's Animator, and the parts of a figure the pose
// moves (and what it sits in): the game's own names.
namespace value = FigureValue;
namespace part = FigurePart;

// Limb turns in degrees (forward swing about the shoulder or hip; arms also out to the side), and
// the head's turn to the left.
struct Limbs {
    float armL = 0, armR = 0, legL = 0, legR = 0, spread = 0, head = 0;
    bool seated = false;  // sitting in a ring: legs out in front, the body lowered onto it
};

// What a standing or walking figure is doing besides, as the scene shows it: waiting its turn (a
// visitor standing), or carrying a stack on its back (the arms reach back to hold it).
struct Doing {
    bool waiting = false;
    bool carrying = false;
};

// What a figure's pose carries from one frame to the next.
struct State {
    float phase = 0;  // walking bob
    float hop = -1;   // seconds into a hop, < 0 when none
    bool pumping = false;
    bool seen = false;
    float seed = 0;  // sets figures apart in time (idle sways out of step)
    Limbs limbs;
};

// The most a figure's body leans from upright in any pose but the cheer's dance (degrees).
constexpr float kMostLean = 10;

// How far a seated figure's body sinks from standing into the ring's hole.
constexpr float kSeatDrop = 0.45f;

// The whole figure's pose at `time`, `dt` seconds after the last: a matrix that goes between the
// figure's rotation and its scale. Consumes the triggers it reacts to and sets `state.limbs`
// (all but `seated`, which is the scene's: see ringAtFeet).
glm::mat4 body(Animator& a, State& state, double time, double dt, Doing doing = {});

// What the figure `o` is doing besides its animation values (see Doing).
Doing doingOf(const SceneObject& o);

// A figure's pose this frame: body(), sunk into the ring at its feet when one lies there (the
// whole figure when it has no Body part; else only that part sinks, see partMatrix()).
glm::mat4 figure(const SceneObject& o, Animator& a, State& state, double time, double dt);

// The local matrix of a part of a posed figure: a limb turned about its pivot, the body lowered
// into the ring; any other part as it stands.
glm::mat4 partMatrix(const SceneObject& o, const Limbs& l);

// True for the names of the parts whose turn limbTurn gives.
bool isLimb(std::string_view name);

// The turn of the limb `name` about its own pivot (the shoulder or the hip); identity for a part
// that is not a limb.
glm::mat4 limbTurn(std::string_view name, const Limbs& l);

// A ring (a carried object, or the ending's ring) at this figure's feet, on the figure itself or
// on the one it rides with: the figure sits in it.
bool ringAtFeet(const SceneObject& o);

bool hasAnimator(const SceneObject& o);

// A figure standing at `feet` drawn upright on the screen: the world turn about its feet that
// keeps its up axis in the plane of the eye's ray and the camera's up. A wide view makes an
// upright figure near the screen's lower corners splay out from the point under the camera and
// read as falling; turned by this it stands as the player expects.
glm::mat4 uprightOnScreen(glm::vec3 feet, glm::vec3 eye, glm::vec3 cameraUp);

// The figures' states by their Animator, kept while they are drawn.
class Poses {
public:
    // Before a frame's figures are posed; after it, the figures not posed in it are forgotten.
    void beginFrame();
    void endFrame();
    State& of(const Component& animator);
    size_t size() const { return states_.size(); }

private:
    std::unordered_map<const Component*, State> states_;
    unsigned made_ = 0;
};

}  // namespace pose
}  // namespace fp
