#include "sound/SoundManager.h"

namespace fp {

void SoundManager::onFirstActive() { source = get<SoundSource>(); }

void SoundManager::PlaySound(const std::string& clip) {
    if (SoundSource* s = source.get()) {
        s->playOnce(clip);
        return;
    }
    // Without a source of its own the clip still plays, at the global volume.
    if (!clip.empty()) engine().sound().play(clip, engine().sound().volume);
}

void SoundManager::PlaySoundAt(const std::string& clip, Vec3 where) {
    if (clip.empty()) return;
    const float volume = source ? source->volume : 1.0f;
    engine().sound().playAt(clip, volume * engine().sound().volume, where);
}

}  // namespace fp
