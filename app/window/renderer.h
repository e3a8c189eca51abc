#pragma once
// Draws a scene: every live object's Visual with instanced drawing, lit by one sun with soft
// shading and blob shadows under whatever stands near the ground; particle bursts of Effects;
// labels and images in the world and on screen; the floating joystick.
//
// Conventions for level makers:
// - The camera is the first live object named "Main Camera", else the first with a "Cam"
//   component, else a view from above the player; it looks along its +z with a 60° vertical
//   field of view.
// - A world label's letters are fontSize × 0.1 world units high (times the object's scale); it
//   faces the camera unless its Canvas has faceCamera off (then it lies in the object's x-y plane).
// - A screen Canvas puts its anchor at (anchor.x × width, anchor.y × height), y up from the bottom
//   left; its elements sit at their offset from the canvas object, in reference pixels of a
//   720-pixel-high screen (y up). A screen label's letters are fontSize reference pixels high; a
//   screen image is 100 × its scale reference pixels; a Button is size.x × size.y screen heights.
// - Images draw by sprite name: names with "circle", "coin", "round" or "dot" are discs, "ring"
//   an outline ring, anything else a rectangle; radial images fill clockwise from the top by
//   fillAmount, others fill from the left.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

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
    void setFont(FontAtlas* font) { font_ = font; }

    struct Overlay {
        bool stickHeld = false;
        Vec2 stickOrigin{};  // framebuffer pixels, y up
        Vec2 stickKnob{};
        float stickRadius = 60;
    };
    // Draws into the bound framebuffer of width × height pixels.
    void draw(Scene& scene, int width, int height, const Overlay& overlay);

    // Screen-space buttons of the last draw, in framebuffer pixels (y up), topmost last.
    struct ButtonArea {
        float x0, y0, x1, y1;
        Handle<Button> button;
    };
    const std::vector<ButtonArea>& buttons() const { return buttons_; }

    // What the last draw drew: shape instances, sprites (letters, images, sparks, shadows) and draw calls.
    struct Counts {
        int shapes = 0, sprites = 0, drawCalls = 0;
    };
    const Counts& counts() const { return counts_; }

    // The view-projection of the last draw.
    const glm::mat4& viewProjection() const { return viewProj_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    FontAtlas* font_ = nullptr;
    std::vector<ButtonArea> buttons_;
    glm::mat4 viewProj_{1.0f};
    Counts counts_;
};

}  // namespace fp
