#pragma once
// Draws a scene: every live object's Visual with instanced drawing, lit by one sun with soft
// shading and blob shadows under whatever stands near the ground; particle bursts of Effects;
// labels and images in the world and on screen; the floating joystick.
//
// Conventions for level makers:
// - The camera is the first live object named "Main Camera", else the first with a "Cam"
//   component, else a view from above the player; it keeps its rotation and looks at where its
//   follow is heading, from a distance and field of view that fit the screen's shape (layout.h).
// - Labels, images and buttons, in the world and on the screen, are the overlay's (overlay.h,
//   layout.h): a world label's letters are fontSize × 0.1 world units high (times the object's
//   scale), never smaller on the screen than small print; a screen canvas's elements sit at their
//   offsets in reference pixels (1/720 of the screen's shorter side); a screen image is 100 × its
//   scale reference pixels; a Button is size.x × size.y of the shorter side.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/overlay.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace fp {

class Scene;
class SceneObject;
class Button;
class FontAtlas;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and makes the meshes; false with `error` set when GL refuses.
    bool init(std::string& error);
    // The same in two parts, for a front end that spreads its start over frames: the shaders'
    // compiles are asked for, then (a frame later, the driver having worked on them meanwhile)
    // checked, and the meshes made.
    void beginInit();
    bool finishInit(std::string& error);
    void setFont(FontAtlas* font) { font_ = font; }

    struct Overlay {
        bool stickHeld = false;
        Vec2 stickOrigin{};  // framebuffer pixels, y up
        Vec2 stickKnob{};
        float stickRadius = 60;
        // What the screen keeps clear at its edges (a phone's notch and home bar), in pixels.
        ui::Insets safe;
        // Notes taken from the register at once this frame, where they lay: they fly to the counter.
        std::vector<Vec3> haul;
    };
    // Draws into the bound framebuffer of width × height pixels.
    void draw(Scene& scene, int width, int height, const Overlay& overlay);

    // Screen-space buttons of the last draw, in framebuffer pixels (y up), topmost last.
    using ButtonArea = ScreenUi::ButtonArea;
    const std::vector<ButtonArea>& buttons() const;

    // What the last draw drew: shape instances, sprites (letters, images, sparks, shadows), draw
    // calls and the shapes' triangles; and the shapes it left out for lying wholly off screen.
    struct Counts {
        int shapes = 0, sprites = 0, drawCalls = 0, triangles = 0, culled = 0;
    };
    const Counts& counts() const { return counts_; }

    // The view-projection of the last draw.
    const glm::mat4& viewProjection() const { return viewProj_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    FontAtlas* font_ = nullptr;
    glm::mat4 viewProj_{1.0f};
    Counts counts_;
};

}  // namespace fp
