#pragma once
// Decides when the clips the game asks for start, how loud and at what pitch, so that the mix
// never clips and a burst of the same sound stays pleasant:
// - each clip kind has a cap on its voices sounding at once and a shortest gap between starts;
//   requests beyond them wait a moment (a pile of forty notes collected plays as a quick run of
//   chimes, each a little higher than the one before), and the oldest waiting ones give way;
// - each voice is placed left or right (its pan, from where it happens on the screen), and in
//   either channel the peaks of everything sounding at once (the ambient bed and the music
//   included) never add up to more than kHeadroom of full scale: a voice that does not fit is
//   turned down to fit, or waits;
// - while the purchase fanfare sounds the music steps back, so the fanfare stands out.
// It knows nothing of the audio device: the caller starts the voices it returns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "app/window/clips.h"

namespace fp::clips {

struct ClipRules {
    int maxVoices;      // sounding at once
    double minGap;      // seconds between two starts
    int maxWaiting;     // requests kept while the clip is busy; more are dropped
    float pitchJitter;  // ± this fraction, so repeats do not sound mechanical
    float runStep;      // pitch raised this fraction per start in a quick run (up to kMaxRun)
};

inline ClipRules rulesFor(Clip c) {
    switch (c) {
        case Clip::CoinPaid:
        case Clip::MoneyPickup: return {3, 0.065, 10, 0.025f, 0.03f};
        case Clip::Pickup:
        case Clip::Drop: return {2, 0.05, 3, 0.05f, 0.0f};
        case Clip::PumpStroke: return {2, 0.15, 0, 0.06f, 0.0f};
        case Clip::Slide:
        case Clip::Splash: return {2, 0.12, 1, 0.05f, 0.0f};
        case Clip::Purchase: return {1, 0.3, 1, 0.0f, 0.0f};
        case Clip::Sparkle: return {2, 0.1, 1, 0.04f, 0.0f};
        default: return {2, 0.05, 1, 0.02f, 0.0f};
    }
}

struct Voice {
    Clip clip;
    float gain;
    float pitch;
    int slot = kPanSlots / 2;  // the pan it is heard at (slotPan)
};

class MixPlanner {
public:
    // Everything sounding at once peaks at most here in either channel: -1.5 dBFS.
    static constexpr float kHeadroom = 0.84f;
    // The music's gain while a fanfare sounds.
    static constexpr float kMusicDucked = 0.4f;
    static constexpr int kMaxRun = 8;
    // Starts of one clip closer than this make a run, each a little higher.
    static constexpr double kRunPause = 0.45;
    // A waiting request older than this is dropped: a late sound is worse than none.
    static constexpr double kMaxWait = 0.9;

    // `bedPeak`: what always sounds (the bed and the music), in either channel.
    explicit MixPlanner(float bedPeak = 0, uint32_t seed = 0x9e3779b9u) : bedPeak_(bedPeak), random_(seed) {}

    void request(Clip c, float gain, double now, float pan = 0) {
        if (gain <= 0) return;
        Kind& k = kinds_[static_cast<size_t>(c)];
        k.waiting.push_back({gain, now, panSlot(pan)});
        const size_t keep = static_cast<size_t>(rulesFor(c).maxWaiting) + 1;
        while (k.waiting.size() > keep) k.waiting.pop_front();
    }

    // The voices to start now; call once a frame (and after requests that should not wait).
    std::vector<Voice> due(double now) {
        std::vector<Voice> start;
        std::erase_if(sounding_, [&](const Sounding& s) { return s.end <= now; });
        for (size_t i = 0; i < kinds_.size(); ++i) {
            const Clip c = static_cast<Clip>(i);
            const ClipRules rules = rulesFor(c);
            Kind& k = kinds_[i];
            while (!k.waiting.empty() && now - k.waiting.front().at > kMaxWait) k.waiting.pop_front();
            if (k.waiting.empty() || now - k.lastStart < rules.minGap || voicesOf(c) >= rules.maxVoices) continue;
            float gain = k.waiting.front().gain;
            const int slot = k.waiting.front().slot;
            const PanGains pan = panGains(slotPan(slot));
            // What the voice adds to each channel at full gain, and the room left there.
            const float addLeft = clipPeak(c) * pan.left, addRight = clipPeak(c) * pan.right;
            const float fit = std::min(addLeft > 0 ? (kHeadroom - peakLeft()) / addLeft : 1e9f,
                                       addRight > 0 ? (kHeadroom - peakRight()) / addRight : 1e9f);
            if (gain > fit) {
                // Turned down to fit when that keeps most of it; otherwise it waits for room.
                if (fit < 0.5f * gain) continue;
                gain = fit;
            }
            // (A run goes on over the short waits for room that a busy mix makes.)
            k.run = now - k.lastStart < kRunPause ? std::min(k.run + 1, kMaxRun) : 0;
            k.lastStart = now;
            k.waiting.pop_front();
            const float pitch = 1.0f + rules.pitchJitter * (2.0f * unit() - 1.0f) + rules.runStep * static_cast<float>(k.run);
            sounding_.push_back({c, now + clipSeconds(c) / pitch, gain * addLeft, gain * addRight});
            start.push_back({c, gain, pitch, slot});
        }
        return start;
    }

    // The sum of the peaks of what sounds now in each channel, the bed included, and the larger.
    float peakLeft() const {
        float sum = bedPeak_;
        for (const Sounding& s : sounding_) sum += s.left;
        return sum;
    }
    float peakRight() const {
        float sum = bedPeak_;
        for (const Sounding& s : sounding_) sum += s.right;
        return sum;
    }
    float peakNow() const { return std::max(peakLeft(), peakRight()); }
    // The music's gain now: lower while a fanfare sounds (`due` must have run for `now`).
    float musicGain() const { return voicesOf(Clip::Purchase) > 0 ? kMusicDucked : 1.0f; }
    int voicesOf(Clip c) const {
        return static_cast<int>(std::count_if(sounding_.begin(), sounding_.end(), [&](const Sounding& s) { return s.clip == c; }));
    }
    int sounding() const { return static_cast<int>(sounding_.size()); }

private:
    struct Waiting {
        float gain;
        double at;
        int slot;
    };
    struct Kind {
        std::deque<Waiting> waiting;
        double lastStart = -1e9;
        int run = 0;
    };
    struct Sounding {
        Clip clip;
        double end;
        float left, right;  // peaks in each channel
    };
    float unit() {
        random_ = random_ * 1664525u + 1013904223u;
        return static_cast<float>(random_ >> 8) / 16777216.0f;
    }

    float bedPeak_;
    uint32_t random_;
    std::array<Kind, static_cast<size_t>(Clip::Count)> kinds_{};
    std::vector<Sounding> sounding_;
};

}  // namespace fp::clips
