#pragma once
// The sound on/off button: mutes the whole game through the global volume and remembers it.
#include "platform/engine.h"

namespace fp {

class SettingScript : public Component {
public:
    Handle<SceneObject> soundOnSprite;
    Handle<SceneObject> soundOffSprite;

    static void describe(FieldList<SettingScript>& f);
    void onFirstActive() override;
    // The button's action.
    void OpenCloseSound();
    // Shows the face that matches the current choice.
    void ChangeButtonTexture();

    bool soundIsOn() const { return isSoundOn; }

private:
    bool isSoundOn = true;
};

}  // namespace fp
