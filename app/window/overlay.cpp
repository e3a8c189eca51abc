/*
 * Turns the laid-out HUD and world labels, plus what has changed in the scene since the last
 * frame, into two sprite lists: flat quads in the world and quads in screen pixels with y up. A
 * build empties both lists, lets feedback compare the scene with what it remembers, lays the scene
 * out with the fill amounts feedback found, and then appends sprites back to front, so the order
 * of the code decides what covers what. Paid zones, flying coins and notes, and pops live across
 * frames and are timed by the scene's clock. Notes handed to haul wait for the next build, which
 * uses them up.
 */
#include "app/window/overlay.h"

#include <algorithm>
#include <cmath>

#include "app/window/view/camera_math.h"
#include "app/window/text.h"
#include "core/SceneKeys.h"
#include "guidance/Pointer.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "player/PlayerInventory.h"
#include "purchases/Purchase.h"

namespace fp {

namespace {

using namespace sprite;

const glm::vec4 kInk{0.04f, 0.06f, 0.12f, 0.92f};  // outlines and shadows
const glm::vec4 kGold{1.0f, 0.78f, 0.24f, 1};
const glm::vec4 kGoldEdge{0.62f, 0.4f, 0.05f, 1};

glm::vec4 rgba(ui::Tint t) { return {t.r, t.g, t.b, t.a}; }

// The half sizes become the quad's two half axes, so the sprite spans twice `half` and is never
// turned. The first of `params` picks the shape; the meaning of the rest depends on it.
Sprite flat(glm::vec2 centre, glm::vec2 half, glm::vec4 color, glm::vec4 params) {
    return {glm::vec3(centre, 0), {half.x, 0, 0}, {0, half.y, 0}, color, {0, 0, 1, 1}, params};
}

// The corner radius is held to the shorter half side, so a thin box ends in half circles: 200 by
// 20 with radius 18 gets 10. The half sizes travel in the parameters too.
Sprite rounded(const ui::Rect& r, glm::vec4 color, float radius) {
    const glm::vec2 half{r.width() * 0.5f, r.height() * 0.5f};
    Sprite s = flat(r.centre(), half, color, {kRounded, std::min(radius, std::min(half.x, half.y)), half.x, half.y});
    s.uv = {0, 0, 0, 0};  // filled, not a frame
    return s;
}

// Painted from the back: a dark disc 12% larger that shows as the rim, the gold face, its darker
// edge, and a highlight up and to the left. `alpha` scales each layer's own opacity, so the parts
// fade together.
void coin(std::vector<Sprite>& out, glm::vec2 centre, float radius, float alpha = 1) {
    auto faded = [alpha](glm::vec4 c) { return glm::vec4(c.r, c.g, c.b, c.a * alpha); };
    out.push_back(flat(centre, {radius * 1.12f, radius * 1.12f}, faded(kInk), {kDisc, 1, 0, 0}));
    out.push_back(flat(centre, {radius, radius}, faded(kGold), {kDisc, 1, 0, 0}));
    out.push_back(flat(centre, {radius, radius}, faded(kGoldEdge), {kRing, 1, 0.2f, 0}));
    out.push_back(flat(centre + glm::vec2(-0.2f, 0.25f) * radius, {radius * 0.28f, radius * 0.28f},
                       faded({1, 0.96f, 0.75f, 0.9f}), {kDisc, 1, 0, 0}));
}

// A triangle pointing along `dir`, with a dark rim.
void arrowHead(std::vector<Sprite>& out, glm::vec2 centre, glm::vec2 dir, float size, glm::vec4 color) {
    // `dir` is expected to have length one, as its length scales the arrow. The tip lies at the
    // end of `ay`, and `ax` is `dir` turned a quarter to the right: for (0, 1) and size 100 they
    // are (0, 50) and (42, 0).
    const glm::vec2 ay = dir * (size * 0.5f), ax = glm::vec2(dir.y, -dir.x) * (size * 0.42f);
    const float rim = 1.22f;
    out.push_back({glm::vec3(centre, 0), glm::vec3(ax * rim, 0), glm::vec3(ay * rim, 0), kInk, {0, 0, 1, 1}, {kTriangle, 1, 0, 0}});
    out.push_back({glm::vec3(centre, 0), glm::vec3(ax, 0), glm::vec3(ay, 0), color, {0, 0, 1, 1}, {kTriangle, 1, 0, 0}});
}

// A bar from `a` to `b`, `width` across.
Sprite bar(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
    // The floor on the length keeps the division finite when both ends coincide. From (0, 0) to
    // (30, 40) with width 10, the length is 50, `ax` is (15, 20) and `ay` is (-4, 3), which is
    // half the width long.
    const glm::vec2 d = b - a;
    const float len = std::max(glm::length(d), 1e-3f);
    const glm::vec2 ax = d * 0.5f, ay = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
    return {glm::vec3((a + b) * 0.5f, 0), glm::vec3(ax, 0), glm::vec3(ay, 0), color, {0, 0, 1, 1}, {kRect, 1, 0, 0}};
}

// What a zone sells, in a square `r` to each side of `c`: a slide (a tower and its chute into a
// pool), a pump's ring in its kind's colour, a worker in the kind's shirt, an ice cream, an
// upgrade's arrow, the door's arch with its lock. Each on a dark disc so it reads on any ground.
void sells(std::vector<Sprite>& out, ui::Item::Icon icon, glm::vec2 c, float r, glm::vec4 colour, float alpha) {
    auto a = [alpha](glm::vec4 v) { return glm::vec4(v.r, v.g, v.b, v.a * alpha); };
    const glm::vec4 white{1, 1, 1, 1};
    out.push_back(flat(c, {r * 1.08f, r * 1.08f}, a(kInk), {kDisc, 1, 0, 0}));
    out.push_back(flat(c, {r, r}, a({0.16f, 0.3f, 0.5f, 1}), {kDisc, 1, 0, 0}));
    using I = ui::Item::Icon;
    // Offsets and sizes are fractions of `r` from the centre, so an icon keeps its proportions at
    // any size. Later parts cover earlier ones, as the slide's chute does its tower. With None,
    // the two discs above are all that is drawn.
    switch (icon) {
        case I::Slide:
            out.push_back(bar(c + glm::vec2(-0.45f, -0.55f) * r, c + glm::vec2(-0.45f, 0.6f) * r, 0.16f * r, a(white)));
            out.push_back(bar(c + glm::vec2(-0.45f, 0.5f) * r, c + glm::vec2(0.5f, -0.45f) * r, 0.3f * r, a(colour)));
            out.push_back(
                flat(c + glm::vec2(0.35f, -0.55f) * r, {0.35f * r, 0.14f * r}, a({0.55f, 0.85f, 1, 1}), {kDisc, 1, 0, 0}));
            break;
        case I::Pump:
            out.push_back(flat(c, {0.62f * r, 0.62f * r}, a(colour), {kRing, 1, 0.42f, 0}));
            out.push_back(flat(c + glm::vec2(-0.25f, 0.25f) * r, {0.11f * r, 0.11f * r}, a({1, 1, 1, 0.85f}), {kDisc, 1, 0, 0}));
            break;
        case I::Worker:
            out.push_back(flat(c + glm::vec2(0, 0.32f) * r, {0.26f * r, 0.26f * r}, a({1.0f, 0.82f, 0.66f, 1}), {kDisc, 1, 0, 0}));
            out.push_back(rounded({c.x - 0.38f * r, c.y - 0.65f * r, c.x + 0.38f * r, c.y + 0.02f * r}, a(colour), 0.2f * r));
            break;
        // The negative y axis turns the triangle over, so the cone's point is at the bottom. The
        // scoop comes after it and hides its wide edge.
        case I::IceCream: {
            Sprite cone{glm::vec3(c + glm::vec2(0, -0.25f) * r, 0),
                        {0.3f * r, 0, 0},
                        {0, -0.42f * r, 0},
                        a({0.93f, 0.7f, 0.4f, 1}),
                        {0, 0, 1, 1},
                        {kTriangle, 1, 0, 0}};
            out.push_back(cone);
            out.push_back(flat(c + glm::vec2(0, 0.25f) * r, {0.34f * r, 0.34f * r}, a(colour), {kDisc, 1, 0, 0}));
            break;
        }
        case I::Upgrade:
            out.push_back(bar(c + glm::vec2(0, -0.6f) * r, c + glm::vec2(0, 0.1f) * r, 0.3f * r, a(colour)));
            out.push_back({glm::vec3(c + glm::vec2(0, 0.25f) * r, 0),
                           {0.42f * r, 0, 0},
                           {0, 0.36f * r, 0},
                           a(colour),
                           {0, 0, 1, 1},
                           {kTriangle, 1, 0, 0}});
            break;
        case I::Door:
            out.push_back(bar(c + glm::vec2(-0.45f, -0.6f) * r, c + glm::vec2(-0.45f, 0.5f) * r, 0.2f * r, a(colour)));
            out.push_back(bar(c + glm::vec2(0.45f, -0.6f) * r, c + glm::vec2(0.45f, 0.5f) * r, 0.2f * r, a(colour)));
            out.push_back(bar(c + glm::vec2(-0.6f, 0.5f) * r, c + glm::vec2(0.6f, 0.5f) * r, 0.24f * r, a(colour)));
            out.push_back(flat(c + glm::vec2(0, -0.1f) * r, {0.2f * r, 0.2f * r}, a(kGold), {kDisc, 1, 0, 0}));
            break;
        case I::None: break;
    }
}

// Starts fast and slows towards the end: halfway through the time, 0.75 of the way is done. It
// expects 0 to 1, beyond which it would turn back, so callers skip flights outside that range
// first.
float ease(float t) { return 1 - (1 - t) * (1 - t); }

// A banknote turned by `turn` radians: a dark rim, the green paper, a pale oval in the middle.
void note(std::vector<Sprite>& out, glm::vec2 centre, float half, float turn, float alpha = 1) {
    // Two perpendicular unit vectors carry the turn, and every layer is built on them, so the
    // whole note rotates as one. `grow` adds a fixed length to both half sides, which gives a rim
    // of even width where scaling would make it thicker along the long side. A half of 22 gives
    // paper of 22 by 11.44 and an oval of about 7.1 by 5.7.
    const glm::vec2 along{std::cos(turn), std::sin(turn)}, across{-along.y, along.x};
    auto sprite = [&](float grow, glm::vec4 c, glm::vec2 size, glm::vec4 params) {
        c.a *= alpha;
        return Sprite{glm::vec3(centre, 0),
                      glm::vec3(along * (size.x + grow), 0),
                      glm::vec3(across * (size.y + grow), 0),
                      c,
                      {0, 0, 1, 1},
                      params};
    };
    const glm::vec2 paper{half, half * 0.52f};
    out.push_back(sprite(0.12f * half, kInk, paper, {kRect, 1, 0, 0}));
    out.push_back(sprite(0, {0.36f, 0.74f, 0.4f, 1}, paper, {kRect, 1, 0, 0}));
    out.push_back(sprite(0, {0.2f, 0.52f, 0.26f, 1}, paper * glm::vec2(0.82f, 0.7f), {kRect, 1, 0, 0}));
    out.push_back(sprite(0, {0.78f, 0.93f, 0.74f, 1}, {paper.y * 0.62f, paper.y * 0.5f}, {kDisc, 1, 0, 0}));
}

// Depth first: a child's own image comes before those of its descendants, and before its later
// siblings. An inactive child hides its whole subtree. The object passed in is not looked at
// itself, and null means that nothing was found.
Image* cooldownImage(const SceneObject& o) {
    for (SceneObject* c : o.children()) {
        if (!c->activeSelf()) continue;
        if (Image* i = c->get<Image>()) return i;
        if (Image* i = cooldownImage(*c)) return i;
    }
    return nullptr;
}

}  // namespace

// Draws the block centred on `centre`. Its widths and height were measured at scale 1, so they are
// multiplied here along with the letter size. Without a ready font nothing is added.
void ScreenUi::text(const ui::TextBlock& t, glm::vec2 centre, ui::Tint color, float scale) {
    if (!font_ || !font_->ready() || t.empty()) return;
    const float em = t.em * scale;
    const float px = em / static_cast<float>(FontAtlas::kPixelSize);
    const float lineH = font_->lineHeight() * px;
    const float height = t.height * scale;
    const glm::vec4 c = rgba(color);
    const glm::vec4 ink{kInk.r, kInk.g, kInk.b, kInk.a * c.a};
    const size_t first = screen_.size();
    // Letters are kept apart until the ink of all of them is in the list; otherwise the rim and
    // shadow of one letter would darken the face of the letter before it.
    std::vector<Sprite> letters;
    // Each line is centred by its own width. The baseline hangs from the block's top, then moves
    // up by half of what the ascender exceeds 0.86 em: with an em of 100 and an ascender of 106
    // pixels, that is 10 pixels, which evens out the empty space above the letters.
    for (size_t li = 0; li < t.lines.size(); ++li) {
        float penX = centre.x - t.widths[li] * scale * 0.5f;
        // The first line's letters hang from the block's top by the font's ascender.
        const float baseline = centre.y + height * 0.5f - font_->ascender() * px - lineH * static_cast<float>(li) +
                               (font_->ascender() * px - em * 0.86f) * 0.5f;
        for (char32_t ch : t.lines[li]) {
            const FontAtlas::Glyph& g = font_->glyph(ch);
            if (g.width > 0) {
                Sprite s;
                s.centre = {penX + (g.left + g.width * 0.5f) * px, baseline + (g.top - g.height * 0.5f) * px, 0};
                s.ax = {g.width * 0.5f * px, 0, 0};
                s.ay = {0, g.height * 0.5f * px, 0};
                s.uv = {g.u0, g.v0, g.u1, g.v1};
                s.params = {kText, 0, 0, 0};
                s.color = c;
                letters.push_back(s);
            }
            // Also moves the pen for glyphs with no picture, such as a space, which add no sprite
            // but still take their width.
            penX += g.advance * px;
        }
    }
    // The ink under all the letters (the atlas's outline and a drop shadow below and to the
    // right, each letter's in one quad grown to hold them), then the letters.
    const glm::vec2 shadow{0.04f * em, -0.09f * em};
    const float rim = FontAtlas::kOutline * px + px;  // (and a pixel of the atlas for its soft edge)
    const glm::vec2 grow = sprite::inkGrowth(rim, shadow);
    // `px` is the number of screen pixels per atlas pixel, so at 0.5 one screen pixel covers two
    // atlas pixels. Dividing by the atlas size then gives the 0 to 1 units of `uv`.
    const float toAtlas = 1.0f / (px * static_cast<float>(FontAtlas::kAtlasSize));  // screen pixels to atlas units
    for (const Sprite& l : letters) {
        Sprite o = l;
        // The quad and its atlas area grow by the same distance, so the letter inside stays where
        // it was and at the same scale, with room round it for the outline and shadow.
        o.ax.x += grow.x;
        o.ay.y += grow.y;
        // (The atlas's v runs down the screen.)
        o.uv += glm::vec4(-grow.x, -grow.y, grow.x, grow.y) * toAtlas;
        o.params = {kLetterInk, 0, shadow.x * toAtlas, -shadow.y * toAtlas};
        o.color = ink;
        screen_.push_back(o);
    }
    (void)first;
    screen_.insert(screen_.end(), letters.begin(), letters.end());
}

// Called once per frame. The order matters: the clock is read first, feedback then fills `fills_`,
// `coins_` and `pops_`, the layout reads the fills, and the drawing below uses the rest.
void ScreenUi::build(Scene& scene, const ui::View& view, const ui::Screen& screen, const Stick& stick, FontAtlas* font) {
    font_ = font;
    ground_.clear();
    screen_.clear();
    buttons_.clear();
    if (scene_ != &scene) {
        // A new level: nothing carries over.
        scene_ = &scene;
        // The zones are keyed by pointers to the old scene's objects, so they must not be compared
        // with the new ones. A coin count of -1 makes the first amount read a starting point and
        // not an income.
        zones_.clear();
        coins_.clear();
        pops_.clear();
        lastCoin_ = -1;
        winSince_ = -1;
        lastTime_ = -1;
    }
    time_ = scene.time();
    ui::Metrics metrics;
    if (font && font->ready()) {
        // Advance, line height and ascender are given per em, from the same font values that
        // text() draws with, so the widths the layout measures match the letters on the screen.
        // The fixed metrics still give a layout while the font is not ready.
        metrics.advance = [font](char32_t c) { return font->glyph(c).advance / static_cast<float>(FontAtlas::kPixelSize); };
        metrics.lineHeight = font->lineHeight() / static_cast<float>(FontAtlas::kPixelSize);
        metrics.ascender = font->ascender() / static_cast<float>(FontAtlas::kPixelSize);
    } else {
        metrics = ui::Metrics::fixed();
    }
    // Has to come before the layout, which takes `fills_` from it, and before the coins and pops
    // are drawn, so that new ones can appear in this same frame.
    feedback(scene, view, screen);
    layout_ = ui::layoutScene(scene, view, screen, metrics, &fills_);
    const float u = screen.unit();

    // Labels over the world.
    for (const ui::Item& i : layout_.world) {
        const glm::vec2 c = i.rect.centre();
        switch (i.kind) {
            case ui::Item::Kind::Image: {
                const glm::vec2 half{i.rect.width() * 0.5f, i.rect.height() * 0.5f};
                if (i.radial) {
                    screen_.push_back(flat(c, half * 1.08f, {kInk.r, kInk.g, kInk.b, 0.45f}, {kDisc, 1, 0, 0}));
                    screen_.push_back(flat(c, half, rgba(i.color), {kRadial, i.fill, 0, 0}));
                } else {
                    // A fill just under one counts as full, so a rounding error does not switch a
                    // complete bar to the partly filled shape.
                    screen_.push_back(flat(c, half, rgba(i.color), {i.fill < 0.999f ? kFillLeft : kRect, i.fill, 0, 0}));
                }
                break;
            }
            case ui::Item::Kind::Coin: coin(screen_, c, i.rect.height() * 0.5f); break;
            case ui::Item::Kind::Bubble: {
                // A speech bubble: a light panel with a dark rim and a tail down to its slide.
                const float r = i.rect.height() * 0.18f;
                const float tail = std::min(i.rect.width(), i.rect.height()) * 0.22f;
                const glm::vec2 tip{c.x, i.rect.y0 - tail * 0.8f};
                // The dark tail and dark panel go in first, then the light tail, which breaks the
                // rim where it joins, then the light panel over the tail's base. For a bubble 100
                // pixels each way the dark tail ends about 24 pixels below it and the light one
                // about 19, leaving a rim at the tip.
                screen_.push_back({glm::vec3(tip.x, tip.y + tail * 0.45f, 0),
                                   {tail * 0.75f, 0, 0},
                                   {0, -tail * 0.75f, 0},
                                   kInk,
                                   {0, 0, 1, 1},
                                   {kTriangle, 1, 0, 0}});
                screen_.push_back(rounded(i.rect.grown(2.0f * u), {kInk.r, kInk.g, kInk.b, 0.8f}, r + 2 * u));
                screen_.push_back({glm::vec3(tip.x, tip.y + tail * 0.55f, 0),
                                   {tail * 0.6f, 0, 0},
                                   {0, -tail * 0.6f, 0},
                                   rgba(i.color),
                                   {0, 0, 1, 1},
                                   {kTriangle, 1, 0, 0}});
                screen_.push_back(rounded(i.rect, rgba(i.color), r));
                break;
            }
            case ui::Item::Kind::RingIcon: {
                const float r = i.rect.height() * 0.5f;
                screen_.push_back(flat(c, {r * 1.12f, r * 1.12f}, kInk, {kRing, 1, 0.55f, 0}));
                screen_.push_back(flat(c, {r, r}, rgba(i.color), {kRing, 1, 0.45f, 0}));
                screen_.push_back(
                    flat(c + glm::vec2(-0.35f, 0.35f) * r, {r * 0.16f, r * 0.16f}, {1, 1, 1, 0.8f}, {kDisc, 1, 0, 0}));
                break;
            }
            default: {
                glm::vec2 at = c;
                if (i.sprite == "price") {
                    // The coin on the left, the number after it, then what the zone sells.
                    const float em = i.text.em;
                    coin(screen_, {i.rect.x0 + 0.42f * em, c.y}, 0.42f * em, i.color.a);
                    float end = i.rect.x1;
                    if (i.icon != ui::Item::Icon::None) {
                        end -= 1.25f * em;
                        sells(screen_, i.icon, {i.rect.x1 - 0.55f * em, c.y}, 0.55f * em, rgba(i.iconColour), i.color.a);
                    }
                    at.x = end - i.text.width * 0.5f;
                }
                text(i.text, at, i.color);
            }
        }
    }

    // The HUD.
    const double pulse = time_ - counterPulse_;
    const float counterScale =
        pulse >= 0 && pulse < 0.25 ? 1.0f + 0.28f * std::sin(static_cast<float>(pulse / 0.25 * 3.14159)) : 1.0f;
    // The group of the first coin in the HUD is taken as the money counter. Its coin and its
    // number share the pulse through that group.
    int counterGroup = -1;
    for (const ui::Item& i : layout_.hud)
        if (i.kind == ui::Item::Kind::Coin) {
            counterGroup = i.group;
            break;
        }
    for (const ui::Item& i : layout_.hud) {
        const glm::vec2 c = i.rect.centre();
        const float scale = i.group == counterGroup ? counterScale : 1.0f;
        // The group index is checked first because an item may have none, shown by a negative
        // number, which must not be used to index the groups.
        const bool win = i.group >= 0 && layout_.groups[static_cast<size_t>(i.group)].isWin;
        switch (i.kind) {
            case ui::Item::Kind::Panel: {
                const float radius = 18 * u;
                if (win) {
                    // A glowing gold frame round a deep blue panel, gently breathing.
                    const float breathe = 1.0f + 0.012f * std::sin(static_cast<float>(time_ * 3.0));
                    ui::Rect r = i.rect;
                    const glm::vec2 h{r.width() * 0.5f * breathe, r.height() * 0.5f * breathe};
                    r = {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
                    // The three boxes go from the largest to the smallest, and the radius grows
                    // with the box so the borders keep an even width round the corners.
                    screen_.push_back(rounded(r.grown(10 * u), {1.0f, 0.85f, 0.3f, 0.35f}, radius + 10 * u));
                    screen_.push_back(rounded(r.grown(4 * u), kGold, radius + 4 * u));
                    screen_.push_back(rounded(r, rgba(i.color), radius));
                } else {
                    screen_.push_back(rounded(i.rect.grown(2.5f * u), {kInk.r, kInk.g, kInk.b, 0.55f}, radius + 2.5f * u));
                    screen_.push_back(rounded(i.rect, rgba(i.color), radius));
                }
                break;
            }
            case ui::Item::Kind::Button:
                screen_.push_back(rounded(i.rect.grown(2 * u), {1, 1, 1, 0.55f}, 14 * u));
                screen_.push_back(rounded(i.rect, rgba(i.color), 12 * u));
                // Notes the button's area as laid out this frame, without the light border. The
                // list is emptied at each build, so it holds what is on the screen now.
                buttons_.push_back({i.rect.x0, i.rect.y0, i.rect.x1, i.rect.y1, i.button});
                break;
            case ui::Item::Kind::Coin: coin(screen_, c, i.rect.height() * 0.5f * scale); break;
            case ui::Item::Kind::Image: {
                const glm::vec2 half{i.rect.width() * 0.5f, i.rect.height() * 0.5f};
                screen_.push_back(flat(c, half, rgba(i.color),
                                       {i.radial          ? kRadial
                                        : i.fill < 0.999f ? kFillLeft
                                                          : kRect,
                                        i.fill, 0, 0}));
                break;
            }
            default: {
                glm::vec2 at = c;
                // Text is drawn about its centre, so the centre has to move for the left edge to
                // stay. With a left edge at 100, a centre at 140 and scale 1.25, the centre goes
                // to 150: the width grows from 80 to 100 and still starts at 100.
                if (scale != 1.0f) at.x = i.rect.x0 + (c.x - i.rect.x0) * scale;  // grows from its left, beside the coin
                text(i.text, at, i.color, scale);
            }
        }
        if (win && i.kind == ui::Item::Kind::Panel) {
            // Confetti over the panel's top.
            if (winSince_ < 0) winSince_ = time_;
            const float t = static_cast<float>(time_ - winSince_);
            static const glm::vec4 kColours[5] = {
                {1, 0.31f, 0.43f, 1}, {0.23f, 0.55f, 1, 1}, {0.25f, 0.76f, 0.35f, 1}, {1, 0.82f, 0.23f, 1}, {0.8f, 0.42f, 0.98f, 1}};
            const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
            for (int k = 0; k < 48; ++k) {
                // No piece is stored: its place, speed and phase are worked out from its number,
                // with the fraction of a large sine product as a repeatable random value from 0 to
                // 1. A piece therefore keeps its path from frame to frame.
                const float seed = static_cast<float>(k) * 12.9898f;
                const float fx = std::fmod(std::fabs(std::sin(seed) * 43758.5f), 1.0f);
                const float speed = (90 + 70 * std::fmod(std::fabs(std::sin(seed * 1.7f) * 9173.3f), 1.0f)) * u;
                const float fy = std::fmod(std::fabs(std::sin(seed * 3.1f) * 24634.6f), 1.0f);
                // Each piece falls 1.3 screen heights and starts over, `fy` spreading the pieces
                // along that path. With a height of 1000 and a unit of 1 it runs from 1020 down to
                // -280, so the jump back to the top happens out of sight.
                const float y = H + 20 * u - std::fmod(t * speed + fy * H * 1.3f, H * 1.3f);
                const float x = fx * W + 18 * u * std::sin(t * 2.0f + seed);
                const float turn = t * 3.0f + seed;
                const glm::vec2 ax = glm::vec2(std::cos(turn), std::sin(turn)) * (7 * u);
                // The short side shrinks to nothing and widens again with the cosine, which makes
                // the flat piece seem to tumble.
                const glm::vec2 ay = glm::vec2(-std::sin(turn), std::cos(turn)) * (4 * u * std::fabs(std::cos(t * 4 + seed)));
                screen_.push_back({{x, y, 0}, glm::vec3(ax, 0), glm::vec3(ay, 0), kColours[k % 5], {0, 0, 1, 1}, {kRect, 1, 0, 0}});
            }
        }
    }
    bool winShown = false;
    for (const ui::Group& g : layout_.groups) winShown = winShown || g.isWin;
    // Forgets the start once no win panel is laid out, so the next one begins its confetti from
    // zero.
    if (!winShown) winSince_ = -1;

    // Coins and notes on their way to the counter.
    glm::vec2 counter{-1, -1};
    for (const ui::Item& i : layout_.hud)
        if (i.kind == ui::Item::Kind::Coin) {
            counter = i.rect.centre();
            break;
        }
    if (counter.x >= 0) {
        const float flight = 0.55f;
        for (const Flight& f : coins_) {
            // A negative value is a coin whose staggered start is still to come: it is not drawn
            // but stays in the list.
            const float t = static_cast<float>(time_ - f.start) / flight;
            if (t < 0 || t > 1) continue;
            const float e = ease(t);
            // The path is bent towards the counter's place in this frame, so coins still arrive if
            // the layout moves. The sine lifts them by up to 60 units halfway and is zero at both
            // ends.
            glm::vec2 p = f.from + (counter - f.from) * e;
            p.y += std::sin(t * 3.14159f) * 60 * u;
            coin(screen_, p, (13 - 4 * t) * u);
        }
        const size_t before = coins_.size();
        std::erase_if(coins_, [&](const Flight& f) { return time_ - f.start > flight; });
        // A shorter list means that at least one coin landed; several in one frame make a single
        // pulse.
        if (coins_.size() < before) counterPulse_ = time_;

        // A haul: the notes rise from the register's pile, then sweep up to the counter turning
        // over, one after another, each landing as a pulse of the counter.
        const float noteFlight = 0.9f;
        // Starts are 0.045 s apart, so the fortieth note sets off 1.755 s after the first. The
        // growing turn keeps neighbouring notes from lying at the same angle.
        for (size_t k = 0; k < haul_.size(); ++k)
            notes_.push_back({haul_[k], time_ + 0.045 * static_cast<double>(k), 0.37f * static_cast<float>(k)});
        for (const Note& n : notes_) {
            const float t = static_cast<float>(time_ - n.start) / noteFlight;
            if (t < 0 || t > 1) continue;
            // A note remembers a point in the world and is projected anew each frame, so its start
            // follows the camera. When that point is behind the camera or almost level with it,
            // the division by `w` would be useless, and a fixed place on the screen stands in.
            const glm::vec4 clip = view::clipOf(view.viewProj, n.from);
            glm::vec2 from{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.4f};
            if (clip.w > 0.1f)
                from = {(clip.x / clip.w + 1) * 0.5f * static_cast<float>(screen.width),
                        (clip.y / clip.w + 1) * 0.5f * static_cast<float>(screen.height)};
            const float e = ease(t);
            // Squaring the eased value makes the note linger before it sweeps off: at a fifth of
            // the time it has gone 13% of the way, at half the time 56%. It then shrinks from 22
            // to 13 units and fades over the last 15% of the flight.
            glm::vec2 p = from + (counter - from) * (e * e);
            p.y += std::sin(t * 3.14159f) * 90 * u;
            note(screen_, p, (22 - 9 * t) * u, n.turn + t * 5.0f, t > 0.85f ? (1 - t) / 0.15f : 1.0f);
        }
        const size_t notesBefore = notes_.size();
        std::erase_if(notes_, [&](const Note& n) { return time_ - n.start > noteFlight; });
        if (notes_.size() < notesBefore) counterPulse_ = time_;
    } else {
        // With no counter there is nowhere to fly to, so what is under way is dropped and does not
        // play late when the counter comes back.
        coins_.clear();
        notes_.clear();
    }
    // Emptied whether or not the notes could fly. It must come after feedback, which reads it to
    // see that this frame's income is already shown as notes.
    haul_.clear();

    // Pops where a purchase was made: a ring of sparkles bursting out.
    for (const Pop& p : pops_) {
        const float t = static_cast<float>(time_ - p.start) / 0.7f;
        if (t < 0 || t > 1) continue;
        const glm::vec4 clip = view::clipOf(view.viewProj, p.at);
        if (clip.w <= 0.1f) continue;
        const glm::vec2 c{(clip.x / clip.w + 1) * 0.5f * static_cast<float>(screen.width),
                          (clip.y / clip.w + 1) * 0.5f * static_cast<float>(screen.height)};
        // The ring opens from 30 to 120 units, quickly at first, while its twelve sparks, 30
        // degrees apart, turn by one radian, shrink and fade out.
        const float r = (30 + 90 * ease(t)) * u;
        for (int k = 0; k < 12; ++k) {
            const float a = static_cast<float>(k) * 0.5236f + t;
            const glm::vec2 d{std::cos(a), std::sin(a)};
            const float size = (10 - 7 * t) * u;
            const glm::vec4 col = k % 2 ? glm::vec4(1, 0.95f, 0.55f, 1 - t) : glm::vec4(1, 1, 1, 1 - t);
            screen_.push_back({glm::vec3(c + d * r, 0), {size, 0, 0}, {0, size, 0}, col, {0, 0, 1, 1}, {kDisc, 1, 0, 0}});
        }
        screen_.push_back(flat(c, glm::vec2(r * 0.9f), {1, 1, 0.8f, 0.5f * (1 - t)}, {kRing, 1, 0.12f, 0}));
    }
    // The limit is the same 0.7 s that the drawing divides by, so a pop is removed once it has
    // faded completely.
    std::erase_if(pops_, [&](const Pop& p) { return time_ - p.start > 0.7; });

    // The arrow's marks, over everything but the joystick.
    for (const ui::Item& i : layout_.guide) {
        const float bob = static_cast<float>(std::sin(time_ * 5.0));
        if (i.kind == ui::Item::Kind::TargetArrow) {
            const float size = i.rect.width();
            arrowHead(screen_, {i.rect.centre().x, i.rect.centre().y + bob * 6 * u}, i.direction, size, rgba(i.color));
        } else {
            // This mark sways along the direction it points in and swells by up to 8%, while the
            // target arrow above bobs straight up and down.
            const float size = i.rect.width() * (1.0f + 0.08f * bob);
            const glm::vec2 c = i.rect.centre() + i.direction * (bob * 5 * u);
            screen_.push_back(flat(c, glm::vec2(size * 0.62f), {1, 1, 1, 0.85f}, {kDisc, 1, 0, 0}));
            screen_.push_back(flat(c, glm::vec2(size * 0.62f), kInk, {kRing, 1, 0.1f, 0}));
            arrowHead(screen_, c + i.direction * (size * 0.05f), i.direction, size * 0.7f, rgba(i.color));
        }
    }

    // The floating joystick.
    if (stick.held) {
        const float R = stick.radius;
        const glm::vec2 o{stick.origin.x, stick.origin.y}, k{stick.knob.x, stick.knob.y};
        // Added last so that the joystick covers everything else. The knob's disc is 0.45 of the
        // stick's radius.
        screen_.push_back(flat(o, {R, R}, {0.1f, 0.1f, 0.15f, 0.28f}, {kDisc, 1, 0, 0}));
        screen_.push_back(flat(o, {R, R}, {1, 1, 1, 0.7f}, {kRing, 1, 0.06f, 0}));
        screen_.push_back(flat(k, {R * 0.45f, R * 0.45f}, {1, 1, 1, 0.85f}, {kDisc, 1, 0, 0}));
    }
    lastTime_ = time_;
}

// Takes places in the world. Calls made between two builds add up, and the next build starts all
// their notes together in one staggered row.
void ScreenUi::haul(const std::vector<Vec3>& notesAt) { haul_.insert(haul_.end(), notesAt.begin(), notesAt.end()); }

// Compares the scene with what the last frame left behind, and leaves its results in `ground_`,
// `fills_`, `coins_` and `pops_` for build to use. It relies on `time_` being set already.
void ScreenUi::feedback(Scene& scene, const ui::View& view, const ui::Screen& screen) {
    SceneObject* player = scene.findByName("Player");
    if (!player) player = scene.findByTag(Tag::Player);
    // Without a player the feet are put absurdly far away, so the nearness test for vanished zones
    // fails without a separate check.
    const Vec3 feet = player ? player->position() : Vec3{1e9f, 0, 0};
    const float glow = 0.5f + 0.5f * static_cast<float>(std::sin(time_ * 6.0));

    // The zone the character stands in lights up.
    for (Volume* v : scene.findAll<Volume>()) {
        if (!v->enabled() || !v->isTrigger || v->shape != Volume::Shape::Box || !player) continue;
        const SceneObject& o = v->object();
        const std::string& tag = o.tag;
        if (tag != Tag::Purchase && tag != Tag::InputArea && tag != Tag::OutputArea && tag != Tag::InputFloatRing &&
            tag != Tag::BoxArea && tag != Tag::Trash)
            continue;
        // Tested in the zone's own frame, so a turned pad works as well as a straight one. Height
        // is ignored: being over the pad is enough.
        const Vec3 local = o.toLocal(feet) - v->center;
        if (std::fabs(local.x) > v->size.x * 0.5f || std::fabs(local.z) > v->size.z * 0.5f) continue;
        const Vec3 s = o.lossyScale();
        const Vec3 base = o.position() + o.rotation() * Vec3{v->center.x * s.x, 0, v->center.z * s.z} + Vec3{0, 0.09f, 0};
        const glm::vec3 ax = view::toGlm(o.right() * (v->size.x * 0.5f * s.x * 1.04f));
        const glm::vec3 ay = view::toGlm(o.forward() * (v->size.z * 0.5f * s.z * 1.04f));
        // The lengths of the half axes go along as parameters so that the corner radius can be
        // given in world units and stays round on a long pad.
        const float hx = glm::length(ax), hy = glm::length(ay);
        ground_.push_back(
            {view::toGlm(base), ax, ay, {1.0f, 0.95f, 0.6f, 0.25f + 0.15f * glow}, {0, 0, 0, 0}, {kRounded, 0.25f, hx, hy}});
        const float frame = 0.16f;
        // Dividing by the half length makes the border equally wide on all sides: with a half
        // length of 2 the axis grows by a factor of 1.08, which adds 0.16.
        ground_.push_back({view::toGlm(base),
                           ax * (1 + frame / hx),
                           ay * (1 + frame / hy),
                           {1.0f, 0.85f, 0.2f, 0.75f + 0.25f * glow},
                           {frame * 1.6f, 0, frame * 1.6f, 0},
                           {kRounded, 0.3f, hx + frame, hy + frame}});
    }

    // Purchase zones: the part paid so far fills the pad and the zone's cooldown image; a sale pops.
    fills_.clear();
    // Marks every remembered zone as missing; the loop below clears the mark for those still in
    // the scene, and what stays marked is handled and erased afterwards.
    for (auto& [k, z] : zones_) z.seen = false;
    for (Purchase* p : scene.findAll<Purchase>()) {
        const SceneObject& o = p->object();
        Zone& z = zones_[p];
        z.seen = true;
        z.at = o.position();
        // Both prices at zero mean the zone has just been entered in the map, so its first price
        // is recorded without a pop.
        const bool fresh = z.topPrice == 0 && z.lastPrice == 0;
        // A price above the highest seen means that the zone has sold and now asks for something
        // dearer. Paid down from 100 to 40, a zone shows 0.6; when it then asks for 250 it pops,
        // 250 becomes the full price and the fill starts again from nothing.
        if (p->price > z.topPrice || fresh) {
            if (!fresh && z.lastPrice <= 0) pops_.push_back({o.position() + Vec3{0, 1.0f, 0}, time_});
            else if (!fresh && p->price > z.lastPrice) pops_.push_back({o.position() + Vec3{0, 1.0f, 0}, time_});
            z.topPrice = p->price;
        }
        z.lastPrice = p->price;
        // No fill is shown for a finished zone, one with nothing paid yet, or one paid down to
        // zero. This also keeps the division below away from a zero price.
        if (p->isFinish || z.topPrice <= 0 || p->price >= z.topPrice || p->price <= 0) continue;
        // The share goes to the layout through `fills_`, keyed by the image, and the image's own
        // fill amount is left as the game set it.
        const float paid = 1.0f - static_cast<float>(p->price) / static_cast<float>(z.topPrice);
        // The zone's cooldown image (the first image under it) shows the payment until the game's
        // own cooldown runs it down after a sale.
        if (Image* img = cooldownImage(o); img && img->fillAmount <= 0) fills_[img] = paid;
        const Vec3 s = o.lossyScale();
        const glm::vec3 ax = view::toGlm(o.right() * (1.0f * s.x)), ay = view::toGlm(o.forward() * (1.0f * s.z));
        const glm::vec3 at = view::toGlm(o.position() + Vec3{0, 0.1f, 0});
        // The dark backing covers the whole pad and goes in before the green, which fills from the
        // left by the share paid.
        ground_.push_back({at, ax, ay, {0.1f, 0.2f, 0.3f, 0.35f}, {0, 0, 1, 1}, {kRect, 1, 0, 0}});
        ground_.push_back({at, ax, ay, {0.3f, 0.9f, 0.45f, 0.8f}, {0, 0, 1, 1}, {kFillLeft, paid, 0, 0}});
    }
    for (auto it = zones_.begin(); it != zones_.end();) {
        if (!it->second.seen) {
            // Gone while the character stood on it: it was bought.
            const Vec3 d = it->second.at - feet;
            // Measured over the ground, ignoring height. A zone that disappears further than 2.5
            // away is taken out of the map without a pop.
            if (std::hypot(d.x, d.z) < 2.5f) pops_.push_back({it->second.at + Vec3{0, 1.0f, 0}, time_});
            it = zones_.erase(it);
        } else {
            ++it;
        }
    }

    // Images lying flat in the world (a zone's cooldown on its pad), in their object's x-y plane.
    for (Image* img : scene.findAll<Image>()) {
        if (!img->enabled()) continue;
        const Canvas* c = nullptr;
        // Climbs from the image's own object to the nearest enabled canvas. Images whose canvas
        // belongs to the screen or turns to the camera do not lie in the world, so they are passed
        // over here.
        for (const SceneObject* p = &img->object(); p && !c; p = p->parent())
            if (const Canvas* k = p->get<Canvas>(); k && k->enabled()) c = k;
        if (!c || c->screen || c->faceCamera) continue;
        const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
        if (fill <= 0 && (img->radial || fill < 0.999f)) continue;
        const SceneObject& o = img->object();
        const Vec3 s = o.lossyScale();
        const glm::vec3 ax = view::toGlm(o.right() * (0.5f * s.x)), ay = view::toGlm(o.up() * (0.5f * s.y));
        const float mode = img->radial ? kRadial : fill < 0.999f ? kFillLeft : kRect;
        ground_.push_back({view::toGlm(o.position()),
                           ax,
                           ay,
                           {img->color.r, img->color.g, img->color.b, img->color.a},
                           {0, 0, 1, 1},
                           {mode, fill, 0, 0}});
    }

    // The direction to the arrow, as a clear arrow on the ground at the character's feet.
    if (TargetIndicator* ind = scene.findFirst<TargetIndicator>()) {
        const SceneObject& o = ind->object();
        Vec3 f = o.forward();
        f.y = 0;
        // With its height removed, a direction straight up or down has almost no length left. It
        // is skipped, as scaling it to length one would divide by nearly zero.
        if (f.length() > 1e-3f) {
            f = f * (1.0f / f.length());
            // The ground direction turned a quarter to the right gives the arrow's width. The tip
            // is at the end of `ay`, so the arrow points along `f`, about 2.1 ahead and swaying by
            // 0.12.
            const Vec3 r{f.z, 0, -f.x};
            const float bob = 0.12f * static_cast<float>(std::sin(time_ * 5.0));
            const glm::vec3 at = view::toGlm(o.position() + f * (2.1f + bob) + Vec3{0, 0.12f, 0});
            const glm::vec3 ay = view::toGlm(f * 0.9f), ax = view::toGlm(r * 0.75f);
            ground_.push_back({at, ax * 1.25f, ay * 1.25f, {0.05f, 0.07f, 0.12f, 0.75f}, {0, 0, 1, 1}, {kTriangle, 1, 0, 0}});
            ground_.push_back({at, ax, ay, {1.0f, 0.84f, 0.2f, 1}, {0, 0, 1, 1}, {kTriangle, 1, 0, 0}});
        }
    }

    // Money coming in: coins fly from the character to the counter.
    for (PlayerInventory* inv : scene.findAll<PlayerInventory>()) {
        if (!inv->isPlayer) continue;
        const int coin = inv->GetCoin();
        // An income shown as a haul of notes gets no coins as well. The count is still stored
        // below, so that income does not set off coins a frame later.
        if (lastCoin_ >= 0 && coin > lastCoin_ && player && haul_.empty()) {
            // The starting point is projected once, from 2.2 above the feet, and kept in screen
            // pixels, so coins already flying do not shift when the camera moves.
            const glm::vec4 clip = view::clipOf(view.viewProj, feet + Vec3{0, 2.2f, 0});
            glm::vec2 from{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
            if (clip.w > 0.1f)
                from = {(clip.x / clip.w + 1) * 0.5f * static_cast<float>(screen.width),
                        (clip.y / clip.w + 1) * 0.5f * static_cast<float>(screen.height)};
            // The number of coins hints at the gain and does not count it: one coin gives one,
            // fifty give three. No more than 12 are kept, the oldest going first, so steady income
            // cannot fill the screen.
            const int n = std::min(coin - lastCoin_, 3);
            for (int k = 0; k < n; ++k) coins_.push_back({from, time_ + 0.06 * k});
            if (coins_.size() > 12) coins_.erase(coins_.begin(), coins_.begin() + static_cast<long>(coins_.size() - 12));
        }
        // Stored after spending too, so the next income is measured from the lower amount. The
        // loop ends at the first inventory that belongs to the player.
        lastCoin_ = coin;
        break;
    }
}

}  // namespace fp
