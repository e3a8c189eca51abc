/*
 * Switches the game's sound on and off from a button and keeps the choice in the save. The saved
 * number is also used as the volume, 0 for mute and 1 for full, so both branches of the toggle
 * must write the same number to each.
 */
#include "sound/SettingScript.h"

#include "core/SaveKeys.h"
#include "platform/visuals.h"

namespace fp {

void SettingScript::describe(FieldList<SettingScript>& f) {
    f.add("soundOnSprite", &SettingScript::soundOnSprite);
    f.add("soundOffSprite", &SettingScript::soundOffSprite);
}

void SettingScript::onFirstActive() {
    const int saved = SaveKeys::SoundOn.read(engine());
    engine().sound().volume = static_cast<float>(saved);
    // isSoundOn starts true, so only a saved 0 has to change it before the button face is drawn.
    if (saved == 0) isSoundOn = false;
    ChangeButtonTexture();
    // The button in the scene calls the toggle.
    if (Button* b = get<Button>()) b->onPress = [this] { OpenCloseSound(); };
}

void SettingScript::OpenCloseSound() {
    const bool wasOn = isSoundOn;
    isSoundOn = !isSoundOn;
    if (wasOn) {
        engine().sound().volume = 0;
        SaveKeys::SoundOn.write(engine(), 0);
    } else {
        engine().sound().volume = 1;
        SaveKeys::SoundOn.write(engine(), 1);
    }
    ChangeButtonTexture();
}

void SettingScript::ChangeButtonTexture() {
    if (SceneObject* on = soundOnSprite.get()) on->setActive(isSoundOn);
    if (SceneObject* off = soundOffSprite.get()) off->setActive(!isSoundOn);
}

}  // namespace fp
