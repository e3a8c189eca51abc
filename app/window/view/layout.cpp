/*
 * Turns a scene and a view of it into a flat list of things to draw over the picture, in screen
 * pixels with y counted up from the bottom. layoutScene places the HUD's groups first, then the
 * labels, icons and demand bubbles over the world, which give way to the HUD, and last the guiding
 * arrows, which give way to both. Text is measured by setText before its box is made, so panels
 * and buttons grow round their words. sceneView makes the camera that projects world points here,
 * and layoutProblems checks a finished layout against the same rules and lists what breaks them.
 */
#include "app/window/view/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "app/window/view/camera_math.h"
#include "core/GameManager.h"
#include "core/SceneKeys.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "guidance/IdleGuide.h"
#include "guidance/Pointer.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "player/Cam.h"
#include "purchases/BuyBananaPump.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyCashier.h"
#include "purchases/BuyIceCream.h"
#include "purchases/BuyLevel.h"
#include "purchases/BuyMultiplePump.h"
#include "purchases/BuyServer.h"
#include "purchases/BuySlide.h"
#include "purchases/BuyWatermelonPump.h"
#include "purchases/LevelUp.h"
#include "purchases/Purchase.h"

namespace fp {

// Decodes one code point at a time; a byte that can't start or finish a sequence becomes U+FFFD
// and decoding resumes at the very next byte. The bytes E4 B8 AD give 4, then 4 << 6 | 0x38 =
// 0x138, then 0x138 << 6 | 0x2D = 0x4E2D.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The count of following bytes is read from the lead byte's top bits: 110 means one, 1110
        // two, 11110 three. A stray continuation byte (10 on top) matches none and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The second test catches a sequence cut off by the end of the string, so the loop below
        // can index s without a check of its own.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        // Three payload bits in a four-byte lead can reach 0x1FFFFF, past the end of Unicode, so
        // the range is checked after decoding.
        if (!ok || c > 0x10FFFF) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace ui {

namespace {

constexpr float kReference = 720;      // reference pixels across the shorter side
constexpr float kMargin = 14;          // reference pixels kept from the safe area's edges
constexpr float kLeastWorldEm = 17;    // screen pixels: the smallest letters over the world
constexpr float kWorldEm720 = 22;      // reference pixels: their usual least height
constexpr float kMostWorldEm720 = 54;  // reference pixels: their largest

// The carriage return counts as blank so that text with CRLF line ends, which setText splits at
// the line feed, loses it when the line is trimmed.
bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\r'; }
// Letters a line may break after without a space: Chinese, Japanese and Korean text.
bool wide(char32_t c) { return c >= 0x2E80; }

// Only `s` is lowered, so `word` must be given in lower case to match.
bool containsWord(const std::string& s, std::string_view word) {
    std::string lower;
    for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// The usual weights of red, green and blue in perceived brightness; they sum to 1, so white gives
// 1 and black 0.
float luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Light letters read on every ground with their dark outline; dark ones are drawn light.
Tint readable(const Color& c) {
    // A dark blue of (0.1, 0.2, 0.8) has a luma of about 0.24 and turns white; the alpha is kept,
    // so a fading label goes on fading.
    if (luma(c) < 0.4f) return {1, 1, 1, c.a};
    return {c.r, c.g, c.b, c.a};
}

// Climbs from the object itself to the nearest enabled canvas; a disabled one is passed over and
// the climb goes on to its parents. `at`, when given, is written only if a canvas is found.
const Canvas* canvasOf(const SceneObject& o, const SceneObject** at = nullptr) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const Canvas* c = p->get<Canvas>(); c && c->enabled()) {
            if (at) *at = p;
            return c;
        }
    return nullptr;
}

// An object counts as under itself, so a caller that wants strict descent has to rule that case
// out first, as containerFor does.
bool isUnder(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// Where a world point lands on the screen; nothing when behind the camera.
std::optional<glm::vec3> project(const View& view, const Screen& s, Vec3 p) {
    // The result's z is the clip w, the distance in front of the eye, not a depth between 0 and 1:
    // pixelsPerUnit takes it as it is and the labels are sorted by it. Points nearer than 0.1 are
    // refused too, which keeps the division from blowing up.
    const glm::vec4 c = view::clipOf(view.viewProj, p);
    if (c.w <= 0.1f) return std::nullopt;
    const glm::vec3 ndc = glm::vec3(c) / c.w;
    return glm::vec3((ndc.x + 1) * 0.5f * static_cast<float>(s.width), (ndc.y + 1) * 0.5f * static_cast<float>(s.height), c.w);
}

// Screen pixels per world unit at eye distance `w`.
float pixelsPerUnit(const View& view, const Screen& s, float w) {
    // Half the screen's height covers tan(fovY / 2) * w world units. At 720 pixels high, a fovY of
    // 60 degrees and w = 10 that is 360 / 5.77, about 62 pixels a unit.
    return static_cast<float>(s.height) * 0.5f / (std::tan(glm::radians(view.fovY) * 0.5f) * std::max(w, 0.1f));
}

// Moves `r` inside `bounds` (its top left corner kept in when it is larger).
Rect keepInside(Rect r, const Rect& bounds) {
    // The order of the tests decides which side wins when `r` is too large: the left is corrected
    // after the right and, y counting upwards, the top after the bottom.
    float dx = 0, dy = 0;
    if (r.x1 > bounds.x1) dx = bounds.x1 - r.x1;
    if (r.x0 + dx < bounds.x0) dx = bounds.x0 - r.x0;
    if (r.y0 < bounds.y0) dy = bounds.y0 - r.y0;
    if (r.y1 + dy > bounds.y1) dy = bounds.y1 - r.y1;
    return r.moved({dx, dy});
}

Rect around(glm::vec2 c, float w, float h) { return {c.x - w * 0.5f, c.y - h * 0.5f, c.x + w * 0.5f, c.y + h * 0.5f}; }

// Drops the fraction and shows negative time as zero; hours appear only once there is one. 75
// gives 1:15 and 3725.9 gives 1:02:05.
std::string clock(float seconds) {
    const int s = std::max(0, static_cast<int>(seconds));
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

// The colour a slide's demand board shows a ring kind in (white when it has no sign for it).
Tint ringColour(const SlideController& sc, Types::Type type) {
    // The kind picks one of the slide's sprite objects; an unlisted kind or an unset handle leaves
    // null, and the loop below then falls through to white.
    const SceneObject* sprite = type == Types::Type::SINGLERING     ? sc.singleSprite.get()
                                : type == Types::Type::MULTIPLERING ? sc.multiSprite.get()
                                : type == Types::Type::TRIPLERING   ? sc.waterMelonSprite.get()
                                : type == Types::Type::QUADROLING   ? sc.bananaSprite.get()
                                : type == Types::Type::UNICORN      ? sc.unicornSprite.get()
                                                                    : nullptr;
    // The colour may sit on a descendant, so the search goes down by first children until it meets
    // a Visual; siblings after the first are not looked at.
    for (const SceneObject* o = sprite; o;) {
        if (const Visual* v = o->get<Visual>()) return {v->color.r, v->color.g, v->color.b, 1};
        o = o->children().empty() ? nullptr : o->children().front();
    }
    return {1, 1, 1, 1};
}

// What a purchase zone sells, as the icon beside its price, and the icon's colour.
struct Sells {
    Item::Icon icon = Item::Icon::None;
    Tint colour{1, 1, 1, 1};
};
// The type of the purchase's action picks the icon, and the first match in this order wins. A
// purchase with no action, or one not listed, gets Icon::None, for which layoutScene reserves no
// room.
Sells sellsOf(Scene& scene, const Purchase& p) {
    const IAction* a = p.action.get();
    if (!a) return {};
    if (dynamic_cast<const BuyLevel*>(a)) return {Item::Icon::Door, {0.9f, 0.64f, 0.36f, 1}};
    if (dynamic_cast<const BuySlide*>(a)) return {Item::Icon::Slide, {0.25f, 0.6f, 1.0f, 1}};
    if (dynamic_cast<const BuyIceCream*>(a)) return {Item::Icon::IceCream, {1.0f, 0.55f, 0.75f, 1}};
    if (dynamic_cast<const LevelUpAction*>(a)) return {Item::Icon::Upgrade, {0.35f, 0.9f, 0.4f, 1}};
    if (dynamic_cast<const BuyCashier*>(a)) return {Item::Icon::Worker, {0.3f, 0.75f, 0.4f, 1}};
    if (dynamic_cast<const BuyCarrierServer*>(a)) return {Item::Icon::Worker, {0.3f, 0.55f, 1.0f, 1}};
    if (dynamic_cast<const BuyServer*>(a)) return {Item::Icon::Worker, {1.0f, 0.6f, 0.2f, 1}};
    if (dynamic_cast<const BuyPump*>(a)) {
        // A pump that is none of the three listed kinds counts as the single-ring one.
        const Types::Type type = dynamic_cast<const BuyMultiplePump*>(a)     ? Types::Type::MULTIPLERING
                                 : dynamic_cast<const BuyWatermelonPump*>(a) ? Types::Type::TRIPLERING
                                 : dynamic_cast<const BuyBananaPump*>(a)     ? Types::Type::QUADROLING
                                                                             : Types::Type::SINGLERING;
        // The icon takes its colour from the first slide found, so it matches the ring colours of
        // the demand bubbles; in a scene without slides it is white.
        const std::vector<SlideController*> slides = scene.findAll<SlideController>();
        return {Item::Icon::Pump, slides.empty() ? Tint{1, 1, 1, 1} : ringColour(*slides.front(), type)};
    }
    return {};
}

// A screen canvas's elements before they are placed.
struct Element {
    const SceneObject* object;
    const Label* label = nullptr;
    const Image* image = nullptr;
    const Button* button = nullptr;
    glm::vec2 offset;  // screen pixels from the canvas's anchor
    glm::vec2 scale;   // relative to the canvas
};

// Walks the active part of a canvas's tree, parents before children. layoutGroup relies on that
// order to find the innermost container of a text.
void collect(const SceneObject& o, const SceneObject& canvasObject, std::vector<Element>& out, float unit) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    // The canvas object itself must be let through, as it holds the very kind of canvas that stops
    // the walk further down.
    if (&o != &canvasObject)
        if (const Canvas* c = o.get<Canvas>(); c && c->enabled() && c->screen) return;  // a group of its own
    // Distances in the scene count as reference pixels here, so an offset of 100 becomes 150
    // screen pixels when the unit is 1.5.
    const Vec3 d = o.position() - canvasObject.position();
    const Vec3 cs = canvasObject.lossyScale(), os = o.lossyScale();
    // Scale is taken relative to the canvas, so the canvas's own scale does not change the size of
    // its elements; a zero canvas scale gives 0 instead of a division by zero.
    const glm::vec2 scale{cs.x != 0 ? os.x / cs.x : 0, cs.y != 0 ? os.y / cs.y : 0};
    Element e{&o, nullptr, nullptr, nullptr, glm::vec2(d.x, d.y) * unit, scale};
    // Disabled components are skipped; should an object hold two of a kind, the later one is kept.
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* l = dynamic_cast<const Label*>(c.get())) e.label = l;
        else if (auto* i = dynamic_cast<const Image*>(c.get())) e.image = i;
        else if (auto* b = dynamic_cast<const Button*>(c.get())) e.button = b;
    }
    // An object with nothing to show adds no element, but its children are still walked.
    if (e.label || e.image || e.button) out.push_back(e);
    for (const SceneObject* child : o.children()) collect(*child, canvasObject, out, unit);
}

// `containerOf` runs in step with `items` and holds indices into it, so whatever adds an item must
// add an entry here too. The indices are local to the group until layoutScene shifts them into the
// whole HUD list.
struct GroupWork {
    Group group;
    std::vector<Item> items;
    std::vector<int> containerOf;  // per item: the panel or button it sits in (-1: none)
};

// The group's rect and its items' rects have to move together, since later groups and the labels
// over the world avoid the group by its rect alone.
void moveGroup(GroupWork& g, glm::vec2 d) {
    g.group.rect = g.group.rect.moved(d);
    for (Item& i : g.items) i.rect = i.rect.moved(d);
}

// Lays out one screen canvas: texts are measured first, panels and buttons are then sized round
// the texts they hold, icons are added, and at the end the whole group is shifted into the safe
// area. A canvas with nothing to show returns no items, and the caller drops it.
GroupWork layoutGroup(const SceneObject& canvasObject, const Canvas& canvas, const Screen& s, const Metrics& m) {
    const float u = s.unit();
    const Rect safe = s.safeRect();
    GroupWork g;
    g.group.canvas = &canvasObject;
    std::vector<Element> elements;
    collect(canvasObject, canvasObject, elements, u);
    // The anchor is a fraction of the safe area, not of the screen: (0, 0) is its bottom left
    // corner and (1, 1) its top right.
    const glm::vec2 origin{safe.x0 + canvas.anchor.x * safe.width(), safe.y0 + canvas.anchor.y * safe.height()};
    const float maxText = std::min(safe.width() * 0.92f, 640.0f * u);
    // Containers first (panels and buttons), then what they hold.
    std::vector<int> containers;
    for (size_t k = 0; k < elements.size(); ++k) {
        const Element& e = elements[k];
        const bool panel = e.image && containsWord(e.image->sprite, "panel");
        if (!panel && !e.button) continue;
        containers.push_back(static_cast<int>(k));
    }
    // The last match wins. As collect lists parents first, that is the innermost panel or button
    // round the element; the element's own object is left out, so a label sitting on a button's
    // object is not held by that button.
    auto containerFor = [&](const Element& e) -> int {
        int best = -1;
        for (int k : containers)
            if (elements[static_cast<size_t>(k)].object != e.object && isUnder(*e.object, *elements[static_cast<size_t>(k)].object))
                best = k;
        return best;
    };
    std::vector<int> itemOfElement(elements.size(), -1);
    // Labels and plain images.
    std::vector<Item> texts;
    std::vector<int> textContainer;
    for (size_t k = 0; k < elements.size(); ++k) {
        const Element& e = elements[k];
        const glm::vec2 at = origin + e.offset;
        if (e.label) {
            // The letter height follows the vertical scale alone; a negative scale is cut to 0,
            // for which setText returns an empty block.
            const float em = e.label->fontSize * u * std::max(0.0f, e.scale.y);
            TextBlock t = setText(e.label->text, em, maxText, m);
            // Leaving before either push keeps `texts` and `textContainer` in step.
            if (t.empty()) continue;
            Item i;
            i.kind = Item::Kind::Text;
            i.text = std::move(t);
            i.rect = around(at, i.text.width, i.text.height);
            i.color = {e.label->color.r, e.label->color.g, e.label->color.b, e.label->color.a};
            i.object = e.object;
            texts.push_back(std::move(i));
            textContainer.push_back(containerFor(e));
        }
    }
    // Panels and buttons fitted round what they hold.
    std::vector<Item> boxes;
    std::vector<int> boxElement;
    for (int k : containers) {
        const Element& e = elements[static_cast<size_t>(k)];
        const glm::vec2 at = origin + e.offset;
        // An inside-out rect is the neutral start for joined: the first real rect replaces it
        // whole. If nothing is joined, x1 stays below x0, and that is how `holds` tells an empty
        // container.
        Rect held{1e9f, 1e9f, -1e9f, -1e9f};
        float em = 0;
        for (size_t t = 0; t < texts.size(); ++t)
            if (textContainer[t] == k) {
                held = held.joined(texts[t].rect);
                em = std::max(em, texts[t].text.em);
            }
        const bool holds = held.x1 > held.x0;
        Item b;
        b.object = e.object;
        if (e.button) {
            b.kind = Item::Kind::Button;
            b.button = Handle<Button>(const_cast<Button*>(e.button));
            // A button's size is a fraction of the screen's shorter side: 0.25 on a 1280 by 720
            // screen is 180 pixels. This is its least size, as words that need more room stretch
            // the face below.
            const float side = static_cast<float>(std::min(s.width, s.height));
            Rect face = around(at, e.button->size.x * side, e.button->size.y * side);
            if (holds) face = face.joined(held.grown(0.35f * em));
            b.rect = face;
            // A button without an image of its own gets a dark, partly see-through face.
            b.color = e.image ? Tint{e.image->color.r, e.image->color.g, e.image->color.b, e.image->color.a}
                              : Tint{0.12f, 0.2f, 0.32f, 0.78f};
        } else {
            // A panel with nothing to say is not drawn at all.
            if (!holds) continue;
            b.kind = Item::Kind::Panel;
            // The panel's size comes from its texts and the largest letter among them, not from
            // its image. With an em of 20 it reaches 15 pixels past them at the sides and 8 above
            // and below.
            b.rect = Rect{held.x0 - 0.75f * em, held.y0 - 0.4f * em, held.x1 + 0.75f * em, held.y1 + 0.4f * em};
            // At least 0.8 opaque, however faint the image is set, so that the words keep a ground
            // to be read on.
            b.color = {e.image->color.r, e.image->color.g, e.image->color.b, std::max(0.8f, e.image->color.a)};
            // Set for panels and not for buttons: layoutScene moves just the groups with this
            // flag, so a group of bare buttons stays at its anchor.
            g.group.hasPanel = true;
        }
        boxes.push_back(std::move(b));
        boxElement.push_back(k);
    }
    // Plain images (icons), in scene order.
    for (size_t k = 0; k < elements.size(); ++k) {
        const Element& e = elements[k];
        // A button's image was used up as its face and a panel's as its ground, so neither may
        // appear a second time as an icon.
        if (!e.image || e.button || containsWord(e.image->sprite, "panel")) continue;
        if (e.image->fillAmount <= 0 && (e.image->radial || e.image->fillAmount < 0.999f)) continue;
        Item i;
        i.kind = containsWord(e.image->sprite, "coin") ? Item::Kind::Coin : Item::Kind::Image;
        // An image at scale 1 is 100 reference pixels wide; fabs keeps a mirrored image from
        // getting a negative width.
        i.rect = around(origin + e.offset, 100 * u * std::fabs(e.scale.x), 100 * u * std::fabs(e.scale.y));
        i.sprite = e.image->sprite;
        i.fill = std::clamp(e.image->fillAmount, 0.0f, 1.0f);
        i.radial = e.image->radial;
        i.color = {e.image->color.r, e.image->color.g, e.image->color.b, e.image->color.a};
        i.object = e.object;
        boxes.push_back(std::move(i));
        boxElement.push_back(-1);
    }
    // Boxes go in before the texts, so a box's index in `boxes` is also its index in g.items,
    // which the lookup below counts on.
    for (Item& b : boxes) {
        g.items.push_back(std::move(b));
        g.containerOf.push_back(-1);
    }
    for (size_t t = 0; t < texts.size(); ++t) {
        // Turns the container's element index into its item index. The test for >= 0 matters: a
        // plain image is marked -1 and so is a text without a container, and the two would
        // otherwise match.
        int container = -1;
        for (size_t b = 0; b < boxElement.size(); ++b)
            if (boxElement[b] >= 0 && boxElement[b] == textContainer[t]) container = static_cast<int>(b);
        g.items.push_back(std::move(texts[t]));
        g.containerOf.push_back(container);
    }
    // A counter (a coin and its number with nothing round them) sits on a plate of its own, so it
    // reads apart from the park under it.
    bool coin = false, framed = false;
    for (const Item& i : g.items) {
        coin = coin || i.kind == Item::Kind::Coin;
        framed = framed || i.kind == Item::Kind::Panel || i.kind == Item::Kind::Button;
    }
    if (coin && !framed) {
        Rect held{1e9f, 1e9f, -1e9f, -1e9f};
        float em = 0;
        for (const Item& i : g.items) {
            held = held.joined(i.rect);
            em = std::max(em, i.text.em);
        }
        Item plate;
        plate.kind = Item::Kind::Panel;
        plate.sprite = "plate";
        const float pad = std::max(0.3f * em, 6 * u);
        plate.rect = held.grown(pad);
        plate.color = {0.1f, 0.2f, 0.35f, 0.8f};
        plate.object = &canvasObject;
        // Set before the plate goes in at the front, where it becomes item 0: the texts point at
        // it and the coins at nothing. No older index needs shifting, as a group without panels or
        // buttons has no text in a container.
        for (size_t k = 0; k < g.items.size(); ++k) g.containerOf[k] = g.items[k].kind == Item::Kind::Text ? 0 : -1;
        g.items.insert(g.items.begin(), std::move(plate));
        g.containerOf.insert(g.containerOf.begin(), -1);
    }
    Rect all{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Item& i : g.items) all = all.joined(i.rect);
    g.group.rect = all;
    // The shift is the distance between the group's centre and where keepInside would put it,
    // applied to each item alike. An empty group is skipped because its rect is still inside out.
    if (!g.items.empty()) moveGroup(g, keepInside(all, safe).centre() - all.centre());
    return g;
}

}  // namespace

