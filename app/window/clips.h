#pragma once
// The game's short sounds, synthesised at start so that no audio files are needed, and the
// mapping from the clip names scenes use to the nearest of them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fp::clips {

enum class Clip { Blip, Pickup, Drop, MoneyPickup, CoinPaid, PumpStroke, Slide, Purchase, Count };

inline const char* clipName(Clip c) {
    switch (c) {
        case Clip::Pickup: return "pickup";
        case Clip::Drop: return "drop";
        case Clip::MoneyPickup: return "money pickup";
        case Clip::CoinPaid: return "coin paid";
        case Clip::PumpStroke: return "pump stroke";
        case Clip::Slide: return "slide";
        case Clip::Purchase: return "purchase";
        default: return "blip";
    }
}

// The nearest synthesised clip for a scene's clip name ("pickupMoney", "drop_item", "Buy"...).
inline Clip nearest(const std::string& name) {
    std::string n;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    const bool money = has("money") || has("cash") || has("note");
    if (money && (has("pick") || has("collect") || has("take") || has("get"))) return Clip::MoneyPickup;
    if (has("coin") || has("pay") || money) return Clip::CoinPaid;
    if (has("pump") || has("inflat") || has("air")) return Clip::PumpStroke;
    if (has("slide") || has("splash") || has("water") || has("ride") || has("swim")) return Clip::Slide;
    if (has("buy") || has("purchase") || has("sold") || has("unlock") || has("upgrade") || has("win")) return Clip::Purchase;
    if (has("pick") || has("collect") || has("take")) return Clip::Pickup;
    if (has("drop") || has("put") || has("place") || has("give")) return Clip::Drop;
    return Clip::Blip;
}

// 16-bit mono samples of a clip at `rate` samples per second.
inline std::vector<int16_t> synthesise(Clip c, int rate = 44100) {
    struct Tone {
        float start, length, f0, f1, gain;  // seconds, Hz sweep
        bool noise = false;
    };
    std::vector<Tone> tones;
    switch (c) {
        case Clip::Pickup: tones = {{0, 0.09f, 520, 880, 0.5f}}; break;
        case Clip::Drop: tones = {{0, 0.1f, 700, 330, 0.5f}}; break;
        case Clip::MoneyPickup: tones = {{0, 0.06f, 1320, 1320, 0.35f}, {0.06f, 0.12f, 1760, 1760, 0.35f}}; break;
        case Clip::CoinPaid: tones = {{0, 0.07f, 1560, 1480, 0.3f}}; break;
        case Clip::PumpStroke: tones = {{0, 0.22f, 180, 120, 0.4f, true}}; break;
        case Clip::Slide: tones = {{0, 0.6f, 900, 200, 0.35f}, {0.1f, 0.5f, 0, 0, 0.15f, true}}; break;
        case Clip::Purchase:
            tones = {{0, 0.1f, 523, 523, 0.35f}, {0.1f, 0.1f, 659, 659, 0.35f}, {0.2f, 0.25f, 784, 784, 0.35f}};
            break;
        default: tones = {{0, 0.05f, 660, 660, 0.3f}}; break;
    }
    float total = 0;
    for (const Tone& t : tones) total = std::max(total, t.start + t.length);
    std::vector<float> mix(static_cast<size_t>(total * static_cast<float>(rate)) + 1, 0.0f);
    uint32_t noiseState = 12345;
    for (const Tone& t : tones) {
        const size_t first = static_cast<size_t>(t.start * static_cast<float>(rate));
        const size_t count = static_cast<size_t>(t.length * static_cast<float>(rate));
        double phase = 0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(count);
            const float f = t.f0 + (t.f1 - t.f0) * u;
            phase += 2.0 * 3.14159265358979 * f / rate;
            // A quick attack and an exponential-like release keep clicks away.
            const float env = std::min(1.0f, u * 40.0f) * (1.0f - u) * (1.0f - u);
            float s;
            if (t.noise) {
                noiseState = noiseState * 1664525u + 1013904223u;
                s = (static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f) * 0.6f +
                    (t.f0 > 0 ? 0.4f * static_cast<float>(std::sin(phase)) : 0.0f);
            } else {
                s = static_cast<float>(std::sin(phase));
            }
            mix[first + i] += s * env * t.gain;
        }
    }
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(mix[i], -1.0f, 1.0f) * 32000.0f);
    return out;
}

}  // namespace fp::clips
