#pragma once
// Sound through OpenAL: the synthesised clips played on a small pool of sources, as the mix
// planner schedules them, over a looping ambient bed. Without an audio device it stays silent
// after one warning.
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "app/window/clips.h"
#include "app/window/mix.h"
#include "platform/engine.h"

namespace fp {

class Log;

class AlSound : public SoundOutput {
public:
    explicit AlSound(Log& log);
    ~AlSound() override;
    AlSound(const AlSound&) = delete;
    AlSound& operator=(const AlSound&) = delete;

    void play(const std::string& clip, float volume) override;
    // Applies the global volume and starts the clips that waited; once per frame.
    void update();
    bool hasDevice() const { return device_ != nullptr; }

private:
    double now() const;
    void startDue();

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::array<unsigned, static_cast<size_t>(clips::Clip::Count)> buffers_{};
    unsigned ambientBuffer_ = 0;
    unsigned ambientSource_ = 0;
    std::vector<unsigned> sources_;
    size_t next_ = 0;
    float appliedVolume_ = -1;
    clips::MixPlanner planner_{clips::kAmbientPeak};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace fp