// The smallest rect round both; joining onto the inside-out start rect gives back the other one
// unchanged.
Rect Rect::joined(const Rect& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Screen pixels per reference pixel: 1 on a 1280 by 720 screen, 2 when the shorter side is 1440.
// It doesn't fall below kLeastUnit, so on a very small screen the HUD takes a larger share.
float Screen::unit() const { return std::max(kLeastUnit, static_cast<float>(std::min(width, height)) / kReference); }

// The device's insets plus a margin of our own. The top inset is taken from the height because y
// counts upwards.
Rect Screen::safeRect() const {
    const float m = kMargin * unit();
    return {safe.left + m, safe.bottom + m, static_cast<float>(width) - safe.right - m, static_cast<float>(height) - safe.top - m};
}

// Widths that need no font: a wide letter takes a full em, another 0.55 of one, so a layout made
// with these comes out the same whatever font is loaded.
Metrics Metrics::fixed() {
    Metrics m;
    m.advance = [](char32_t c) { return wide(c) ? 1.0f : 0.55f; };
    return m;
}

// In the order of `groups`, one rect each; layoutScene reads them once the groups have stopped
// moving.
std::vector<Rect> Layout::hudRects() const {
    std::vector<Rect> out;
    for (const Group& g : groups) out.push_back(g.rect);
    return out;
}

// Splits the text at its line feeds, then breaks each part where it passes maxWidth, at a space or
// beside a wide letter if there is one. With em 10, 5.5 a letter and a width of 40, "ab cde fgh"
// reaches 44 at the f and breaks after the second space into "ab cde" and "fgh". A size of 0 or
// less gives no lines.
TextBlock setText(std::string_view utf8, float em, float maxWidth, const Metrics& m) {
    TextBlock t;
    t.em = em;
    if (em <= 0) return t;
    const std::u32string text = decodeUtf8(utf8);
    auto advance = [&](char32_t c) { return m.advance ? m.advance(c) * em : 0.55f * em; };
    // Trims and measures a finished line. One that is blank throughout is dropped, so empty lines
    // in the source take no height.
    auto push = [&](std::u32string line) {
        size_t a = 0, b = line.size();
        while (a < b && blank(line[a])) ++a;
        while (b > a && blank(line[b - 1])) --b;
        line = line.substr(a, b - a);
        if (line.empty()) return;
        float w = 0;
        for (char32_t c : line) w += advance(c);
        t.lines.push_back(std::move(line));
        t.widths.push_back(w);
    };
    size_t start = 0;
    // Runs one step past the last letter, so that a final line without a line feed is handled too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        // One given line, broken where it passes the widest.
        std::u32string line = text.substr(start, i - start);
        start = i + 1;
        while (!line.empty()) {
            float w = 0;
            // A lastBreak of 0 means no break has been seen; the line is then cut in the middle of
            // the word.
            size_t cut = line.size(), lastBreak = 0;
            size_t k = 0;
            while (k < line.size() && blank(line[k])) ++k;  // spaces at the start take no room
            for (; k < line.size(); ++k) {
                const float a = advance(line[k]);
                // A space may hang over the edge, as trimming removes it. The test for k > 0 lets
                // the first letter through even when it alone is too wide, so each round shortens
                // the line and the loop ends.
                if (w + a > maxWidth && k > 0 && !blank(line[k])) {
                    cut = lastBreak > 0 ? lastBreak : k;
                    break;
                }
                w += a;
                // lastBreak is the index of the first letter of the next line: just past a space
                // or a wide letter, or, by the line below, just before a wide letter that follows
                // a narrow one.
                if (blank(line[k]) || wide(line[k])) lastBreak = k + 1;
                if (k + 1 < line.size() && wide(line[k + 1])) lastBreak = std::max(lastBreak, k + 1);
            }
            push(line.substr(0, cut));
            line = cut < line.size() ? line.substr(cut) : std::u32string();
        }
    }
    for (float w : t.widths) t.width = std::max(t.width, w);
    // One line is 1.05 em high, and each further one adds m.lineHeight ems; no lines, no height.
    t.height = t.lines.empty() ? 0 : em * (m.lineHeight * static_cast<float>(t.lines.size() - 1) + 1.05f);
    return t;
}

