/*
 * Lists the designer fields of the visual and sound components under string names, and implements
 * the few behaviours that need more than stored values. Animator triggers are counters, spent one
 * firing at a time. An effect keeps only a flag and a start time; whether it has ended is worked
 * out from the scene clock when asked. Effects and sound sources both play through the engine's
 * sound output, at the object's position.
 */
#include "platform/visuals.h"

#include "platform/engine.h"

namespace fp {

void Visual::describe(FieldList<Visual>& f) {
    f.add("shape", &Visual::shape);
    f.add("size", &Visual::size);
    f.add("offset", &Visual::offset);
    f.add("color", &Visual::color);
    f.add("textureOffset", &Visual::textureOffset);
    f.add("walkable", &Visual::walkable);
    f.add("solid", &Visual::solid);
    f.add("round", &Visual::round);
    f.add("profile", &Visual::profile);
    f.add("path", &Visual::path);
    f.add("section", &Visual::section);
    f.add("exponents", &Visual::exponents);
    f.add("water", &Visual::water);
    f.add("stripes", &Visual::stripes);
    f.add("stripeColor", &Visual::stripeColor);
}

// An unset property reads as white, and asking for it adds no entry to the map.
Color Visual::colorOf(const std::string& property) const {
    auto it = colors.find(property);
    return it == colors.end() ? Color::white() : it->second;
}

// Drops every pending firing of the name at once, not just one.
void Animator::resetTrigger(std::string_view n) {
    std::erase_if(triggers, [n](const auto& t) { return t.first == n; });
}
// Spends one firing: a trigger set twice returns true twice, then false. Reaching zero erases the
// entry, so `t` must not be used after resetTrigger.
bool Animator::consumeTrigger(std::string_view n) {
    int* t = slot(triggers, n);
    if (!t || *t <= 0) return false;
    if (--*t == 0) resetTrigger(n);
    return true;
}
void Animator::describe(FieldList<Animator>& f) { f.add("speed", &Animator::speed); }

void Effect::describe(FieldList<Effect>& f) {
    f.add("style", &Effect::style);
    f.add("duration", &Effect::duration);
    f.add("color", &Effect::color);
    f.add("playOnEnable", &Effect::playOnEnable);
    f.add("clip", &Effect::clip);
}
// Calling this during a burst restarts its duration from the current scene time.
void Effect::play() {
    playing_ = true;
    startedAt_ = scene().time();
    // Bursts that light up as a level is built would all sound at once.
    if (!clip.empty() && scene().frame() > 0) {
        SoundOutput& sound = scene().engine().sound();
        sound.playAt(clip, sound.volume, object().position());
    }
}
void Effect::stop() { playing_ = false; }
// Started at 5 with a duration of 1, this turns false at 6, although playing_ stays set until
// stop().
bool Effect::isPlaying() const { return playing_ && scene().time() - startedAt_ < duration; }
void Effect::onEnabled() {
    if (playOnEnable) play();
}

void Label::describe(FieldList<Label>& f) {
    f.add("text", &Label::text);
    f.add("fontSize", &Label::fontSize);
    f.add("color", &Label::color);
}

void Image::describe(FieldList<Image>& f) {
    f.add("sprite", &Image::sprite);
    f.add("fillAmount", &Image::fillAmount);
    f.add("radial", &Image::radial);
    f.add("color", &Image::color);
}

void Canvas::describe(FieldList<Canvas>& f) {
    f.add("screen", &Canvas::screen);
    f.add("anchor", &Canvas::anchor);
    f.add("faceCamera", &Canvas::faceCamera);
}

void Button::describe(FieldList<Button>& f) {
    f.add("action", &Button::action);
    f.add("size", &Button::size);
}

void SoundSource::describe(FieldList<SoundSource>& f) {
    f.add("clip", &SoundSource::clip);
    f.add("volume", &SoundSource::volume);
}
void SoundSource::play() { playOnce(clip); }
void SoundSource::playOnce(const std::string& clipName) {
    if (clipName.empty()) return;
    Engine& e = scene().engine();
    // A source at 0.5 with the output at 0.8 plays at 0.4.
    e.sound().playAt(clipName, volume * e.sound().volume, object().position());
}

}  // namespace fp
