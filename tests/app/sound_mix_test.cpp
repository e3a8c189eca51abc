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

// Plays a busy park through the planner frame by frame: random requests of every kind from all
// over the screen, with bursts of forty notes collected at once. Returns the largest sum of peaks
// sounding at once in either channel.
float busyPark(MixPlanner& mix, double seconds, int& started) {
    uint32_t r = 7;
    auto next = [&] { return (r = r * 1103515245u + 12345u) >> 16; };
    float worst = 0;
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        if (next() % 90 == 0)
            for (int k = 0; k < 40; ++k) mix.request(Clip::MoneyPickup, 1, t);
        for (int k = 0; k < 3; ++k)
            if (next() % 12 == 0)
                mix.request(static_cast<Clip>(next() % static_cast<unsigned>(Clip::Count)), 1, t,
                            static_cast<float>(next() % 201) / 100.0f - 1.0f);
        started += static_cast<int>(mix.due(t).size());
        worst = std::max(worst, mix.peakNow());
    }
    return worst;
}

TEST(SoundMix, EverythingSoundingAtOnceStaysUnderFullScale) {
    MixPlanner mix(clips::kAmbientPeak + clips::kMusicPeak);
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

TEST(SoundMix, APanKeepsTheClipsPowerAndPlacesItOnItsSide) {
    struct Case {
        float pan;
        float left, right;
    };
    const Case cases[] = {
        {-1.0f, 1.0f, 0.0f},        {0.0f, 0.70711f, 0.70711f}, {1.0f, 0.0f, 1.0f}, {-3.0f, 1.0f, 0.0f} /* clamped */,
        {0.5f, 0.38268f, 0.92388f},
    };
    for (const Case& c : cases) {
        const clips::PanGains g = clips::panGains(c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-4f) << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-4f) << c.pan;
    }
    for (float pan = -1; pan <= 1; pan += 0.05f) {
        const clips::PanGains g = clips::panGains(pan), mirror = clips::panGains(-pan);
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5f) << "constant power at " << pan;
        EXPECT_NEAR(g.left, mirror.right, 1e-5f) << "the two sides mirror each other at " << pan;
    }
    // Across the screen: the middle is the middle slot, the edges the outer ones, off screen stays
    // at the edge, and each slot is heard where it is made.
    EXPECT_EQ(clips::panSlot(clips::panFromScreen(0.0f)), clips::kPanSlots / 2);
    EXPECT_EQ(clips::panSlot(clips::panFromScreen(-1.0f)), 0);
    EXPECT_EQ(clips::panSlot(clips::panFromScreen(5.0f)), clips::kPanSlots - 1);
    EXPECT_LT(clips::panSlot(clips::panFromScreen(-0.4f)), clips::kPanSlots / 2);
    for (int slot = 0; slot < clips::kPanSlots; ++slot) EXPECT_EQ(clips::panSlot(clips::slotPan(slot)), slot);
    // A clip made at a side is louder there, and keeps its samples' power.
    const auto mono = clips::synthesise(Clip::CoinPaid);
    const auto stereo = clips::stereoAt(mono, clips::slotPan(0));
    double left = 0, right = 0, power = 0;
    for (size_t i = 0; i < mono.size(); ++i) {
        left += std::pow(stereo[2 * i], 2);
        right += std::pow(stereo[2 * i + 1], 2);
        power += std::pow(mono[i], 2);
    }
    EXPECT_GT(left, 4 * right);
    EXPECT_NEAR((left + right) / power, 1.0, 0.01);
}

TEST(SoundMix, VoicesOnOneSideLeaveRoomOnTheOther) {
    // Sounds at the left edge fill the left channel: the planner counts each channel.
    MixPlanner mix(0.03f);
    mix.request(Clip::Purchase, 1, 0, -1.0f);
    mix.request(Clip::Splash, 1, 0, -1.0f);
    const auto voices = mix.due(0);
    ASSERT_EQ(voices.size(), 1u) << "the splash finds no room on the left and waits";
    EXPECT_EQ(voices[0].clip, Clip::Purchase);
    EXPECT_EQ(voices[0].slot, 0);
    EXPECT_GT(mix.peakLeft(), mix.peakRight() + 0.3f);
    // A sound on the right still starts whole, while the one on the left waits on.
    mix.request(Clip::Slide, 1, 0.2, 1.0f);
    const auto right = mix.due(0.2);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].clip, Clip::Slide);
    EXPECT_FLOAT_EQ(right[0].gain, 1.0f);
    EXPECT_LE(mix.peakNow(), MixPlanner::kHeadroom + 1e-6f);
}