// The title is left out when empty, so its line may be missing. The line about the next level must
// stay last: layoutScene draws the last line as the reward, in gold. For level 3 and 125 seconds
// the lines name level 3, a time of 2:05 and level 4.
std::vector<std::string> winLines(const std::string& title, const WinFacts& facts) {
    std::vector<std::string> out;
    if (!title.empty()) out.push_back(title);
    out.push_back("关卡 " + std::to_string(facts.level) + " 完成");
    out.push_back("用时 " + clock(facts.playSeconds));
    out.push_back("解锁新乐园：关卡 " + std::to_string(facts.level + 1));
    return out;
}

std::string winCountdown(int secondsLeft) { return std::to_string(std::max(0, secondsLeft)) + " 秒后自动进入下一关"; }

// The stages have to run in this order, as each one avoids what the earlier ones placed: HUD
// groups, labels over the world, the character's rect, arrows. `fills` may be null; where it has
// an entry for an image over the world, that value replaces the image's own fill.
Layout layoutScene(Scene& scene, const View& view, const Screen& s, const Metrics& m,
                   const std::unordered_map<const Image*, float>* fills) {
    Layout out;
    out.screen = s;
    const float u = s.unit();
    const Rect safe = s.safeRect();
    const Rect full = s.full();

    // The win screen, shown by the level's ending.
    std::unordered_set<const SceneObject*> winCanvases;
    // The win canvases are gathered beforehand so the canvas loop can tell them apart and build
    // their panel from facts instead of from the positions in the scene.
    for (BuyLevel* b : scene.findAll<BuyLevel>())
        if (SceneObject* w = b->winCanvas.get()) winCanvases.insert(w);

    // ---- the HUD: one group per screen canvas ----
    std::vector<GroupWork> groups;
    for (Canvas* c : scene.findAll<Canvas>()) {
        if (!c->enabled() || !c->screen) continue;
        const SceneObject& o = c->object();
        if (winCanvases.count(&o)) {
            // The win: a panel celebrating the level, in the upper part of the screen so that the
            // rider at the end of the slide stays in view; under its lines the front end's button
            // to the next level and the seconds until it comes by itself.
            std::string title;
            std::vector<Element> elements;
            collect(o, o, elements, u);
            // Points into `elements`, so that list must not grow while `next` is in use.
            const Element* next = nullptr;
            std::string nextText;
            for (const Element& e : elements)
                if (e.button && e.object->name == kNextLevelButton) next = &e;
            // The first label under the next-level button gives its words, and the first one
            // elsewhere on the canvas the title; further labels are not shown.
            for (const Element& e : elements) {
                if (!e.label) continue;
                if (next && isUnder(*e.object, *next->object)) {
                    if (nextText.empty()) nextText = e.label->text;
                } else if (title.empty()) {
                    title = e.label->text;
                }
            }
            WinFacts facts;
            if (GameManager* gm = scene.single<GameManager>()) {
                facts.level = gm->playerLevel();
                facts.playSeconds = gm->time;
            }
            // Rounded up, so 4.2 seconds left reads 5 and the count shows 0 only when the time is
            // up. When there is no time to tell, secondsLeft stays unset and no countdown line is
            // made.
            for (BuyLevel* b : scene.findAll<BuyLevel>())
                if (b->winCanvas.get() == &o)
                    if (const auto left = b->SecondsToNextLevel()) facts.secondsLeft = static_cast<int>(std::ceil(*left));
            const std::vector<std::string> lines = winLines(title, facts);
            GroupWork g;
            g.group.canvas = &o;
            g.group.isWin = true;
            g.group.hasPanel = true;
            const float maxText = std::min(safe.width() * 0.86f, 620.0f * u);
            std::vector<Item> texts;
            // 0 is the panel and 1 the button, which holds because g.items is filled below in the
            // order panel, button, texts.
            std::vector<int> textIn;  // per text: its container's index in g.items
            // The panel is built round x = 0 with y running down from 0, and moved into place once
            // its size is known.
            float y = 0, widest = 0;
            // Adds one block of text below the last and moves `y` to its bottom edge. The gap
            // counts in the line's own ems, and a text that comes out empty takes neither room nor
            // gap.
            auto line = [&](const std::string& words, float em, Tint colour, float gapEms, int container) {
                Item t;
                t.kind = Item::Kind::Text;
                t.text = setText(words, em * u, maxText, m);
                if (t.text.empty()) return;
                t.color = colour;
                t.object = &o;
                y -= gapEms * t.text.em;
                t.rect = {-t.text.width * 0.5f, y - t.text.height, t.text.width * 0.5f, y};
                y -= t.text.height;
                widest = std::max(widest, t.text.width);
                texts.push_back(std::move(t));
                textIn.push_back(container);
            };
            const Tint gold{1.0f, 0.83f, 0.24f, 1}, white{1, 1, 1, 1};
            for (size_t k = 0; k < lines.size(); ++k) {
                // Without a title the first line is a plain fact, so it must not get the large
                // gold letters.
                const bool first = k == 0 && !title.empty(), reward = k + 1 == lines.size();
                line(lines[k], first ? 60.0f : reward ? 38.0f : 34.0f, first || reward ? gold : white, k == 0 ? 0 : 0.35f, 0);
            }
            std::vector<Item> buttons;
            if (next) {
                const float side = static_cast<float>(std::min(s.width, s.height));
                y -= 30 * u;
                // The index the button's words will have if they come out non-empty; the checks
                // against texts.size() below tell whether they did.
                const size_t at = texts.size();
                line(nextText.empty() ? "下一关" : nextText, 44, white, 0, 1);
                Item b;
                b.kind = Item::Kind::Button;
                b.button = Handle<Button>(const_cast<Button*>(next->button));
                b.object = next->object;
                b.color = next->image
                              ? Tint{next->image->color.r, next->image->color.g, next->image->color.b, next->image->color.a}
                              : Tint{0.2f, 0.66f, 0.32f, 0.95f};
                const float top = at < texts.size() ? texts[at].rect.y1 : y;
                const float em = at < texts.size() ? texts[at].text.em : 44 * u;
                // Centred on the words just placed, at the size the button asks for, then widened
                // if they need more room.
                Rect face = around({0, y + (top - y) * 0.5f}, next->button->size.x * side, next->button->size.y * side);
                if (at < texts.size()) face = face.joined(texts[at].rect.grown(0.35f * em));
                b.rect = face;
                widest = std::max(widest, face.width());
                // The face may reach below its words, so the countdown has to start under the face
                // and not under the text.
                y = std::min(y, face.y0);
                buttons.push_back(std::move(b));
            }
            if (facts.secondsLeft) line(winCountdown(*facts.secondsLeft), 26, {0.85f, 0.92f, 1.0f, 1}, next ? 0.5f : 0.45f, 0);
            const float pad = 30 * u;
            Item panel;
            panel.kind = Item::Kind::Panel;
            // The first line starts at y = 0 with no gap, so the panel's top is one pad above that
            // and its bottom one pad below the last thing placed.
            panel.rect = {-widest * 0.5f - pad * 1.4f, y - pad, widest * 0.5f + pad * 1.4f, pad};
            panel.color = {0.08f, 0.22f, 0.45f, 0.9f};
            panel.sprite = "win";
            panel.object = &o;
            g.items.push_back(panel);
            g.containerOf.push_back(-1);
            for (Item& b : buttons) {
                g.items.push_back(std::move(b));
                g.containerOf.push_back(-1);
            }
            for (size_t k = 0; k < texts.size(); ++k) {
                g.items.push_back(std::move(texts[k]));
                g.containerOf.push_back(textIn[k]);
            }
            // High up, so that the rider at the end of the slide (framed low by sceneView) shows.
            Rect all = g.items[0].rect;
            // The higher of two places for the centre: 72% of the way up the safe area, or where
            // the panel's top is 40 units below its upper edge. With a unit of 1, a safe area from
            // 14 to 706 and a panel 300 high that is 512 against 516, so 516.
            const glm::vec2 at{safe.centre().x, std::max(safe.y0 + safe.height() * 0.72f, safe.y1 - 40 * u - all.height() * 0.5f)};
            moveGroup(g, at - all.centre());
            g.group.rect = g.items[0].rect;
            // A panel too tall for that place is pushed back into the safe area; if it can't fit
            // at all, its top is what stays in.
            moveGroup(g, keepInside(g.group.rect, safe).centre() - g.group.rect.centre());
            groups.push_back(std::move(g));
            continue;
        }
        GroupWork g = layoutGroup(o, *c, s, m);
        if (!g.items.empty()) groups.push_back(std::move(g));
    }
    // Corner pieces stay where they are anchored; panels move down out of their way.
    std::vector<size_t> order;
    for (size_t k = 0; k < groups.size(); ++k)
        if (!groups[k].group.hasPanel) order.push_back(k);
    for (size_t k = 0; k < groups.size(); ++k)
        if (groups[k].group.hasPanel) order.push_back(k);
    const float gap = 8 * u;
    // A panel is tested against the groups before it in `order`: the corner pieces and the panels
    // already settled.
    for (size_t n = 0; n < order.size(); ++n) {
        GroupWork& g = groups[order[n]];
        if (!g.group.hasPanel) continue;
        // Moving down from one group can bring the panel onto another checked earlier in the same
        // pass, so the pass is repeated until nothing moves, four times at most.
        for (int pass = 0; pass < 4; ++pass) {
            bool moved = false;
            for (size_t p = 0; p < n; ++p) {
                const Rect& other = groups[order[p]].group.rect;
                if (!g.group.rect.overlaps(other.grown(gap))) continue;
                // Puts the panel's top one gap below the other group's bottom: with a bottom at
                // 600, a gap of 8 and a top at 650 the move is -58, to 592.
                moveGroup(g, {0, other.y0 - gap - g.group.rect.y1});
                moved = true;
            }
            if (!moved) break;
        }
    }
    for (size_t k : order) {
        GroupWork& g = groups[k];
        const int groupIndex = static_cast<int>(out.groups.size());
        // Where this group's items start in out.hud; adding it turns a container index within the
        // group into one within the whole list.
        const int base = static_cast<int>(out.hud.size());
        for (size_t i = 0; i < g.items.size(); ++i) {
            Item item = std::move(g.items[i]);
            item.group = groupIndex;
            if (g.containerOf[i] >= 0) item.container = base + g.containerOf[i];
            out.hud.push_back(std::move(item));
        }
        out.groups.push_back(g.group);
    }
    const std::vector<Rect> hud = out.hudRects();
    // True within kHudGap of a HUD group as well as under it. The labels, images and arrows below
    // all use this one test.
    auto underHud = [&](const Rect& r) {
        for (const Rect& h : hud)
            if (r.overlaps(h.grown(kHudGap * u))) return true;
        return false;
    };

    // ---- over the world ----
    std::unordered_map<const Label*, const Purchase*> prices;
    // Remembers which labels are prices, since they are placed first and drawn with a coin and an
    // icon.
    for (Purchase* p : scene.findAll<Purchase>())
        if (const Label* l = p->priceText.get()) prices[l] = p;
    // An upgrade's rung ("LV1") rides on its price's line, so a tile has one label; before the
    // first rung is bought the price says it all.
    std::unordered_map<const Label*, const Label*> rungOf;
    std::unordered_set<const Label*> rungs;
    for (LevelUpAction* up : scene.findAll<LevelUpAction>())
        if (const Label* rung = up->levelText.get(); rung && up->purchase && up->purchase->priceText) {
            rungOf[up->purchase->priceText.get()] = rung;
            rungs.insert(rung);
        }
    // The demand boards' own count labels; the bubbles built below show these numbers, so the
    // label loop must skip them.
    std::unordered_set<const Label*> demandCounts;
    for (SlideController* sc : scene.findAll<SlideController>())
        for (const Handle<Label>& l : sc->tasksText)
            if (l.get()) demandCounts.insert(l.get());
    struct Placed {
        Item item;
        // 0 for prices and bubbles, 1 for the other labels; the lower goes first and so keeps its
        // place.
        int priority;
        float depth;
        std::vector<Item> parts;  // a bubble's rows, moved with it
    };
    std::vector<Placed> labels;
    // The bounds of letter height over the world. With a unit of 1 they are 22 and 54 pixels; on a
    // small screen the lower one stops at 17 so that letters remain readable.
    const float least = std::max(kLeastWorldEm, kWorldEm720 * u), most = kMostWorldEm720 * u;
    // Demand bubbles: the open demand of the group holding each slide, a row per ring kind with
    // its count (a tick once met), on a light panel above the slide.
    for (SlideController* sc : scene.findAll<SlideController>()) {
        const SceneObject* board = nullptr;
        // Boards switched off, themselves or through a parent, don't count; if several are on, the
        // last one listed is used.
        for (const Handle<SceneObject>& b : sc->bubbles)
            if (b.get() && b->activeInHierarchy()) board = b.get();
        const Mission* mission = sc->mission.get();
        if (!board || !sc->group.get() || !mission || mission->tasks.size() == 0) continue;
        const auto at = project(view, s, board->position());
        if (!at || !full.contains({at->x, at->y})) continue;
        // At 100 pixels per world unit the clamp gets 30, within its bounds for a unit of 1, and
        // the letters come out 37.5 pixels high.
        const float em = 1.25f * std::clamp(3 * 0.1f * pixelsPerUnit(view, s, at->z), least, most);
        const float rowH = em * 1.25f, icon = em * 0.95f;
        std::vector<Item> rows;
        float widest = 0;
        const size_t n = mission->tasks.size();
        for (size_t k = 0; k < n; ++k) {
            const BotTask& t = mission->tasks[k];
            const Tint colour = ringColour(*sc, t.type);
            // The rows are centred on 0 with the first on top: three of them sit at 1, 0 and -1
            // row heights.
            const float y = (static_cast<float>(n) * 0.5f - static_cast<float>(k) - 0.5f) * rowH;
            Item ring;
            ring.kind = Item::Kind::RingIcon;
            ring.color = colour;
            ring.rect = around({-0.55f * em, y}, icon, icon);
            rows.push_back(ring);
            // A task's total is what is still wanted, so zero or less means it is met and a tick
            // takes the number's place.
            const bool met = t.total <= 0;
            Item count;
            count.kind = met ? Item::Kind::Tick : Item::Kind::Text;
            // The huge width keeps a count on one line, as one row height is reserved for it.
            count.text = setText(met ? "\u2713" : std::to_string(t.total), em, 1e9f, m);
            count.color = met ? Tint{0.35f, 0.95f, 0.45f, 1} : Tint{1, 1, 1, 1};
            count.rect = {0.1f * em, y - count.text.height * 0.5f, 0.1f * em + count.text.width, y + count.text.height * 0.5f};
            widest = std::max(widest, count.rect.x1);
            rows.push_back(std::move(count));
        }
        Item bubble;
        bubble.kind = Item::Kind::Bubble;
        bubble.object = board;
        bubble.color = {1, 1, 1, 0.94f};
        const float pad = 0.3f * em;
        bubble.rect = {-0.55f * em - icon * 0.5f - pad, -static_cast<float>(n) * rowH * 0.5f - pad, widest + pad * 1.5f,
                       static_cast<float>(n) * rowH * 0.5f + pad};
        // Bubble and rows were laid out round a local origin; one shift brings the bubble's centre
        // to the board's point on the screen and keeps the rows where they sit in it.
        const glm::vec2 shift = glm::vec2(at->x, at->y) - bubble.rect.centre();
        bubble.rect = bubble.rect.moved(shift);
        for (Item& r : rows) r.rect = r.rect.moved(shift);
        labels.push_back({std::move(bubble), 0, at->z, std::move(rows)});
    }
    for (Label* l : scene.findAll<Label>()) {
        // Labels shown in another form are passed over here, or their words would appear twice.
        if (!l->enabled() || demandCounts.count(l) || rungs.count(l)) continue;  // in a bubble, on a price
        const SceneObject& o = l->object();
        const Canvas* c = canvasOf(o);
        if (c && c->screen) continue;
        // Scaled away to nothing (a bubble that has shrunk out): hidden.
        const Vec3 scale = o.lossyScale();
        if (std::fabs(scale.y) < 0.05f || std::fabs(scale.x) < 0.05f) continue;
        const auto at = project(view, s, o.position());
        if (!at || !full.contains({at->x, at->y})) continue;
        // The size the label would have as part of the world: a font size of 3 at scale 1 and 62
        // pixels a unit gives 18.6, which the clamp raises to 22 when the unit is 1.
        const float natural = l->fontSize * 0.1f * std::fabs(scale.y) * pixelsPerUnit(view, s, at->z);
        const float em = std::clamp(natural, least, most);
        std::string words = l->text;
        if (auto r = rungOf.find(l); r != rungOf.end())
            if (const Label* rung = r->second; rung->enabled() && rung->object().activeInHierarchy() && rung->text != "LV0")
                words += "  " + rung->text;
        // Drawn above its own size, a label's line breaks (made for its sign's shape) would
        // hang its lines off the sign: it keeps to one line.
        if (em > natural * 1.1f) std::replace(words.begin(), words.end(), '\n', ' ');
        TextBlock t = setText(words, em, 420 * u, m);
        if (t.empty()) continue;
        Item i;
        i.kind = Item::Kind::Text;
        i.object = &o;
        i.color = readable(l->color);
        float width = t.width;
        const bool price = prices.count(l) > 0;
        // The rect is widened for the coin and the icon before the label is placed, so that other
        // labels keep clear of them as well as of the digits.
        if (price) {
            width += 1.05f * em;  // the coin and its gap
            i.sprite = "price";
            const Sells sells = sellsOf(scene, *prices[l]);
            i.icon = sells.icon;
            i.iconColour = sells.colour;
            if (i.icon != Item::Icon::None) width += 1.25f * em;  // the icon after the number
        }
        i.rect = around({at->x, at->y}, width, t.height);
        i.text = std::move(t);
        labels.push_back({std::move(i), price ? 0 : 1, at->z, {}});
    }
    // Icons and fills in the world (a zone's cooldown), as flat faces to the camera.
    for (Image* img : scene.findAll<Image>()) {
        if (!img->enabled()) continue;
        const SceneObject& o = img->object();
        const Canvas* c = canvasOf(o);
        // Screen images are the HUD's; flat ones lie in the world (the overlay draws them there).
        if (c && (c->screen || !c->faceCamera)) continue;
        float fill = img->fillAmount;
        if (fills)
            if (auto it = fills->find(img); it != fills->end()) fill = it->second;
        // An empty fill shows nothing, so no item is made for it.
        if (fill <= 0 && (img->radial || fill < 0.999f)) continue;
        const Vec3 scale = o.lossyScale();
        if (std::fabs(scale.x) < 0.05f || std::fabs(scale.y) < 0.05f) continue;
        const auto at = project(view, s, o.position());
        if (!at || !full.contains({at->x, at->y})) continue;
        const float ppu = pixelsPerUnit(view, s, at->z);
        Item i;
        i.kind = containsWord(img->sprite, "coin") ? Item::Kind::Coin : Item::Kind::Image;
        // Over the world an image at scale 1 is one world unit wide, unlike the HUD's, which is
        // 100 reference pixels.
        i.rect = around({at->x, at->y}, std::fabs(scale.x) * ppu, std::fabs(scale.y) * ppu);
        i.sprite = img->sprite;
        i.fill = std::clamp(fill, 0.0f, 1.0f);
        i.radial = img->radial;
        i.color = {img->color.r, img->color.g, img->color.b, img->color.a};
        i.object = &o;
        // Images are not moved out of the way: one that crosses the screen's edge or comes near
        // the HUD is left out. They don't go into `taken` either, so a label may lie over them.
        if (i.rect.inside(full) && !underHud(i.rect)) out.world.push_back(std::move(i));
    }
    // Prices first, then the nearer labels; a label that would cover one already placed moves
    // up above it; one that lands just at the HUD's lower edge steps down out of its way, and one
    // further under it is not drawn.
    std::stable_sort(labels.begin(), labels.end(), [](const Placed& a, const Placed& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.depth < b.depth;
    });
    std::vector<Rect> taken;
    for (Placed& p : labels) {
        Rect r = keepInside(p.item.rect, full);
        // Stepping over one label can land on another that was already passed in the same round,
        // so it starts again, six times at most; what still overlaps after that is dropped below.
        for (int tries = 0; tries < 6; ++tries) {
            bool clear = true;
            for (const Rect& t : taken)
                if (r.overlaps(t)) {
                    r = r.moved({0, t.y1 + 1 - r.y0});
                    clear = false;
                }
            if (clear) break;
        }
        // Just under the edge of the HUD band: down out of its way, when that is a short step.
        if (underHud(r))
            for (const Rect& h : hud) {
                // The step that puts the label's top one pixel below the HUD's clearance. With a
                // HUD bottom at 600, 10 pixels of clearance and a top at 605 it is -16, allowed
                // for a label at least 8 high, as the limit is twice its height.
                const float below = h.y0 - kHudGap * u - 1 - r.y1;
                if (!r.overlaps(h.grown(kHudGap * u)) || below >= 0 || below < -2 * r.height()) continue;
                r = r.moved({0, below});
            }
        if (!r.inside(full) || underHud(r)) continue;
        // The step down may have brought the label back onto one placed earlier, so it is checked
        // afresh; the one placed first stays.
        bool clear = true;
        for (const Rect& t : taken) clear = clear && !r.overlaps(t);
        if (!clear) continue;
        taken.push_back(r);
        // The whole way the label travelled, through all the steps above, so that a bubble's rows
        // can follow it.
        const glm::vec2 moved{r.x0 - p.item.rect.x0, r.y0 - p.item.rect.y0};
        p.item.rect = r;
        // A bubble goes in right before its rows; layoutProblems finds a bubble's rows by that
        // order.
        out.world.push_back(std::move(p.item));
        for (Item& part : p.parts) {
            part.rect = part.rect.moved(moved);
            out.world.push_back(std::move(part));
        }
    }

    // ---- the character: nothing drawn over the world hides it ----
    if (SceneObject* who = scene.findByName("Player"); who && who->activeInHierarchy()) {
        const Vec3 feet = who->position();
        const auto low = project(view, s, feet), high = project(view, s, feet + Vec3{0, kPlayerHeight, 0});
        if (low && high) {
            // The width is measured at the distance of the feet. If feet or head can't be
            // projected, out.player is left as it was and nothing is faded.
            const float half = 0.5f * kPlayerWidth * pixelsPerUnit(view, s, low->z);
            out.player = {std::min(low->x, high->x) - half, std::min(low->y, high->y), std::max(low->x, high->x) + half,
                          std::max(low->y, high->y)};
            // Fades what overlaps the character instead of moving it; the minimum leaves something
            // already fainter as it is.
            for (Item& i : out.world)
                if (i.rect.overlaps(out.player)) i.color.a = std::min(i.color.a, kOverPlayerAlpha);
        }
    }

    // ---- the arrow: over its target, or at the screen's edge pointing at it ----
    Rect edge = safe.grown(-26 * u);
    // A group in the upper part of the screen lowers the edge on which the arrows slide to 30
    // units beneath it, so that an edge arrow does not end up under that group.
    for (const Group& g : out.groups)
        if (!g.isWin && g.rect.centre().y > static_cast<float>(s.height) * 0.6f) edge.y1 = std::min(edge.y1, g.rect.y0 - 30 * u);
    bool winning = false;
    for (const Group& g : out.groups) winning = winning || g.isWin;
    // The tutorials' arrows, and the one that points the way once they are quiet.
    std::vector<SceneObject*> arrows;
    // While the win panel shows, the list stays empty and no arrow is drawn.
    if (!winning) {
        for (TutorialBase* t : scene.findAll<TutorialBase>()) arrows.push_back(t->arrow.get());
        for (IdleGuide* g : scene.findAll<IdleGuide>()) arrows.push_back(g->arrow.get());
    }
    for (SceneObject* arrow : arrows) {
        if (!arrow || !arrow->activeInHierarchy()) continue;
        // The tip: the lowest point of the arrow's shapes (it points down at its target).
        std::optional<Vec3> tip;
        std::vector<const SceneObject*> stack{arrow};
        while (!stack.empty()) {
            const SceneObject* o = stack.back();
            stack.pop_back();
            // Leaving here skips the children as well, so a hidden part of the arrow can't set its
            // tip.
            if (!o->activeSelf()) continue;
            if (const Visual* v = o->get<Visual>(); v && v->enabled() && v->shape != Visual::Shape::None) {
                const Vec3 centre = o->position() + o->rotation() * v->offset;
                // The shape's centre less half its scaled height; fabs makes a mirrored shape
                // count like an upright one.
                const Vec3 bottom = centre - Vec3{0, 0.5f * std::fabs(v->size.y * o->lossyScale().y), 0};
                if (!tip || bottom.y < tip->y) tip = bottom;
            }
            for (const SceneObject* c : o->children()) stack.push_back(c);
        }
        // An arrow without a visible shape points from its own position.
        const Vec3 target = tip.value_or(arrow->position());
        const float size = 46 * u;
        // Over the arrow's own head; or, when that is under the HUD, just over the spot it marks.
        bool placed = false;
        for (const Vec3& point : {target, arrow->position()}) {
            const auto at = project(view, s, point);
            if (!at || !safe.contains({at->x, at->y})) continue;
            Item i;
            i.kind = Item::Kind::TargetArrow;
            // The rect stands on the projected point, so the drawn arrow's tip, at its bottom
            // middle, touches the spot.
            i.rect = {at->x - size * 0.5f, at->y, at->x + size * 0.5f, at->y + size};
            i.direction = {0, -1};
            i.color = {1.0f, 0.23f, 0.23f, 1};
            i.object = arrow;
            // Over the character (a zone being paid, the spot it stands on) or over a label (the
            // price of the zone it points at): above them, still pointing down at the spot.
            for (int tries = 0; tries < 4; ++tries) {
                bool clear = true;
                if (i.rect.overlaps(out.player)) {
                    i.rect = i.rect.moved({0, out.player.y1 + 2 * u - i.rect.y0});
                    clear = false;
                }
                for (const Item& w : out.world)
                    if (w.kind == Item::Kind::Text && i.rect.overlaps(w.rect)) {
                        i.rect = i.rect.moved({0, w.rect.y1 + 2 * u - i.rect.y0});
                        clear = false;
                    }
                if (clear) break;
            }
            if (i.rect.inside(safe) && !underHud(i.rect)) {
                out.guide.push_back(std::move(i));
                placed = true;
                break;
            }
        }
        if (placed) continue;
        const auto at = project(view, s, target);
        if (at && full.contains({at->x, at->y})) {
            // On the screen but under the HUD or at its very edge: beside it, pointing at it.
            const glm::vec2 p{std::clamp(at->x, edge.x0, edge.x1), std::clamp(at->y, edge.y0, edge.y1)};
            glm::vec2 towards = glm::vec2(at->x, at->y) - p;
            towards = glm::length(towards) > 1e-3f ? glm::normalize(towards) : glm::vec2(0, -1);
            Item i;
            i.kind = Item::Kind::EdgeArrow;
            i.rect = around(p, size * 1.1f, size * 1.1f);
            i.direction = towards;
            i.color = {1.0f, 0.23f, 0.23f, 1};
            i.object = arrow;
            out.guide.push_back(std::move(i));
            continue;
        }
        // Off the screen or behind the camera: at the edge, from the screen's middle towards it.
        // On the screen, a point's direction from the middle is that of its offset across the
        // camera's right and up, in front of the camera or behind it.
        const Vec3 d = target - view.eye;
        glm::vec2 dir{dot(d, view.rotation * Vec3::right()), dot(d, view.rotation * Vec3::up())};
        // A target straight ahead or straight behind has no sideways offset to normalise, so down
        // is chosen.
        if (glm::length(dir) < 1e-4f) dir = {0, -1};
        dir = glm::normalize(dir);
        const glm::vec2 c = edge.centre();
        // The distance from the centre to the first side met along `dir`. With 300 to the right
        // side, 500 to the top and a direction of (0.6, 0.8) the sides lie at 500 and 625, so the
        // right side is met first. The small thresholds avoid dividing by almost nothing.
        float t1 = 1e9f;
        if (dir.x > 1e-5f) t1 = std::min(t1, (edge.x1 - c.x) / dir.x);
        if (dir.x < -1e-5f) t1 = std::min(t1, (edge.x0 - c.x) / dir.x);
        if (dir.y > 1e-5f) t1 = std::min(t1, (edge.y1 - c.y) / dir.y);
        if (dir.y < -1e-5f) t1 = std::min(t1, (edge.y0 - c.y) / dir.y);
        // Drawn back by a little more than half the arrow's 1.1 sizes, so that its whole square
        // stays within the edge rect.
        const glm::vec2 p = c + dir * std::max(0.0f, t1 - size * 0.6f);
        Item i;
        i.kind = Item::Kind::EdgeArrow;
        i.rect = around(p, size * 1.1f, size * 1.1f);
        i.direction = dir;
        i.color = {1.0f, 0.23f, 0.23f, 1};
        i.object = arrow;
        out.guide.push_back(std::move(i));
    }
    return out;
}

