#pragma once
// What the renderer draws and what tests read: simple shapes, animation values, effects,
// labels, images and sound sources. They hold values only; the window front end draws them.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace fp {

// A visual: a shape of a given size and colour, drawn centred on the object (a plane lies in
// x-z; a ramp rises along +z; a torus lies flat with `size.x` its outer diameter). The simple
// shapes are joined by the mesh kit's:
// - roundbox: a box of `size` with edges rounded by `round` (in units, at most half a side);
// - lathe: `profile`, (radius, height) points from the bottom up in the unit box (radius up to
//   0.5, height -0.5..0.5), turned about y and scaled by `size`; a point given twice in a row
//   makes a hard edge;
// - sweep: a `section` (chute, tube, pipe or water) `size.x` wide and `size.y` high carried along
//   a smooth curve through `path` (points in the object's space, the section's lowest point on
//   them);
// - blob: a superellipsoid in the box of `size`, `exponents` (vertical, horizontal) from 1
//   (round) toward 0 (square).
// `stripes` paints so many bands of `stripeColor` round the shape's first texture direction (round
// a torus or lathe, across a sweep), along its second when negative.
// `water` draws the surface as water: moving ripples (flowing along `textureOffset` per second)
// and a lighter edge.
class Visual : public Component {
public:
    enum class Shape { Box, Cylinder, Sphere, Capsule, Torus, Ramp, Plane, None, RoundBox, Lathe, Sweep, Blob };
    enum class Section { Chute, Tube, Pipe, Water };
    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset{};
    Color color = Color::white();
    // Named colour properties of the material (such as "_SpecColor").
    std::map<std::string, Color> colors;
    Vec2 textureOffset{};
    // Walkable static geometry for the walking agents' navigation mesh.
    bool walkable = false;
    // Solid static geometry the character cannot walk through.
    bool solid = false;
    float round = 0.15f;
    std::vector<Vec2> profile;
    std::vector<Vec3> path;
    Section section = Section::Chute;
    Vec2 exponents{1, 1};
    bool water = false;
    float stripes = 0;
    Color stripeColor = Color::white();
    static void describe(FieldList<Visual>& f);

    void setColor(const std::string& property, Color c) { colors[property] = c; }
    Color colorOf(const std::string& property) const;
};

// Shape names in scene files; visible wherever the designer fields are described.
template <>
struct EnumNames<Visual::Shape> {
    static constexpr bool defined = true;
    static constexpr std::array<std::string_view, 12> names{"box",   "cylinder", "sphere",   "capsule", "torus", "ramp",
                                                            "plane", "none",     "roundbox", "lathe",   "sweep", "blob"};
};
template <>
struct EnumNames<Visual::Section> {
    static constexpr bool defined = true;
    static constexpr std::array<std::string_view, 4> names{"chute", "tube", "pipe", "water"};
};

// Animation values by name. Triggers stay set until the renderer (or a test) consumes them.
// A figure holds a handful of names, set every frame: they sit in small lists searched by view,
// so callers pass literals without building strings.
class Animator : public Component {
public:
    template <class V>
    using Values = std::vector<std::pair<std::string, V>>;
    Values<float> floats;
    Values<bool> bools;
    Values<int> triggers;  // times fired, not yet consumed
    float speed = 1;

    // Inline, so that a literal name is compared without a call.
    void setFloat(std::string_view name, float v) {
        if (float* f = slot(floats, name)) *f = v;
        else floats.emplace_back(std::string(name), v);
    }
    void setBool(std::string_view name, bool v) {
        if (bool* b = slot(bools, name)) *b = v;
        else bools.emplace_back(std::string(name), v);
    }
    void setTrigger(std::string_view name) {
        if (int* t = slot(triggers, name)) ++*t;
        else triggers.emplace_back(std::string(name), 1);
    }
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const {
        const float* f = slot(floats, name);
        return f ? *f : 0.0f;
    }
    bool getBool(std::string_view name) const {
        const bool* b = slot(bools, name);
        return b && *b;
    }
    bool consumeTrigger(std::string_view name);
    int triggerCount(std::string_view name) const {
        const int* t = slot(triggers, name);
        return t ? *t : 0;
    }
    static void describe(FieldList<Animator>& f);

private:
    template <class V>
    static V* slot(Values<V>& list, std::string_view name) {
        for (auto& [n, v] : list)
            if (n == name) return &v;
        return nullptr;
    }
    template <class V>
    static const V* slot(const Values<V>& list, std::string_view name) {
        for (const auto& [n, v] : list)
            if (n == name) return &v;
        return nullptr;
    }
};

// A particle burst; `style` chooses its look (sparks, a splash on water, a sparkle, coins).
class Effect : public Component {
public:
    enum class Style { Sparks, Splash, Sparkle, Coins };
    Style style = Style::Sparks;
    float duration = 1;
    Color color = Color::white();
    bool playOnEnable = true;
    std::string clip;  // heard when the burst starts (not while a level is still loading)
    static void describe(FieldList<Effect>& f);
    void play();
    void stop();
    bool isPlaying() const;
    double startedAt() const { return startedAt_; }
    void onEnabled() override;

private:
    bool playing_ = false;
    double startedAt_ = -1;
};

template <>
struct EnumNames<Effect::Style> {
    static constexpr bool defined = true;
    static constexpr std::array<std::string_view, 4> names{"sparks", "splash", "sparkle", "coins"};
};

// A text label: world-space (on an object in the world) or screen-space (under a Canvas with
// `screen` set). Line breaks and trailing spaces are kept as given.
class Label : public Component {
public:
    std::string text;
    float fontSize = 1;
    Color color = Color::white();
    static void describe(FieldList<Label>& f);
};

// An image (an icon, a bar, a radial cooldown) with a fill amount in [0, 1].
class Image : public Component {
public:
    std::string sprite;
    float fillAmount = 1;
    bool radial = false;
    Color color = Color::white();
    static void describe(FieldList<Image>& f);
};

// The root of a group of labels and images; `screen` puts it in screen space, anchored at
// `anchor` (0..1 of the screen) instead of following the object in the world.
class Canvas : public Component {
public:
    bool screen = false;
    Vec2 anchor{0.5f, 0.5f};
    bool faceCamera = true;
    static void describe(FieldList<Canvas>& f);
};

// A button face the player can press (screen space); `action` names what it does.
class Button : public Component {
public:
    std::string action;
    Vec2 size{0.08f, 0.08f};
    static void describe(FieldList<Button>& f);
    // Bound by the game: what a press does.
    std::function<void()> onPress;
};

// A sound source on an object; clips are named and synthesised by the front end.
class SoundSource : public Component {
public:
    std::string clip;
    float volume = 1;
    static void describe(FieldList<SoundSource>& f);
    void play();
    void playOnce(const std::string& clipName);
};

}  // namespace fp
