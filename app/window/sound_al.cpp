/*
 * Opens the default audio device, fills one buffer per synthesised clip and starts a looping
 * ambient bed. A play request goes to the mix planner, and whatever the planner says is due is
 * then started on a pooled source, both right after the request and again on each update. A null
 * device_ marks the silent state, in which requests are still recorded but no OpenAL call is made.
 */
#include "app/window/sound_al.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/log.h"

namespace fp {

namespace {

// The audio libraries report every backend they try on stderr; without a device that is a page
// of noise for one fact, which the caller states once.
class QuietStderr {
public:
    QuietStderr() {
        // Flushed before the switch so that text already buffered still reaches the real stderr.
        // The redirection acts on descriptor 2, so it covers the whole process while this object
        // lives.
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        // Without a saved copy there would be no way back, so stderr is then left as it is.
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        // Whatever was buffered meanwhile must go to /dev/null before the real descriptor returns.
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

AlSound::AlSound(Log& log) {
    ALCdevice* device = nullptr;
    {
        // The scope ends before the warning below is printed, which would otherwise be swallowed
        // too.
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        const char* message = "no audio device: the game runs without sound";
        std::fprintf(stderr, "floatpark: %s\n", message);
        log.warning(message);
        return;
    }
    device_ = device;
    context_ = context;
    alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    for (size_t i = 0; i < buffers_.size(); ++i) {
        const std::vector<int16_t> samples = clips::synthesise(static_cast<clips::Clip>(i));
        // OpenAL copies the samples, so the vector may die with each pass. The buffer's index is
        // the clip's enum value, which startDue() relies on.
        alBufferData(buffers_[i], AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clips::kRate);
    }
    sources_.resize(15);
    alGenSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    // The sources sit on the listener: no distance fading, no panning that could add up.
    for (unsigned s : sources_) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);

    const std::vector<int16_t> bed = clips::synthesiseAmbient();
    alGenBuffers(1, &ambientBuffer_);
    alBufferData(ambientBuffer_, AL_FORMAT_MONO16, bed.data(), static_cast<ALsizei>(bed.size() * sizeof(int16_t)),
                 clips::kRate);
    alGenSources(1, &ambientSource_);
    alSourcei(ambientSource_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(ambientSource_, AL_BUFFER, static_cast<ALint>(ambientBuffer_));
    alSourcei(ambientSource_, AL_LOOPING, AL_TRUE);
    alSourcePlay(ambientSource_);
    if (alGetError() != AL_NO_ERROR) log.warning("sound: OpenAL reported an error while preparing the clips");
}

AlSound::~AlSound() {
    if (!device_) return;
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source; the context is released before it is destroyed.
    alSourceStop(ambientSource_);
    alDeleteSources(1, &ambientSource_);
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    alDeleteBuffers(1, &ambientBuffer_);
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

double AlSound::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void AlSound::play(const std::string& clip, float gain) {
    // At 10001 names the oldest 5000 go, leaving 5001 before the new one is added.
    if (played.size() > 10000) played.erase(played.begin(), played.begin() + 5000);
    played.push_back(clip);
    if (!device_ || gain <= 0 || volume <= 0) return;
    planner_.request(clips::nearest(clip), std::min(gain, 1.0f), now());
    startDue();
}

void AlSound::startDue() {
    for (const clips::Voice& v : planner_.due(now())) {
        // A free source, else the oldest one started.
        unsigned source = 0;
        // The search starts at next_ and wraps: from 13 it tries 13, 14, 0 and so on. Zero can
        // mean "none found" because it never names a source.
        for (size_t k = 0; k < sources_.size() && !source; ++k) {
            const unsigned s = sources_[(next_ + k) % sources_.size()];
            ALint state = 0;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) source = s;
        }
        if (!source) source = sources_[next_ % sources_.size()];
        next_ = (next_ + 1) % sources_.size();
        // A playing source does not accept another buffer, so it is stopped first.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<size_t>(v.clip)]));
        alSourcef(source, AL_GAIN, v.gain);
        alSourcef(source, AL_PITCH, v.pitch);
        alSourcePlay(source);
    }
}

void AlSound::update() {
    if (!device_) return;
    startDue();
    // appliedVolume_ starts at -1, so the first update sends any volume from 0 up.
    if (appliedVolume_ == volume) return;
    appliedVolume_ = volume;
    alListenerf(AL_GAIN, volume);
}

}  // namespace fp
