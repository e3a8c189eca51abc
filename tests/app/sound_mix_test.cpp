// The sound mix: the clips' levels, the ambient loop, and the planner that keeps a busy park from
// clipping or droning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/window/clips.h"
#include "app/window/mix.h"

namespace fp {
namespace {

using clips::Clip;
using clips::MixPlanner;

int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

TEST(SoundClips, EachClipPeaksWhereTheMixerCountsItAndTheBedLoopsWithoutASeam) {
    for (int c = 0; c < static_cast<int>(Clip::Count); ++c) {
        const Clip clip = static_cast<Clip>(c);
        const auto samples = clips::synthesise(clip);
        EXPECT_NEAR(peakOf(samples) / 32767.0, clips::clipPeak(clip), 0.002) << clips::clipName(clip);
        EXPECT_EQ(samples.size(), static_cast<size_t>(clips::clipSeconds(clip) * clips::kRate)) << clips::clipName(clip);
        // Starts and ends near silence, so a clip cut short or started on a busy mix does not click.
        EXPECT_LT(std::abs(samples.front()), 2000) << clips::clipName(clip);
        EXPECT_LT(std::abs(samples.back()), 1500) << clips::clipName(clip);
    }
    const auto bed = clips::synthesiseAmbient();
    EXPECT_NEAR(peakOf(bed) / 32767.0, clips::kAmbientPeak, 0.002);
    // The jump from the loop's last sample to its first is no larger than a step inside it.
    int largestStep = 0;
    for (size_t i = 1; i < bed.size(); ++i) largestStep = std::max(largestStep, std::abs(bed[i] - bed[i - 1]));
    EXPECT_LE(std::abs(bed.front() - bed.back()), largestStep);
}

// Plays a busy park through the planner frame by frame: random requests of every kind, with
// bursts of forty notes collected at once. Returns the largest sum of peaks sounding at once.
float busyPark(MixPlanner& mix, double seconds, int& started) {
    uint32_t r = 7;
    auto next = [&] { return (r = r * 1103515245u + 12345u) >> 16; };
    float worst = 0;
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        if (next() % 90 == 0)
            for (int k = 0; k < 40; ++k) mix.request(Clip::MoneyPickup, 1, t);
        for (int k = 0; k < 3; ++k)
            if (next() % 12 == 0) mix.request(static_cast<Clip>(next() % static_cast<unsigned>(Clip::Count)), 1, t);
        started += static_cast<int>(mix.due(t).size());
        worst = std::max(worst, mix.peakNow());
    }
    return worst;
}

TEST(SoundMix, EverythingSoundingAtOnceStaysUnderFullScale) {
    MixPlanner mix(clips::kAmbientPeak);
    int started = 0;
    const float worst = busyPark(mix, 120, started);
    EXPECT_LE(worst, MixPlanner::kHeadroom + 1e-6f);
    EXPECT_LT(20 * std::log10(worst), -1.0) << "dBFS";
    EXPECT_GT(started, 600) << "the park is still heard";
}

TEST(SoundMix, ABurstOfNotesPlaysAsAQuickRisingRunOfAFewVoices) {
    MixPlanner mix(clips::kAmbientPeak);
    for (int k = 0; k < 40; ++k) mix.request(Clip::MoneyPickup, 1, 0);
    std::vector<clips::Voice> heard;
    std::vector<double> at;
    for (double t = 0; t < 3; t += 1.0 / 60) {
        for (const clips::Voice& v : mix.due(t)) {
            heard.push_back(v);
            at.push_back(t);
        }
        EXPECT_LE(mix.voicesOf(Clip::MoneyPickup), clips::rulesFor(Clip::MoneyPickup).maxVoices);
    }
    // Not forty tones at once, not forty in a row: the first few, spaced out, within a second.
    ASSERT_GE(heard.size(), 5u);
    EXPECT_LE(heard.size(), 12u);
    EXPECT_LT(at.back(), 1.0);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], clips::rulesFor(Clip::MoneyPickup).minGap - 1e-9);
    // Each chime of the run a little higher than the first.
    EXPECT_GT(heard.back().pitch, heard.front().pitch + 0.1f);
}

TEST(SoundMix, AVoiceThatDoesNotFitIsTurnedDownOrWaits) {
    struct Case {
        const char* name;
        float bedPeak;
        bool startsAtOnce;
        bool turnedDown;
    };
    const Case cases[] = {
        {"room for it", 0.0f, true, false},
        {"room for most of it: turned down", MixPlanner::kHeadroom - 0.3f, true, true},
        {"room for less than half: waits", MixPlanner::kHeadroom - 0.1f, false, false},
    };
    for (const Case& c : cases) {
        MixPlanner mix(c.bedPeak);
        mix.request(Clip::Purchase, 1, 0);
        const auto voices = mix.due(0);
        ASSERT_EQ(voices.size(), c.startsAtOnce ? 1u : 0u) << c.name;
        if (c.startsAtOnce) {
            EXPECT_EQ(voices[0].gain < 1.0f, c.turnedDown) << c.name;
        }
        EXPECT_LE(mix.peakNow(), MixPlanner::kHeadroom + 1e-6f) << c.name;
    }
}

}  // namespace
}  // namespace fp