// The limiter that lifts the music: quiet parts up by the makeup, no sample past the old peak,
// both channels turned alike, and a loop's start limited by what sounds at its end.
TEST(SoundClips, TheLimiterLiftsTheQuietPartsUnderAnUnchangedPeak) {
    const size_t n = clips::kRate;  // one second
    const size_t loud = n - 2000;   // a loud tone near the end, quiet everywhere else
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "a loop" : "a clip");
        std::vector<float> left(n), right(n);
        for (size_t i = 0; i < n; ++i) {
            const float tone = std::sin(0.05f * static_cast<float>(i));
            left[i] = (i >= loud ? 1.0f : 0.1f) * tone;
            right[i] = 0.5f * left[i];
        }
        const std::vector<float> before = left;
        clips::synth::limit({&left, &right}, 2.0f, loop);
        float peak = 0;
        for (size_t i = 0; i < n; ++i) {
            peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
            if (std::abs(before[i]) > 0.05f) {
                EXPECT_NEAR(right[i] / left[i], 0.5f, 1e-4f) << "sample " << i;
            }
        }
        EXPECT_LE(peak, 1.0f + 1e-5f);
        EXPECT_GT(peak, 0.95f) << "the loud part keeps its peak";
        // The quiet middle comes up by the makeup, and a loop's first samples, which follow the
        // loud end, come up only as far as the peak allows.
        const size_t mid = n / 2;
        EXPECT_NEAR(std::abs(left[mid]), 2.0f * std::abs(before[mid]), 1e-4f);
        float startGain = 0;
        for (size_t i = 0; i < 40; ++i)
            if (std::abs(before[i]) > 0.01f) startGain = std::max(startGain, std::abs(left[i] / before[i]));
        if (loop) {
            EXPECT_LT(startGain, 1.5f);
        } else {
            EXPECT_NEAR(startGain, 2.0f, 1e-3f);
        }
    }
}

TEST(SoundMix, TheMusicLoopsSeamlesslyInStereoAndStepsBackForTheFanfare) {
    const auto music = clips::synthesiseMusic();
    ASSERT_EQ(music.size() % 2, 0u);
    const size_t frames = music.size() / 2;
    EXPECT_GT(frames, static_cast<size_t>(8 * clips::kRate)) << "long enough not to nag";
    int peak = 0, largestStep = 0;
    double side = 0, mid = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            peak = std::max(peak, std::abs(static_cast<int>(music[2 * i + ch])));
            if (i > 0) largestStep = std::max(largestStep, std::abs(music[2 * i + ch] - music[2 * (i - 1) + ch]));
        }
        side += std::pow((music[2 * i] - music[2 * i + 1]) / 2.0, 2);
        mid += std::pow((music[2 * i] + music[2 * i + 1]) / 2.0, 2);
    }
    EXPECT_NEAR(peak / 32767.0, clips::kMusicPeak, 0.002);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE(std::abs(music[ch] - music[2 * (frames - 1) + ch]), largestStep) << "the seam of channel " << ch;
    EXPECT_GT(side / mid, 0.01) << "wider than mono";
    const auto bed = clips::synthesiseAmbientStereo();
    double bedSide = 0;
    for (size_t i = 0; i < bed.size() / 2; ++i) bedSide += std::abs(bed[2 * i] - bed[2 * i + 1]);
    EXPECT_GT(bedSide, 0) << "the bed's two sides differ";

    MixPlanner mix(clips::kAmbientPeak + clips::kMusicPeak);
    EXPECT_EQ(mix.musicGain(), 1.0f);
    mix.request(Clip::Purchase, 1, 0);
    ASSERT_EQ(mix.due(0).size(), 1u);
    EXPECT_EQ(mix.musicGain(), MixPlanner::kMusicDucked);
    mix.due(clips::clipSeconds(Clip::Purchase) + 0.1);
    EXPECT_EQ(mix.musicGain(), 1.0f) << "back once the fanfare is over";
}

}  // namespace
}  // namespace fp
