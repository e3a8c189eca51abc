#include "settings/SoundManager.h"

namespace fp {

void SoundManager::onFirstActive() {
    source = get<SoundSource>();
    SharedInstance = this;
}

void SoundManager::PlaySound(const std::string& clip) {
    if (SoundSource* s = source.get()) {
        s->playOnce(clip);
        return;
    }
    // Without a source of its own the clip still plays, at the global volume.
    if (!clip.empty()) engine().sound().play(clip, engine().sound().volume);
}

}  // namespace fp
