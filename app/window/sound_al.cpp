/*
 * Plays synthesised clips through OpenAL when the mix planner releases them. A sound passes from
 * play or playAt through request, which hands the planner its gain, time and pan, to startDue,
 * which gives each voice now due a source from a ring. update calls startDue again each frame for
 * voices that had to wait, and sends the music and master gains only when they change. The
 * constructor prepares every buffer beforehand; without a device, device_ stays null and later
 * calls return before reaching OpenAL.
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
    // Redirects descriptor 2 itself, since a library need not write through this program's stderr
    // stream. The flush first lets earlier text out. The redirection holds for the whole process,
    // other threads included, so it should span as little as possible.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    // Flushed while descriptor 2 still leads to /dev/null, so buffered noise does not surface once
    // stderr is back.
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

AlSound::AlSound(Log& log) {
    ALCdevice* device = nullptr;
    {
        // The block ends the silence before the warning below has to reach stderr.
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    // Whatever was made is undone in reverse order. The members are set only after both steps
    // worked, so a non-null device_ also means a current context.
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
    // Stereo buffers go to the left and right outputs as they are, unpanned by the library, so
    // the pan law and the peaks the planner counts are the ones heard.
    const bool direct = alIsExtensionPresent("AL_SOFT_direct_channels");
    auto stereoBuffer = [](unsigned& buffer, const std::vector<int16_t>& samples) {
        alGenBuffers(1, &buffer);
        // The size is in bytes: 1000 stereo frames are 2000 samples, 4000 bytes. OpenAL copies
        // them, so the vector may be a temporary.
        alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                     clips::kRate);
    };
    for (size_t i = 0; i < buffers_.size(); ++i) {
        const std::vector<int16_t> mono = clips::synthesise(static_cast<clips::Clip>(i));
        for (int slot = 0; slot < clips::kPanSlots; ++slot)
            stereoBuffer(buffers_[i][static_cast<size_t>(slot)], clips::stereoAt(mono, clips::slotPan(slot)));
    }
    // At most fifteen clips sound at once. The two loops get sources of their own, which startDue
    // can therefore never take.
    sources_.resize(15);
    alGenSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    auto onListener = [direct](unsigned source) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        if (direct) alSourcei(source, 0x1033 /* AL_DIRECT_CHANNELS_SOFT */, AL_TRUE);
    };
    for (unsigned s : sources_) onListener(s);

    auto loop = [&](unsigned& buffer, unsigned& source, const std::vector<int16_t>& samples) {
        stereoBuffer(buffer, samples);
        alGenSources(1, &source);
        onListener(source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
    };
    loop(ambientBuffer_, ambientSource_, clips::synthesiseAmbientStereo());
    loop(musicBuffer_, musicSource_, clips::synthesiseMusic());
    if (alGetError() != AL_NO_ERROR) log.warning("sound: OpenAL reported an error while preparing the clips");
}

// Sources go before buffers, because OpenAL refuses to delete a buffer that a source still holds;
// the context is released before it is destroyed.
AlSound::~AlSound() {
    if (!device_) return;
    for (unsigned source : {ambientSource_, musicSource_}) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    alDeleteBuffers(1, &ambientBuffer_);
    alDeleteBuffers(1, &musicBuffer_);
    for (auto& slots : buffers_) alDeleteBuffers(static_cast<ALsizei>(slots.size()), slots.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

double AlSound::now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count(); }

void AlSound::play(const std::string& clip, float gain) { request(clip, gain, 0.0f); }

void AlSound::playAt(const std::string& clip, float gain, Vec3 where) {
    const glm::vec4 c = view_ * glm::vec4(where.x, where.y, where.z, 1.0f);
    // Behind the camera a point has no place across the screen: heard in the middle.
    request(clip, gain, c.w > 1e-4f ? clips::panFromScreen(c.x / c.w) : 0.0f);
}

void AlSound::request(const std::string& clip, float gain, float pan) {
    // The record is kept even without a device. At 10001 entries the oldest 5000 are dropped,
    // leaving 5001 before the new one.
    if (played.size() > 10000) played.erase(played.begin(), played.begin() + 5000);
    played.push_back(clip);
    if (!device_ || gain <= 0 || volume <= 0) return;
    planner_.request(clips::nearest(clip), std::min(gain, 1.0f), now(), pan);
    startDue();
}

void AlSound::startDue() {
    for (const clips::Voice& v : planner_.due(now())) {
        // A free source, else the oldest one started.
        unsigned source = 0;
        // The search starts at next_ and wraps: from 14 it tries 14, 0, 1 and so on. OpenAL names
        // no source 0, so 0 can mean none found.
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
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<size_t>(v.clip)][static_cast<size_t>(v.slot)]));
        alSourcef(source, AL_GAIN, v.gain);
        alSourcef(source, AL_PITCH, v.pitch);
        alSourcePlay(source);
    }
}

void AlSound::update() {
    if (!device_) return;
    startDue();
    if (const float music = planner_.musicGain(); music != appliedMusic_) {
        appliedMusic_ = music;
        alSourcef(musicSource_, AL_GAIN, music);
    }
    if (appliedVolume_ == volume) return;
    appliedVolume_ = volume;
    alListenerf(AL_GAIN, volume);
}

}  // namespace fp
