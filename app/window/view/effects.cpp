/*
 * Computes a burst's sprites from its age alone: positions, sizes and alphas are formulas of the
 * elapsed time, so no particle state is kept between calls and equal bursts give equal sprites.
 * The duration clamped by length is what a Burst carries as its own length, and emit divides the
 * age by it to get a progress from 0 to 1. The style then picks one branch, which appends to the
 * caller's vector without clearing it. Scatter comes from loop indices, not random numbers.
 */
#include "app/window/view/effects.h"

#include <algorithm>
#include <cmath>

namespace fp::fx {

using namespace sprite;

// Durations of 0.1, 0.5 and 2 seconds give 0.3, 0.5 and 0.8.
float length(const Effect& e) { return std::min(kLongest, std::max(kShortest, e.duration)); }

void emit(const Burst& b, std::vector<Sprite>& out) {
    const float burst = b.length;
    // The burst's length must be above zero, since it divides here; a value from length() is at
    // least 0.3.
    const float t = b.age / burst;
    if (t < 0 || t > 1) return;
    const glm::vec3 pos = b.at;
    const glm::vec4 col{b.color.r, b.color.g, b.color.b, b.color.a * (1 - t)};
    const float scale = std::max(0.3f, b.scale);
    // Back in seconds: motion runs on `time` and fading on `t`, so a shorter burst is cut off
    // sooner rather than played faster.
    const float time = t * burst;
    const auto spark = [&](glm::vec3 p, float size, glm::vec4 c, float mode) {
        out.push_back({p, b.right * size, b.up * size, c, {0, 0, 1, 1}, {mode, 1, 0, 0}});
    };
    switch (b.style) {
        case Effect::Style::Splash: {
            const float ringR = (0.4f + 2.2f * t) * scale;
            // The ring's axes are the world's x and z, not the camera's, so it lies flat; the
            // small lift keeps it above the surface at `pos`.
            out.push_back({pos + glm::vec3(0, 0.05f, 0),
                           {ringR, 0, 0},
                           {0, 0, ringR},
                           {1, 1, 1, 0.8f * (1 - t)},
                           {0, 0, 1, 1},
                           {kRing, 1, 0.18f, 0}});
            for (int i = 0; i < 18; ++i) {
                // Each step turns about 137.5 degrees, so successive droplets land well apart and
                // none repeats a direction.
                const float a = static_cast<float>(i) * 2.39996f;
                // `(i * 7) % 5` runs 0, 2, 4, 1, 3, giving speeds 2.0, 2.6, 3.2, 2.3, 2.9, so
                // neighbours differ.
                const float speed = 2.0f + 1.2f * static_cast<float>((i * 7) % 5) / 4.0f;
                const glm::vec3 dir{0.7f * std::cos(a), 1.6f + 0.4f * static_cast<float>(i % 3), 0.7f * std::sin(a)};
                // At scale 1 droplet 0 rises at 1.6 * 2.0 = 3.2 a second and is back at its
                // starting height after about 0.33 s.
                const glm::vec3 p = pos + (dir * speed * time + glm::vec3(0, -9.8f * time * time, 0)) * scale;
                if (p.y < pos.y - 0.05f) continue;  // back in the water
                spark(p, 0.13f * scale * (1 - 0.4f * t), i % 3 ? col : glm::vec4(1, 1, 1, col.a), kDisc);
            }
            break;
        }
        case Effect::Style::Sparkle: {
            const float flashR = (0.3f + 1.6f * t) * scale;
            out.push_back({pos, b.right * flashR, b.up * flashR, {1, 1, 0.85f, 0.6f * (1 - t)}, {0, 0, 1, 1}, {kSoft, 1, 0, 0}});
            for (int i = 0; i < 12; ++i) {
                const float a = static_cast<float>(i) * 2.39996f, k = static_cast<float>(i % 4) / 4.0f;
                const glm::vec3 p = pos + glm::vec3(std::cos(a) * (0.6f + 1.2f * t), 0.3f + 2.2f * t * (0.6f + k),
                                                    std::sin(a) * (0.6f + 1.2f * t)) *
                                              scale;
                // Swings between 0 and 1, making the glow 0.08 to 0.20 wide before scaling; adding
                // `i` keeps the sparkles out of step.
                const float twinkle = 0.5f + 0.5f * std::sin(time * 30.0f + static_cast<float>(i));
                spark(p, (0.08f + 0.12f * twinkle) * scale, {col.r, col.g, col.b, col.a}, kSoft);
                spark(p, 0.05f * scale, {1, 1, 1, col.a}, kDisc);
            }
            break;
        }
        case Effect::Style::Coins: {
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 2.39996f;
                const glm::vec3 dir{0.5f * std::cos(a), 2.4f + 0.3f * static_cast<float>(i % 2), 0.5f * std::sin(a)};
                // An even coin starts upward at 2.4 * 2.2 = 5.28 and peaks after 5.28 / 12 = 0.44
                // s.
                const glm::vec3 p = pos + (dir * 2.2f * time + glm::vec3(0, -6.0f * time * time, 0)) * scale;
                // A coin seen turning: its width follows the spin.
                const float spin = std::fabs(std::cos(time * 14.0f + static_cast<float>(i)));
                const float size = 0.17f * scale;
                // Opaque until t = 0.6, then fading to nothing at 1.
                const float alpha = std::min(1.0f, 2.5f * (1 - t));
                // A quarter of the width remains when the coin is edge-on, so it never vanishes.
                const glm::vec3 across = b.right * (size * (0.25f + 0.75f * spin));
                out.push_back({p, across, b.up * size, {1.0f, 0.80f, 0.2f, alpha}, {0, 0, 1, 1}, {kDisc, 1, 0, 0}});
                // A darker rim, as on the counter's coin: a plain disc reads as a yellow blob
                // once the burst's coins overlap.
                out.push_back({p, across, b.up * size, {0.62f, 0.4f, 0.05f, alpha}, {0, 0, 1, 1}, {kRing, 1, 0.22f, 0}});
                // Its face: a raised inner disc, lighter, inside a thin stamped ring, and a glint
                // that shows while the coin faces the camera.
                out.push_back(
                    {p, across * 0.62f, b.up * (size * 0.62f), {1.0f, 0.9f, 0.45f, alpha}, {0, 0, 1, 1}, {kDisc, 1, 0, 0}});
                out.push_back(
                    {p, across * 0.62f, b.up * (size * 0.62f), {0.78f, 0.55f, 0.1f, alpha}, {0, 0, 1, 1}, {kRing, 1, 0.16f, 0}});
                // Offset along `across`, so the glint moves inward as the coin narrows.
                const glm::vec3 glint = p + across * -0.3f + b.up * (size * 0.35f);
                out.push_back({glint,
                               across * (0.2f * spin),
                               b.up * (size * 0.2f * spin),
                               {1, 1, 1, alpha * 0.9f},
                               {0, 0, 1, 1},
                               {kSoft, 1, 0, 0}});
            }
            break;
        }
        case Effect::Style::Sparks:
            for (int i = 0; i < 16; ++i) {
                const float a = static_cast<float>(i) * 2.39996f;
                const float speed = 2.5f + 1.5f * static_cast<float>((i * 7) % 5) / 4.0f;
                const glm::vec3 dir{std::cos(a), 1.2f + 0.3f * static_cast<float>(i % 3), std::sin(a)};
                // Sparks fall half as hard as the splash's droplets: 4.9 here against 9.8 there.
                const glm::vec3 p = pos + (dir * speed * time + glm::vec3(0, -4.9f * time * time, 0)) * scale;
                spark(p, 0.16f * scale * (1 - 0.5f * t), col, kDisc);
            }
            break;
    }
}

}  // namespace fp::fx
