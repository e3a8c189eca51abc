#pragma once
// Sound through OpenAL: the synthesised clips played on a small pool of sources, as the mix
// planner schedules them, over a looping ambient bed and music. Each clip is made in stereo at a
// few places from left to right, and a sound is heard at the one nearest to where it happens on
// the screen. Without an audio device it stays silent after one warning.
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include <glm/glm.hpp>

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
    void playAt(const std::string& clip, float volume, Vec3 where) override;
    // The camera of the frame drawn last, which places the sounds left and right.
    void setView(const glm::mat4& viewProjection) { view_ = viewProjection; }
    // Applies the global volume and starts the clips that waited; once per frame.
    void update();
    bool hasDevice() const { return device_ != nullptr; }

private:
    double now() const;
    void request(const std::string& clip, float gain, float pan);
    void startDue();

    void* device_ = nullptr;
    void* context_ = nullptr;
    // Each clip's buffer at each pan.
    std::array<std::array<unsigned, clips::kPanSlots>, static_cast<size_t>(clips::Clip::Count)> buffers_{};
    unsigned ambientBuffer_ = 0;
    unsigned ambientSource_ = 0;
    unsigned musicBuffer_ = 0;
    unsigned musicSource_ = 0;
    float appliedMusic_ = -1;
    glm::mat4 view_{1.0f};
    std::vector<unsigned> sources_;
    size_t next_ = 0;
    float appliedVolume_ = -1;
    clips::MixPlanner planner_{clips::kAmbientPeak + clips::kMusicPeak};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace fp
