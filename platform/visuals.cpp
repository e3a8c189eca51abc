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
}

Color Visual::colorOf(const std::string& property) const {
    auto it = colors.find(property);
    return it == colors.end() ? Color::white() : it->second;
}

void Animator::setFloat(const std::string& n, float v) {
    floats[n] = v;
    if (history.size() > 2000) history.erase(history.begin(), history.begin() + 1000);
    history.push_back({n, v});
}
void Animator::setBool(const std::string& n, bool v) {
    bools[n] = v;
    if (history.size() > 2000) history.erase(history.begin(), history.begin() + 1000);
    history.push_back({n, v ? 1.0f : 0.0f});
}
void Animator::setTrigger(const std::string& n) {
    ++triggers[n];
    if (history.size() > 2000) history.erase(history.begin(), history.begin() + 1000);
    history.push_back({n, 1});
}
void Animator::resetTrigger(const std::string& n) { triggers.erase(n); }
float Animator::getFloat(const std::string& n) const {
    auto it = floats.find(n);
    return it == floats.end() ? 0.0f : it->second;
}
bool Animator::getBool(const std::string& n) const {
    auto it = bools.find(n);
    return it != bools.end() && it->second;
}
bool Animator::consumeTrigger(const std::string& n) {
    auto it = triggers.find(n);
    if (it == triggers.end() || it->second <= 0) return false;
    if (--it->second == 0) triggers.erase(it);
    return true;
}
int Animator::triggerCount(const std::string& n) const {
    auto it = triggers.find(n);
    return it == triggers.end() ? 0 : it->second;
}
void Animator::describe(FieldList<Animator>& f) { f.add("speed", &Animator::speed); }

void Effect::describe(FieldList<Effect>& f) {
    f.add("duration", &Effect::duration);
    f.add("color", &Effect::color);
    f.add("playOnEnable", &Effect::playOnEnable);
}
void Effect::play() {
    playing_ = true;
    startedAt_ = scene().time();
}
void Effect::stop() { playing_ = false; }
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
    e.sound().play(clipName, volume * e.sound().volume);
}

}  // namespace fp
