#pragma once
// The scene-wide one-shot sound player (the buy sound of purchase zones).
#include <string>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace fp {

class SoundManager : public Component {
public:
    static void describe(FieldList<SoundManager>& f) { (void)f; }
    void onFirstActive() override;
    // Plays the clip once, over whatever is already playing.
    void PlaySound(const std::string& clip);
    // The same, heard from where it happens (a zone sold, say).
    void PlaySoundAt(const std::string& clip, Vec3 where);

private:
    Handle<SoundSource> source;
};

}  // namespace fp
