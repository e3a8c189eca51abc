#pragma once
// Sound through OpenAL: the synthesised clips played on a small pool of sources. Without an
// audio device it stays silent after one warning.
#include <array>
#include <string>
#include <vector>

#include "app/window/clips.h"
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
    // Applies the global volume; once per frame.
    void update();
    bool hasDevice() const { return device_ != nullptr; }

private:
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::array<unsigned, static_cast<size_t>(clips::Clip::Count)> buffers_{};
    std::vector<unsigned> sources_;
    size_t next_ = 0;
    float appliedVolume_ = -1;
};

}  // namespace fp
