#pragma once
// The game's short sounds and the park's ambient bed, synthesised at start so that no audio files
// are needed, and the mapping from the clip names scenes use to the nearest of them.
//
// Every clip is normalised to a known peak (`clipPeak`), so that the mixer can keep the sum of
// everything sounding at once under full scale without measuring the output.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fp::clips {

enum class Clip { Blip, Pickup, Drop, MoneyPickup, CoinPaid, PumpStroke, Slide, Purchase, Splash, Sparkle, Count };

constexpr int kRate = 44100;

inline const char* clipName(Clip c) {
    switch (c) {
        case Clip::Pickup: return "pickup";
        case Clip::Drop: return "drop";
        case Clip::MoneyPickup: return "money pickup";
        case Clip::CoinPaid: return "coin paid";
        case Clip::PumpStroke: return "pump stroke";
        case Clip::Slide: return "slide";
        case Clip::Purchase: return "purchase";
        case Clip::Splash: return "splash";
        case Clip::Sparkle: return "sparkle";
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
    if (has("pump") || has("inflat") || has("air") || has("hiss")) return Clip::PumpStroke;
    if (has("splash") || has("landing") || has("plunge")) return Clip::Splash;
    if (has("slide") || has("water") || has("ride") || has("swim")) return Clip::Slide;
    if (has("sparkle") || has("twinkle") || has("magic") || has("star")) return Clip::Sparkle;
    if (has("buy") || has("purchase") || has("sold") || has("unlock") || has("upgrade") || has("win") || has("fanfare"))
        return Clip::Purchase;
    if (has("pick") || has("collect") || has("take")) return Clip::Pickup;
    if (has("drop") || has("put") || has("place") || has("give")) return Clip::Drop;
    return Clip::Blip;
}

// The peak of a clip's samples as a fraction of full scale, before it is placed left or right.
// The everyday sounds (coins, pickups, the pump's hiss) are quieter than the rare ones (a purchase,
// a splash).
inline float clipPeak(Clip c) {
    switch (c) {
        case Clip::PumpStroke: return 0.34f;
        case Clip::CoinPaid:
        case Clip::MoneyPickup: return 0.40f;
        case Clip::Pickup:
        case Clip::Drop:
        case Clip::Blip: return 0.48f;
        case Clip::Sparkle: return 0.40f;
        case Clip::Slide:
        case Clip::Splash: return 0.56f;
        case Clip::Purchase: return 0.66f;
        default: return 0.46f;
    }
}

// The peaks of the ambient bed and of the music loop, in each channel.
constexpr float kAmbientPeak = 0.08f;
constexpr float kMusicPeak = 0.30f;
// How far the music's quiet parts are raised under its peaks (see synth::limit): 3 dB.
constexpr float kMusicLift = 1.413f;

// Placing a mono clip in the stereo field: pan -1 is hard left, 0 the middle, +1 hard right; the
// two gains keep the clip's power wherever it stands (a constant-power pan law), so a sound
// crossing the screen neither swells nor dips in the middle.
struct PanGains {
    float left, right;
};
inline PanGains panGains(float pan) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.7853981634f;  // 0 to pi/2
    return {std::cos(a), std::sin(a)};
}
// How far to the sides the screen's edges place a sound: not hard left or right, which sounds
// like one ear only on headphones.
constexpr float kPanWidth = 0.6f;
// The pans the clips are made at (a clip is heard at the nearest): the screen's middle, its
// quarters and its edges.
constexpr int kPanSlots = 5;
inline float slotPan(int slot) { return kPanWidth * (static_cast<float>(slot) / ((kPanSlots - 1) / 2.0f) - 1.0f); }
inline int panSlot(float pan) {
    const float u = (std::clamp(pan, -kPanWidth, kPanWidth) / kPanWidth + 1.0f) * ((kPanSlots - 1) / 2.0f);
    return std::clamp(static_cast<int>(std::lround(u)), 0, kPanSlots - 1);
}
// The pan of a point at `ndcX` across the screen (-1 its left edge, +1 its right edge; beyond
// them, off screen, it stays at the edge's pan).
inline float panFromScreen(float ndcX) { return kPanWidth * std::clamp(ndcX, -1.0f, 1.0f); }

