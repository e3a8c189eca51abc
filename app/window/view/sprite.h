#pragma once
// A flat quad drawn by the sprite shader: letters, icons, panels, marks and sparks, in the world
// or on the screen. `params.x` is the mode; the others depend on it (see the sprite shader in
// app/window/shaders.cpp).
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace fp {

struct Sprite {
    glm::vec3 centre, ax, ay;  // the quad is centre ± ax ± ay
    glm::vec4 color, uv, params;
};

namespace sprite {
// Modes. kRadial: params.y the fill (clockwise from the top); kRing: params.z the thickness;
// kFillLeft: params.y the fill; kRounded: params.y the corner radius, params.z and .w the half
// width and height in the same units, and uv (t, 0, t, 0) makes it a frame t wide; kTriangle
// points along +ay; kLetterInk: the dark ink under a letter of the atlas, its outline (kept in
// the atlas) and its drop shadow (the letter moved by params.z, .w in atlas coordinates), on the
// letter's quad and uv rectangle grown by inkGrowth() of the outline's width.
constexpr float kText = 0, kSoft = 1, kRect = 2, kRadial = 3, kRing = 4, kFillLeft = 5, kDisc = 6, kTriangle = 7, kRounded = 8,
                kLetterInk = 9;

// How far a letter's ink reaches past the letter on each axis (in the units of rim and shadow).
inline glm::vec2 inkGrowth(float rim, glm::vec2 shadow) {
    return {std::max(rim, std::fabs(shadow.x)), std::max(rim, std::fabs(shadow.y))};
}
}  // namespace sprite

}  // namespace fp