// The demand boards and ring sprites whose content layoutScene draws as bubbles. They are listed
// whether or not they are switched on; only unset handles are left out.
std::vector<const SceneObject*> drawnByOverlay(Scene& scene) {
    std::vector<const SceneObject*> out;
    for (SlideController* sc : scene.findAll<SlideController>()) {
        for (const Handle<SceneObject>& b : sc->bubbles)
            if (b.get()) out.push_back(b.get());
        for (const Handle<SceneObject>* h :
             {&sc->singleSprite, &sc->multiSprite, &sc->waterMelonSprite, &sc->bananaSprite, &sc->unicornSprite})
            if (h->get()) out.push_back(h->get());
    }
    return out;
}

// Checks a finished layout and words each broken rule with the thing's name and place; an empty
// list means that none of the rules tested here is broken. It reads the layout alone, so it needs
// no scene.
std::vector<std::string> layoutProblems(const Layout& l) {
    std::vector<std::string> out;
    const Rect full = l.screen.full();
    // The device's insets without the layout's own margin, so this limit is looser than the
    // safeRect the layout aims for.
    const Rect safe{l.screen.safe.left, l.screen.safe.bottom, full.x1 - l.screen.safe.right, full.y1 - l.screen.safe.top};
    // Names an item by its first line of text, turned back into UTF-8 (the tick U+2713 becomes E2
    // 9C 93), or else by its object, or "?" when it has neither.
    auto name = [](const Item& i) {
        std::string what;
        if (!i.text.empty()) {
            std::u32string t = i.text.lines.front();
            for (char32_t c : t) {
                // Enough of the text to recognise it by.
                if (c < 0x80) what += static_cast<char>(c);
                else if (c < 0x800) what += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
                else
                    what += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (c & 0x3F))};
            }
        }
        if (what.empty()) what = i.object ? i.object->name : "?";
        return "\"" + what + "\"";
    };
    auto where = [](const Rect& r) {
        char text[96];
        std::snprintf(text, sizeof text, " at (%.0f, %.0f)-(%.0f, %.0f)", r.x0, r.y0, r.x1, r.y1);
        return std::string(text);
    };
    for (const Item& i : l.hud) {
        if (!i.rect.inside(safe)) out.push_back("HUD " + name(i) + " outside the safe area" + where(i.rect));
        if (i.kind == Item::Kind::Text && i.container >= 0) {
            const size_t c = static_cast<size_t>(i.container);
            if (c < l.hud.size() && !i.rect.inside(l.hud[c].rect))
                out.push_back("text " + name(i) + " outside its panel" + where(i.rect) + " in" + where(l.hud[c].rect));
        }
    }
    for (size_t a = 0; a < l.groups.size(); ++a)
        for (size_t b = a + 1; b < l.groups.size(); ++b)
            if (l.groups[a].rect.overlaps(l.groups[b].rect))
                out.push_back("HUD groups " + (l.groups[a].canvas ? l.groups[a].canvas->name : "?") + " and " +
                              (l.groups[b].canvas ? l.groups[b].canvas->name : "?") + " overlap");
    // The half pixel taken off the clearance leaves room for rounding. A label that truly lies
    // under a group is reported as that alone, not as too near as well.
    for (const Item& i : l.world) {
        if (!i.rect.inside(full)) out.push_back("label " + name(i) + " outside the screen" + where(i.rect));
        for (const Group& g : l.groups)
            if (i.rect.overlaps(g.rect)) out.push_back("label " + name(i) + " under the HUD" + where(i.rect));
            else if (i.rect.overlaps(g.rect.grown(kHudGap * l.screen.unit() - 0.5f)))
                out.push_back("label " + name(i) + " too near the HUD" + where(i.rect) + " by" + where(g.rect));
    }
    for (const Item& i : l.world)
        if (i.rect.overlaps(l.player) && i.color.a > kOverPlayerAlpha + 1e-3f)
            out.push_back("label " + name(i) + " over the character" + where(i.rect));
    for (const Item& i : l.guide) {
        if (i.kind == Item::Kind::TargetArrow && i.rect.overlaps(l.player))
            out.push_back("arrow over the character" + where(i.rect));
        for (const Item& w : l.world)
            if (i.kind == Item::Kind::TargetArrow && w.kind == Item::Kind::Text && i.rect.overlaps(w.rect))
                out.push_back("arrow over the label " + name(w) + where(i.rect));
    }
    // A bubble's rows sit on it; apart from that no two things over the world overlap.
    auto onBubble = [&](size_t i) {
        // Rows are known by being ring icons, or by having no object while not being a bubble
        // themselves. A label placed with no object would therefore pass for a row and escape the
        // overlap check.
        return l.world[i].kind == Item::Kind::RingIcon || (l.world[i].kind != Item::Kind::Bubble && l.world[i].object == nullptr);
    };
    for (size_t a = 0; a < l.world.size(); ++a)
        for (size_t b = a + 1; b < l.world.size(); ++b) {
            // Images are let off, since the layout does not keep labels clear of them.
            if (l.world[a].kind == Item::Kind::Image || l.world[b].kind == Item::Kind::Image) continue;
            if (onBubble(a) || onBubble(b)) continue;
            if (l.world[a].rect.overlaps(l.world[b].rect))
                out.push_back("labels " + name(l.world[a]) + " and " + name(l.world[b]) + " overlap");
        }
    for (size_t a = 0; a < l.world.size(); ++a) {
        if (l.world[a].kind != Item::Kind::Bubble) continue;
        // Walks the run of rows straight after the bubble and stops at the first thing that is not
        // one, which relies on the order layoutScene wrote them in.
        for (size_t b = a + 1; b < l.world.size() && onBubble(b); ++b)
            if (!l.world[b].rect.inside(l.world[a].rect))
                out.push_back("a row of the bubble " + name(l.world[a]) + " outside it");
    }
    for (const Item& i : l.guide) {
        if (!i.rect.inside(safe)) out.push_back("arrow outside the safe area" + where(i.rect));
        for (const Group& g : l.groups)
            if (i.rect.overlaps(g.rect)) out.push_back("arrow under the HUD" + where(i.rect));
    }
    return out;
}