// A mono clip as interleaved stereo (left, right) placed at `pan`.
inline std::vector<int16_t> stereoAt(const std::vector<int16_t>& mono, float pan) {
    const PanGains g = panGains(pan);
    std::vector<int16_t> out(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        out[2 * i] = static_cast<int16_t>(std::lround(mono[i] * g.left));
        out[2 * i + 1] = static_cast<int16_t>(std::lround(mono[i] * g.right));
    }
    return out;
}

namespace synth {

constexpr double kTau = 6.283185307179586;

// A repeatable white noise in [-1, 1].
struct Noise {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// A one-pole low-pass filter.
struct LowPass {
    float y = 0;
    float operator()(float x, float cutoff) {
        const float a = 1.0f - std::exp(static_cast<float>(-kTau) * cutoff / kRate);
        y += a * (x - y);
        return y;
    }
};

// A state-variable band-pass filter (its centre may move from sample to sample).
struct BandPass {
    float low = 0, band = 0;
    float operator()(float x, float centre, float damping) {
        const float f = 2.0f * std::sin(static_cast<float>(kTau / 2) * std::min(centre, kRate / 6.0f) / kRate);
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

// A sine oscillator whose frequency may change from sample to sample without a click.
struct Osc {
    double phase = 0;
    float operator()(double hz) {
        phase += kTau * hz / kRate;
        if (phase > kTau) phase -= kTau;
        return static_cast<float>(std::sin(phase));
    }
};

inline size_t samplesOf(double seconds) { return static_cast<size_t>(seconds * kRate); }
inline float attack(double t, double length) { return static_cast<float>(std::min(1.0, t / length)); }
inline float decay(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

// A struck bell-like note: a few partials dying away at their own pace.
inline void addBell(std::vector<float>& out, double start, double hz, float gain, double tau) {
    const size_t first = samplesOf(start);
    const double partials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.45, 0.55}, {3.01, 0.2, 0.3}, {4.2, 0.08, 0.2}};
    for (size_t i = 0; first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float s = 0;
        for (const auto& p : partials) s += static_cast<float>(p[1] * std::sin(kTau * hz * p[0] * t)) * decay(t, tau * p[2]);
        out[first + i] += gain * s * attack(t, 0.0015);
    }
}

// A soft, slightly bright note of a fixed length (the fanfare's voice).
inline void addNote(std::vector<float>& out, double start, double length, double hz, float gain, bool vibrato) {
    const size_t first = samplesOf(start);
    const size_t count = samplesOf(length);
    Osc a, b, c;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz * (vibrato ? 1.0 + 0.006 * std::sin(kTau * 5.5 * t) : 1.0);
        const float env = attack(t, 0.006) * std::min(1.0f, static_cast<float>((length - t) / 0.05));
        out[first + i] += gain * env * (a(f) + 0.35f * b(2 * f) + 0.12f * c(3 * f));
    }
}

// A brassy note: a stack of harmonics that brightens as it swells, the fanfare's voice (so it
// stands apart from the music's soft bells and the sparkles).
inline void addBrass(std::vector<float>& out, double start, double length, double hz, float gain) {
    const size_t first = samplesOf(start);
    const size_t count = samplesOf(length);
    Osc h[7];
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz * (1.0 + (t > 0.15 ? 0.008 * std::sin(kTau * 6.0 * (t - 0.15)) : 0.0));
        const float bright = 0.35f + 0.65f * attack(t, 0.05);
        const float env = attack(t, 0.012) * std::min(1.0f, static_cast<float>((length - t) / 0.06));
        float v = 0;
        for (int k = 0; k < 7; ++k) {
            const float weight = std::pow(bright, static_cast<float>(k)) / static_cast<float>(k + 1);
            v += weight * h[k](f * (k + 1));
        }
        out[first + i] += gain * env * v;
    }
}

// A water bubble: a short sine whose pitch rises as it closes.
inline void addBubble(std::vector<float>& out, double start, double hz, float gain) {
    const size_t first = samplesOf(start);
    Osc o;
    for (size_t i = 0; i < samplesOf(0.06) && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[first + i] += gain * o(hz * (1.0 + 6.0 * t)) * attack(t, 0.002) * decay(t, 0.018);
    }
}

// A look-ahead limiter: the signal raised by `makeup` (a gain) while no sample rises above the
// loudest one before, so the quiet parts come up and the peaks stay where they were. The gain
// follows the signal smoothly: never more than the loudest sample within `hold` seconds of each
// sample allows, averaged over as long (so no sample passes), and coming back up over `release`
// seconds. The channels (of one length) share the gain, so a stereo picture stays as it was; a
// `loop` runs on from its end into its start, so it still loops without a seam.
inline void limit(std::vector<std::vector<float>*> channels, float makeup, bool loop, double hold = 0.005, double release = 0.1) {
    if (channels.empty() || makeup <= 1.0f) return;
    const size_t n = channels[0]->size();
    if (n == 0) return;
    std::vector<float> allowed(n, 1.0f);
    float top = 0;
    for (size_t i = 0; i < n; ++i) {
        float p = 0;
        for (const auto* c : channels) p = std::max(p, std::abs((*c)[i]));
        allowed[i] = p;
        top = std::max(top, p);
    }
    if (top <= 0) return;
    for (float& a : allowed) a = a > 0 ? std::min(1.0f, top / (makeup * a)) : 1.0f;
    const size_t w = std::max<size_t>(1, std::min(samplesOf(hold), n / 2));
    // `v` with `pad` samples more at either end: wrapped round for a loop, held otherwise.
    auto padded = [&](const std::vector<float>& v, size_t pad) {
        std::vector<float> out(n + 2 * pad);
        for (size_t k = 0; k < out.size(); ++k) {
            const size_t j = k < pad ? (loop ? n - pad + k : 0) : k - pad < n ? k - pad : (loop ? k - pad - n : n - 1);
            out[k] = v[j];
        }
        return out;
    };
    // The least allowed within `hold` of each sample (a running minimum over a sliding window)...
    const std::vector<float> wide = padded(allowed, 2 * w);
    std::vector<float> least(n + 2 * w);
    std::vector<uint32_t> window(wide.size());  // indices of increasing values, oldest first
    size_t head = 0, tail = 0;
    for (size_t k = 0; k < wide.size(); ++k) {
        while (tail > head && wide[window[tail - 1]] >= wide[k]) --tail;
        window[tail++] = static_cast<uint32_t>(k);
        if (window[head] + 2 * w < k) ++head;
        if (k >= 2 * w) least[k - 2 * w] = wide[window[head]];  // the window [k - 2w, k]
    }
    // ...averaged over the same stretch: every minimum in the average is at most what the middle
    // sample allows, so the average is too. (least[m] is the minimum round sample m - w.)
    std::vector<float>& gain = allowed;  // (no longer needed as it was)
    double sum = 0;
    for (size_t k = 0; k <= 2 * w; ++k) sum += least[k];
    for (size_t i = 0; i < n; ++i) {
        gain[i] = static_cast<float>(sum / static_cast<double>(2 * w + 1));
        if (i + 2 * w + 1 < least.size()) sum += least[i + 2 * w + 1] - least[i];
    }
    // Down at once, back up slowly (twice round a loop, so its start knows its end).
    const float step = 1.0f / static_cast<float>(std::max<size_t>(1, samplesOf(release)));
    float g = gain[0];
    for (size_t k = 0; k < (loop ? 2 * n : n); ++k) {
        const size_t i = k % n;
        g = std::min(gain[i], g + step);
        if (!loop || k >= n) gain[i] = g;
    }
    for (auto* c : channels)
        for (size_t i = 0; i < n; ++i) (*c)[i] *= makeup * gain[i];
}

// Scales samples to the given peak and turns them into 16-bit samples.
inline std::vector<int16_t> toPcm(const std::vector<float>& mix, float peak) {
    float top = 0;
    for (float v : mix) top = std::max(top, std::abs(v));
    const float scale = top > 0 ? peak / top : 0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace synth

// How long a clip sounds, in seconds at its own pitch.
inline double clipSeconds(Clip c) {
    switch (c) {
        case Clip::Pickup: return 0.12;
        case Clip::Drop: return 0.22;
        case Clip::MoneyPickup: return 0.42;
        case Clip::CoinPaid: return 0.36;
        case Clip::PumpStroke: return 0.45;
        case Clip::Slide: return 0.9;
        case Clip::Purchase: return 0.95;
        case Clip::Splash: return 0.7;
        case Clip::Sparkle: return 0.62;
        default: return 0.07;
    }
}

// 16-bit mono samples of a clip at kRate samples per second, peaking at clipPeak(c).
inline std::vector<int16_t> synthesise(Clip c) {
    using namespace synth;
    std::vector<float> mix(samplesOf(clipSeconds(c)), 0.0f);
    Noise noise{0x2545f491u + static_cast<uint32_t>(c) * 7919u};
    Osc osc;
    LowPass low;
    BandPass band;
    auto each = [&](auto&& sample) {
        for (size_t i = 0; i < mix.size(); ++i) mix[i] += sample(static_cast<double>(i) / kRate);
    };
    switch (c) {
        case Clip::Pickup:  // a pop: a quick downward blip with a click at its start
            each([&](double t) {
                return osc(380 + 700 * std::exp(-t / 0.018)) * attack(t, 0.002) * decay(t, 0.035) +
                       0.3f * noise.next() * attack(t, 0.0005) * decay(t, 0.003);
            });
            break;
        case Clip::Drop:  // a soft thud: a falling low tone and a dull knock
            each([&](double t) {
                return osc(70 + 110 * std::exp(-t / 0.03)) * attack(t, 0.003) * decay(t, 0.07) +
                       0.8f * low(noise.next(), 900) * decay(t, 0.025);
            });
            break;
        case Clip::CoinPaid: addBell(mix, 0, 1568, 1.0f, 0.12); break;
        case Clip::MoneyPickup:
            addBell(mix, 0, 1319, 0.8f, 0.09);
            addBell(mix, 0.06, 1976, 1.0f, 0.12);
            break;
        case Clip::PumpStroke:  // the piston's knock, then air hissing through the valve
            each([&](double t) {
                const float hiss = band(noise.next(), static_cast<float>(3000 - 1400 * t / 0.45), 0.6f) * attack(t, 0.06) *
                                   std::max(0.0f, 1.0f - static_cast<float>(t / 0.45));
                return 1.4f * hiss + 0.5f * osc(90) * decay(t, 0.04);
            });
            break;
        case Clip::Slide:  // a whoosh falling in pitch down the chute
            each([&](double t) {
                const double u = t / 0.9;
                return band(noise.next(), static_cast<float>(1800 - 1450 * u), 0.35f) *
                       static_cast<float>(std::pow(std::sin(kTau / 2 * u), 1.5));
            });
            break;
        case Clip::Splash:  // a burst of water, then a few bubbles
            each([&](double t) {
                return low(noise.next(), static_cast<float>(600 + 2400 * std::exp(-t / 0.12))) * attack(t, 0.005) *
                       decay(t, 0.18) * 2.5f;
            });
            for (const double at : {0.08, 0.15, 0.23, 0.31, 0.42}) addBubble(mix, at, 520 + 900 * at, 0.25f);
            break;
        case Clip::Purchase: {  // a brass "ta-ta-taaa" over a drum hit and a cymbal's shimmer
            addBrass(mix, 0.00, 0.10, 392.0, 0.5f);
            addBrass(mix, 0.11, 0.10, 392.0, 0.5f);
            addBrass(mix, 0.22, 0.72, 523.25, 0.45f);
            addBrass(mix, 0.22, 0.72, 659.25, 0.3f);
            addBrass(mix, 0.22, 0.72, 783.99, 0.3f);
            Osc drum;
            for (size_t i = samplesOf(0.22); i < mix.size(); ++i) {
                const double t = static_cast<double>(i) / kRate - 0.22;
                const float shimmer = band(noise.next(), 7000.0f, 0.5f) * decay(t, 0.25) * 0.35f;
                mix[i] += (0.9f * drum(98 + 60 * std::exp(-t / 0.03)) * decay(t, 0.12) + shimmer) * attack(t, 0.002) *
                          std::min(1.0f, static_cast<float>((0.72 - t) / 0.06));
            }
            break;
        }
        case Clip::Sparkle: {
            const double notes[] = {2093, 2637, 3136, 2349, 3520, 4186};
            for (int k = 0; k < 6; ++k) addBell(mix, 0.07 * k, notes[k], 1.0f - 0.1f * static_cast<float>(k), 0.05);
            break;
        }
        default:
            each([&](double t) { return osc(660) * attack(t, 0.004) * static_cast<float>(std::max(0.0, 1 - t / 0.07)); });
            break;
    }
    return synth::toPcm(mix, clipPeak(c));
}

// The park's ambient bed: water lapping and a few birds, `seconds` long, made to loop without a
// seam (its tail is faded into its head), peaking at kAmbientPeak.
inline std::vector<int16_t> synthesiseAmbient(double seconds = 8.0, uint32_t seed = 0x51ed270bu) {
    using namespace synth;
    const double fade = 0.5;
    const size_t n = samplesOf(seconds), tail = samplesOf(fade);
    std::vector<float> mix(n + tail, 0.0f);
    Noise noise{seed};
    LowPass deep, bright;
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Three slow swells per loop, so the modulation itself repeats with the loop.
        const float swell = static_cast<float>(0.6 + 0.4 * std::sin(kTau * 3 * t / seconds));
        const float w = noise.next();
        mix[i] = swell * (deep(w, 400) * 3.0f + bright(w, 1800) * 0.6f);
    }
    // Birds: short rising-and-falling chirps, away from the loop's seam.
    const double chirps[] = {1.30, 1.42, 1.54, 4.70, 4.81, 6.60, 6.75};
    // Another seed hears the birds elsewhere in the loop (the bed's other channel).
    const double shift = static_cast<double>(seed % 5u) * 0.9;
    for (size_t k = 0; k < std::size(chirps); ++k) {
        const size_t first = samplesOf(std::fmod(chirps[k] + shift, 7.2) * seconds / 8.0);
        Osc o;
        const double base = 3000 + 350 * static_cast<double>(k % 3);
        for (size_t i = 0; i < samplesOf(0.09) && first + i < n; ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(samplesOf(0.09));
            mix[first + i] += 0.35f * o(base + 1300 * std::sin(kTau / 2 * u)) * static_cast<float>(std::sin(kTau / 2 * u));
        }
    }
    for (size_t i = 0; i < tail; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(tail);
        mix[i] = mix[i] * a + mix[n + i] * (1 - a);
    }
    mix.resize(n);
    return synth::toPcm(mix, kAmbientPeak);
}

// The bed in stereo, interleaved (left, right): the two sides lap and sing apart, so the park
// sounds wide around the listener.
inline std::vector<int16_t> synthesiseAmbientStereo(double seconds = 8.0) {
    const std::vector<int16_t> left = synthesiseAmbient(seconds), right = synthesiseAmbient(seconds, 0x2f6b3a91u);
    std::vector<int16_t> out(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

// The light music loop: eight bars at 110 beats a minute (C, A minor, F, G, twice, the second
// time with a livelier tune), interleaved stereo peaking at kMusicPeak in either channel. Soft
// chords held wide, a plucked bass in the middle, a marimba tune right of it and an arpeggio left
// of it. Notes that ring past the loop's end sound on at its start, so it loops without a seam.
inline std::vector<int16_t> synthesiseMusic() {
    using namespace synth;
    constexpr double beat = 60.0 / 110.0;
    constexpr int bars = 8;
    const size_t n = samplesOf(bars * 4 * beat);
    std::vector<float> left(n, 0.0f), right(n, 0.0f);
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    // Adds `voice(t)` for `length` seconds from `start`, at `pan`, wrapping past the loop's end.
    auto add = [&](double start, double length, float pan, auto&& voice) {
        const PanGains g = panGains(pan);
        const size_t first = samplesOf(start), count = samplesOf(length);
        for (size_t i = 0; i < count; ++i) {
            const float v = voice(static_cast<double>(i) / kRate);
            left[(first + i) % n] += g.left * v;
            right[(first + i) % n] += g.right * v;
        }
    };
    const int roots[bars] = {48, 45, 41, 43, 48, 45, 41, 43};                           // C3 A2 F2 G2
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
    // The tune: pentatonic steps of eighth notes, -1 a rest; the second half answers the first.
    const int tune[2][16] = {{76, -1, 79, 76, 74, -1, 72, -1, 74, 76, -1, 79, 81, -1, 79, -1},
                             {79, 81, 79, 76, 74, 76, 72, -1, 74, -1, 76, 79, 76, 74, 72, -1}};
    for (int bar = 0; bar < bars; ++bar) {
        const double at = bar * 4 * beat;
        const int* chord = chords[bar % 4];
        // The chords: each tone a little sharp on one side and flat on the other, for width.
        for (int k = 0; k < 3; ++k)
            for (const float side : {-0.8f, 0.8f}) {
                Osc a, b;
                const double f = hz(chord[k]) * (1.0 + 0.0025 * side);
                const double length = 4 * beat + 0.4;
                add(at, length, side, [&, f, length](double t) {
                    const float env = attack(t, 0.35) * std::min(1.0f, static_cast<float>((length - t) / 0.4));
                    return 0.22f * env * (a(f) + 0.25f * b(2 * f));
                });
            }
        // The bass: the root on beats one and three, the fifth on the last off-beat.
        for (const auto& [offset, interval] : {std::pair{0.0, 0}, std::pair{2.0, 0}, std::pair{3.5, 7}}) {
            Osc a, b;
            const double f = hz(roots[bar] + interval);
            add(at + offset * beat, 0.6, 0.0f,
                [&, f](double t) { return 0.36f * attack(t, 0.004) * decay(t, 0.22) * (a(f) + 0.5f * b(2 * f)); });
        }
        // The arpeggio: the chord's tones in eighths, an octave up, quietly on the left.
        for (int e = 0; e < 8; ++e) {
            Osc a;
            const double f = hz(chord[e % 3] + 12);
            add(at + e * beat / 2, 0.3, -0.5f, [&, f](double t) { return 0.14f * attack(t, 0.003) * decay(t, 0.07) * a(f); });
        }
        // The marimba tune: two bars a line, right of the middle.
        const int* line = tune[bar / 4];
        for (int e = 0; e < 8; ++e) {
            const int note = line[(bar % 2) * 8 + e];
            if (note < 0) continue;
            Osc a, b;
            const double f = hz(note);
            add(at + e * beat / 2, 0.5, 0.35f, [&, f](double t) {
                return 0.26f * attack(t, 0.002) * (a(f) * decay(t, 0.16) + 0.25f * b(4 * f) * decay(t, 0.03));
            });
        }
    }
    // Brought up by a limiter so that the soft loop holds its own on a phone's speaker.
    limit({&left, &right}, kMusicLift, true);
    float top = 0;
    for (size_t i = 0; i < n; ++i) top = std::max({top, std::abs(left[i]), std::abs(right[i])});
    const float scale = top > 0 ? kMusicPeak / top : 0;
    std::vector<int16_t> out(2 * n);
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = static_cast<int16_t>(std::lround(left[i] * scale * 32767.0f));
        out[2 * i + 1] = static_cast<int16_t>(std::lround(right[i] * scale * 32767.0f));
    }
    return out;
}

}  // namespace fp::clips
