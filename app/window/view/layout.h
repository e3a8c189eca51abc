#pragma once
// The screen's layout, worked out without drawing: where the HUD, the title panel, the win panel,
// the labels over the world and the arrow's edge marker go on a screen of any size and shape.
// The overlay draws what this gives; tests call it for any screen size and check the result with
// `layoutProblems`, without a window or a font.
//
// Conventions (pixels, y up from the bottom left, as the framebuffer):
// - The HUD is measured in the screen's shorter side: a reference pixel is 1/720 of it (never
//   less than kLeastUnit screen pixels), so a phone held upright gets the same HUD as a wide one.
// - A screen Canvas's anchor (0..1) is taken within the safe area (the screen less the notch and
//   home bar insets, less a margin); its elements sit at their offsets in reference pixels, and
//   the whole group is then moved inside the safe area.
// - An Image whose sprite names a "panel" is sized to the labels under it, with padding; their
//   text wraps past the panel's widest.
// - A label in the world is drawn on the screen at its object's projected place, no smaller than
//   small print, with a dark outline; a zone's price has a coin beside it; labels under the HUD or
//   behind the camera are not drawn.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/handle.h"
#include "platform/math.h"

namespace fp {

class Scene;
class SceneObject;
class Button;
class Component;
class Image;

namespace ui {

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    glm::vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Inside `o`, allowing `slack` pixels of rounding.
    bool inside(const Rect& o, float slack = 0.5f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    Rect grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    Rect moved(glm::vec2 d) const { return {x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y}; }
    Rect joined(const Rect& o) const;
};

// What the screen keeps clear at its edges (a phone's notch and home bar), in pixels.
struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

constexpr float kLeastUnit = 0.62f;
// Reference pixels every label and icon over the world keeps from the HUD: one that would come
// nearer is not drawn, so a price never reads as part of the coin counter beside it.
constexpr float kHudGap = 24;
// The character's box on the screen (metres: its height with a stack on its head, its width),
// and how faint a label over it is drawn.
constexpr float kPlayerHeight = 2.6f;
constexpr float kPlayerWidth = 1.1f;
constexpr float kOverPlayerAlpha = 0.3f;

struct Screen {
    int width = 1280, height = 720;
    Insets safe;
    // Screen pixels per reference pixel.
    float unit() const;
    // The safe area less the margin every HUD element keeps from it.
    Rect safeRect() const;
    Rect full() const { return {0, 0, static_cast<float>(width), static_cast<float>(height)}; }
};

// How wide letters are: advance(c) in ems; line height and ascender in ems.
struct Metrics {
    std::function<float(char32_t)> advance;
    float lineHeight = 1.2f;
    float ascender = 0.9f;
    // Fixed widths, for tests: Chinese and other wide letters 1 em, the rest 0.55 em.
    static Metrics fixed();
};

// Text set in lines for a letter height `em` (pixels).
struct TextBlock {
    std::vector<std::u32string> lines;  // without the spaces at their ends
    std::vector<float> widths;
    float em = 0;
    float width = 0, height = 0;
    bool empty() const { return lines.empty(); }
};
// Breaks at line breaks and wherever a line would pass `maxWidth` (between wide letters, or at
// spaces between words); a word wider than `maxWidth` breaks between its letters.
TextBlock setText(std::string_view utf8, float em, float maxWidth, const Metrics& metrics);

struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
};

// One thing to draw on the screen.
struct Item {
    enum class Kind {
        Text,         // a label: `text` centred in `rect`
        Image,        // an icon or a bar: `sprite`, `fill`, `radial`
        Panel,        // a rounded panel behind text
        Button,       // a button's face and hit area
        Coin,         // the coin beside a price
        Tick,         // a demand row that is met
        EdgeArrow,    // the arrow at the screen's edge, pointing along `direction`
        TargetArrow,  // the arrow's head over its target, always on top
        Bubble,       // a slide's demand bubble: a light panel behind its rows
        RingIcon,     // a ring kind in a demand bubble, in the kind's colour
    };
    Kind kind = Kind::Text;
    // What a price's zone sells, drawn after its number.
    enum class Icon { None, Slide, Pump, Worker, IceCream, Upgrade, Door };
    Icon icon = Icon::None;
    Tint iconColour;
    Rect rect;
    TextBlock text;
    Tint color;
    std::string sprite;
    float fill = 1;
    bool radial = false;
    glm::vec2 direction{0, -1};
    Handle<Button> button;
    const SceneObject* object = nullptr;
    int group = -1;      // the screen group it belongs to (-1: over the world)
    int container = -1;  // a HUD text's panel or button, as an index into Layout::hud
};

struct Group {
    Rect rect;
    bool hasPanel = false;
    bool isWin = false;
    const SceneObject* canvas = nullptr;
};

struct Layout {
    Screen screen;
    std::vector<Item> world;  // labels over the world, drawn under the HUD
    std::vector<Item> hud;    // the HUD, panels and buttons, in drawing order
    std::vector<Group> groups;
    std::vector<Item> guide;  // the arrow's marks, over everything
    // Where the character stands on the screen, head and stack included (empty when not seen):
    // labels over it fade, and the arrow's head moves up above it.
    Rect player;
    std::vector<Rect> hudRects() const;
};

// The camera as the screen sees it.
struct View {
    Vec3 eye{};
    Quat rotation{};
    float fovY = 60;
    glm::mat4 viewProj{1.0f};
};

// What the win panel says beyond the win canvas's own title.
struct WinFacts {
    int level = 1;
    float playSeconds = 0;
    // Whole seconds until the next level loads by itself (none: no countdown shown).
    std::optional<int> secondsLeft;
};

// Objects of the world the overlay draws in its own way (the slides' demand bubble boards and
// their ring icons): the renderer leaves them out.
std::vector<const SceneObject*> drawnByOverlay(Scene& scene);

// The whole screen's layout for the scene as it stands. `fills` (optional) shows images at other
// fill amounts than their own (a purchase zone's cooldown image as the part of its price paid).
Layout layoutScene(Scene& scene, const View& view, const Screen& screen, const Metrics& metrics,
                   const std::unordered_map<const Image*, float>* fills = nullptr);

// What is wrong with a layout, one line each: an element outside the screen or its safe area, a
// label over the HUD or nearer to it than kHudGap, text outside its panel, HUD groups over each
// other, the arrow over the character or a label, an unfaded label over the character. Empty
// when all is well.
std::vector<std::string> layoutProblems(const Layout& layout);

// The lines of the win panel: the title, the level done, its time and the reward (the next park).
std::vector<std::string> winLines(const std::string& title, const WinFacts& facts);
// The line under the win panel's button while the next level is on its way.
std::string winCountdown(int secondsLeft);
// The win canvas's child that carries the "next level" button, when the front end gives it one.
inline constexpr const char* kNextLevelButton = "NextLevel";

// The camera of the scene framed for the screen's shape: the scene camera's rotation, looking at
// the point its follow is heading for, from the distance and field of view that fit the park's
// working area on this screen. `follow` (optional) smooths the look-at point from frame to frame.
struct Follow {
    bool started = false;
    Vec3 at{}, velocity{};
};
View sceneView(Scene& scene, int width, int height, Follow* follow, double dt);

}  // namespace ui
}  // namespace fp