// Takes the direction from the scene's camera but works out its own eye: it finds the ground point
// looked at, lets `follow` ease towards it, then backs off as far as frameFor asks for this screen
// shape. Without `follow` the view jumps to its goal at once.
View sceneView(Scene& scene, int width, int height, Follow* follow, double dt) {
    View v;
    Vec3 eye{0, 20, -20};
    Quat rot = Quat::euler(45, 0, 0);
    SceneObject* cam = findCamera(scene);
    Cam* rig = nullptr;
    // With no camera found, an object carrying a Cam still serves as one; with a camera, its own
    // Cam, which may be missing, tells the offset it keeps.
    if (!cam) {
        rig = scene.findFirst<Cam>();
        if (rig) cam = &rig->object();
    } else {
        rig = cam->get<Cam>();
    }
    SceneObject* player = scene.findByName("Player");
    if (!player) player = scene.findByTag(Tag::Player);
    if (cam) {
        eye = cam->position();
        rot = cam->rotation();
    } else {
        // With neither, the view looks down at 50 degrees from 18 units away, at the player or,
        // failing that, at the origin.
        rot = Quat::euler(50, kYawWithoutCamera, 0);
        const Vec3 target = player ? player->position() : Vec3{};
        eye = target - (rot * Vec3::forward()) * 18.0f;
    }
    const Vec3 forward = rot * Vec3::forward();
    // Where the camera is heading: its follow's goal (the player plus the offset it keeps), not the
    // lagging place it has reached; the screen's own follow below settles on it promptly.
    Vec3 goalEye = eye;
    float groundY = 0;
    // A rig that is off or has practically no offset says nothing about where the camera is
    // heading, so the camera's present place is kept as the goal.
    if (rig && rig->enabled() && player && rig->offSet.length() > 0.01f) {
        goalEye = player->position() + rig->offSet;
        groundY = player->position().y;
    } else if (player) {
        groundY = player->position().y;
    }
    // The win: the park the player made behind the win panel, seen from the middle of its zones
    // (the ride has left the character outside); with no zones, the rider framed low on the
    // screen, below the panel.
    bool winning = false;
    for (BuyLevel* b : scene.findAll<BuyLevel>())
        if (SceneObject* w = b->winCanvas.get(); w && w->activeInHierarchy()) winning = true;
    bool parkBehind = false;
    if (winning && player) {
        Vec3 sum{};
        int zones = 0;
        // The zone that ends the level is left out of the average, so it does not pull the middle
        // towards itself.
        for (const SceneObject* o : scene.objects())
            if (o->get<Purchase>() && !o->get<BuyLevel>()) {
                sum = sum + o->position();
                ++zones;
            }
        if (zones > 0) {
            const Vec3 middle = sum * (1.0f / static_cast<float>(zones));
            // Swaps the player's place for the middle of the zones and keeps the camera's offset
            // from the player; the height stays the player's.
            goalEye = Vec3{middle.x, player->position().y, middle.z} + (goalEye - player->position());
            parkBehind = true;
        }
    }
    const float down = -forward.y;
    // The length of the line of sight down to the ground: from 20 above it at 45 degrees, 20 /
    // 0.707, about 28.3. A view that is nearly level or looks up would give a huge or negative
    // length, so 16 is used instead.
    const float reach = down > 0.05f ? std::max(1.0f, (goalEye.y - groundY) / down) : 16.0f;
    Vec3 focus = goalEye + forward * reach;
    if (winning && !parkBehind) {
        // The camera's up, laid flat, is the way that runs up the screen. Looking at a point
        // further that way lets the rider sink towards the bottom, clear of the panel.
        Vec3 ahead = rot * Vec3::up();
        ahead.y = 0;
        if (ahead.length() > 1e-3f) focus = focus + ahead * (0.3f * reach / ahead.length());
    }
    if (follow) {
        // The first frame starts on the goal itself, without a sweep across the park from a zero
        // position.
        if (!follow->started) {
            follow->started = true;
            follow->at = focus;
            follow->velocity = {};
        }
        // `at` and `velocity` carry the motion over to the next frame, so `follow` must be the
        // same object from frame to frame. The time step is capped at 0.1 seconds, so a long stall
        // does not turn into one big step.
        view::followStep(follow->at, follow->velocity, focus, 9.0f, static_cast<float>(std::min(dt, 0.1)));
        focus = follow->at;
    }
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    Screen screen;
    screen.width = width;
    screen.height = height;
    const float shorter = static_cast<float>(std::max(1, std::min(width, height)));
    // The last argument is 1 on ordinary screens, as unit() is then the shorter side over
    // kReference; it exceeds 1 where kLeastUnit holds the unit up and the HUD takes a larger share
    // of the screen.
    const view::Framing f = view::frameFor(aspect, reach, 11.5f, 7.0f, screen.unit() * kReference / shorter);
    // Back along the line of sight by the framing's distance, then along the camera's up by `lift`
    // times half the height seen at that distance, which sets how far from the screen's middle the
    // focus lies.
    v.eye = focus - forward * f.distance + (rot * Vec3::up()) * (f.lift * f.distance * std::tan(glm::radians(f.fovY) * 0.5f));
    v.rotation = rot;
    v.fovY = f.fovY;
    v.viewProj = view::projection(f.fovY, aspect) * view::viewMatrix(v.eye, rot);
    return v;
}

}  // namespace ui
}  // namespace fp
