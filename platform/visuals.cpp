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

namespace {
// Sets the value under `name`, making the entry the first time only.
template <class Map, class V>
void put(Map& map, std::string_view name, V v) {
    auto it = map.find(name);
    if (it != map.end()) it->second = v;
    else map.emplace(std::string(name), v);
}
}  // namespace

void Animator::setFloat(std::string_view n, float v) { put(floats, n, v); }
void Animator::setBool(std::string_view n, bool v) { put(bools, n, v); }
void Animator::setTrigger(std::string_view n) {
    auto it = triggers.find(n);
    if (it != triggers.end()) ++it->second;
    else triggers.emplace(std::string(n), 1);
}
void Animator::resetTrigger(std::string_view n) {
    if (auto it = triggers.find(n); it != triggers.end()) triggers.erase(it);
}
float Animator::getFloat(std::string_view n) const {
    auto it = floats.find(n);
    return it == floats.end() ? 0.0f : it->second;
}
bool Animator::getBool(std::string_view n) const {
    auto it = bools.find(n);
    return it != bools.end() && it->second;
}
bool Animator::consumeTrigger(std::string_view n) {
    auto it = triggers.find(n);
    if (it == triggers.end() || it->second <= 0) return false;
    if (--it->second == 0) triggers.erase(it);
    return true;
}
int Animator::triggerCount(std::string_view n) const {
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
