#pragma once
// What is drawn over the world: the HUD, the title and win panels, the labels of the world with
// their outlines and coins, the arrow's marks, the floating joystick, and the feedback that makes
// actions felt (a zone lit while the character stands in it, a zone filling as it is paid, coins
// flying to the counter, a pop where a purchase is made). The layout comes from layout.h; this
// turns it into sprites for the renderer.
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/view/layout.h"
#include "app/window/view/sprite.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace fp {

class Scene;
class Button;
class FontAtlas;
class Image;

class ScreenUi {
public:
    struct Stick {
        bool held = false;
        Vec2 origin{}, knob{};  // framebuffer pixels, y up
        float radius = 60;
    };
    // Lays the screen out and makes this frame's sprites.
    void build(Scene& scene, const ui::View& view, const ui::Screen& screen, const Stick& stick, FontAtlas* font);

    // Lying on the ground (in the world, drawn with the ground's depth test).
    const std::vector<Sprite>& ground() const { return ground_; }
    // On the screen, in framebuffer pixels, in drawing order.
    const std::vector<Sprite>& screen() const { return screen_; }

    // Screen-space buttons of the last build, in framebuffer pixels (y up), topmost last.
    struct ButtonArea {
        float x0, y0, x1, y1;
        Handle<Button> button;
    };
    const std::vector<ButtonArea>& buttons() const { return buttons_; }
    const ui::Layout& layout() const { return layout_; }

    // The park's earnings taken at once from the register: notes fly from where they lay (points
    // in the world) to the coin counter, one after another, over the next second or two.
    void haul(const std::vector<Vec3>& notesAt);

private:
    void text(const ui::TextBlock& t, glm::vec2 centre, ui::Tint color, float scale = 1);
    void feedback(Scene& scene, const ui::View& view, const ui::Screen& screen);

    std::vector<Sprite> ground_, screen_;
    std::vector<ButtonArea> buttons_;
    ui::Layout layout_;
    FontAtlas* font_ = nullptr;
    double time_ = 0, lastTime_ = -1;
    const Scene* scene_ = nullptr;

    // Feedback kept from frame to frame.
    struct Zone {
        int lastPrice = 0, topPrice = 0;
        Vec3 at{};
        bool seen = false;
    };
    std::unordered_map<const void*, Zone> zones_;
    std::unordered_map<const Image*, float> fills_;  // images shown at another fill this frame
    struct Flight {
        glm::vec2 from;
        double start;
    };
    std::vector<Flight> coins_;
    struct Note {
        Vec3 from;
        double start;
        float turn;
    };
    std::vector<Note> notes_;
    std::vector<Vec3> haul_;  // taken since the last build, to fly from this one on
    struct Pop {
        Vec3 at;
        double start;
    };
    std::vector<Pop> pops_;
    int lastCoin_ = -1;
    double counterPulse_ = -10;
    double winSince_ = -1;
};

}  // namespace fp
