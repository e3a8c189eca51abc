#pragma once
// An Effect's burst as the sprites it shows at a moment: sparks fly out and up, fall and fade; a
// splash throws droplets and spreads a ring on the water; a sparkle twinkles upward round a
// flash; coins pop up, spin and drop. No GL: the renderer draws what this emits, tests count it.
#include <vector>

#include <glm/glm.hpp>

#include "app/window/view/sprite.h"
#include "platform/visuals.h"

namespace fp::fx {

// A burst lasts its effect's duration, kept between these (a longer effect still bursts once).
constexpr float kShortest = 0.3f, kLongest = 0.8f;

float length(const Effect& e);

struct Burst {
    Effect::Style style = Effect::Style::Sparks;
    Color color = Color::white();
    float length = kLongest;                // seconds (see length())
    float age = 0;                          // seconds since it started
    glm::vec3 at{0};                        // where it bursts, in the world
    float scale = 1;                        // its object's size (the length of its up axis), at least 0.3
    glm::vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes: sparks face it
};

// Appends the burst's sprites at its age; none before it starts or after it ends.
void emit(const Burst& b, std::vector<Sprite>& out);

}  // namespace fp::fx
