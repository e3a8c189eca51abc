#pragma once
// Decides when the clips the game asks for start, how loud and at what pitch, so that the mix
// never clips and a burst of the same sound stays pleasant:
// - each clip kind has a cap on its voices sounding at once and a shortest gap between starts;
//   requests beyond them wait a moment (a pile of forty notes collected plays as a quick run of
//   chimes, each a little higher than the one before), and the oldest waiting ones give way;
// - the peaks of everything sounding at once (the ambient bed included) never add up to more than
//   kHeadroom of full scale: a voice that does not fit is turned down to fit, or waits.
// It knows nothing of the audio device: the caller starts the voices it returns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "app/window/clips.h"

namespace fp::clips {

struct ClipRules {
    int maxVoices;        // sounding at once
    double minGap;        // seconds between two starts
    int maxWaiting;       // requests kept while the clip is busy; more are dropped
    float pitchJitter;    // ± this fraction, so repeats do not sound mechanical
    float runStep;        // pitch raised this fraction per start in a quick run (up to kMaxRun)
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
};

class MixPlanner {
public:
    // Everything sounding at once peaks at most here: -1.5 dBFS.
    static constexpr float kHeadroom = 0.84f;
    static constexpr int kMaxRun = 8;
    // A waiting request older than this is dropped: a late sound is worse than none.
    static constexpr double kMaxWait = 0.9;

    explicit MixPlanner(float bedPeak = 0, uint32_t seed = 0x9e3779b9u) : bedPeak_(bedPeak), random_(seed) {}

    void request(Clip c, float gain, double now) {
        if (gain <= 0) return;
        Kind& k = kinds_[static_cast<size_t>(c)];
        k.waiting.push_back({gain, now});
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
            const float room = kHeadroom - peakNow();
            if (gain * clipPeak(c) > room) {
                // Turned down to fit when that keeps most of it; otherwise it waits for room.
                if (room < 0.5f * gain * clipPeak(c)) continue;
                gain = room / clipPeak(c);
            }
            k.run = now - k.lastStart < 0.3 ? std::min(k.run + 1, kMaxRun) : 0;
            k.lastStart = now;
            k.waiting.pop_front();
            const float pitch = 1.0f + rules.pitchJitter * (2.0f * unit() - 1.0f) + rules.runStep * static_cast<float>(k.run);
            sounding_.push_back({c, now + clipSeconds(c) / pitch, gain * clipPeak(c)});
            start.push_back({c, gain, pitch});
        }
        return start;
    }

    // The sum of the peaks of what sounds now, the bed included.
    float peakNow() const {
        float sum = bedPeak_;
        for (const Sounding& s : sounding_) sum += s.peak;
        return sum;
    }
    int voicesOf(Clip c) const {
        return static_cast<int>(std::count_if(sounding_.begin(), sounding_.end(), [&](const Sounding& s) { return s.clip == c; }));
    }
    int sounding() const { return static_cast<int>(sounding_.size()); }

private:
    struct Waiting {
        float gain;
        double at;
    };
    struct Kind {
        std::deque<Waiting> waiting;
        double lastStart = -1e9;
        int run = 0;
    };
    struct Sounding {
        Clip clip;
        double end;
        float peak;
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
