/*
 * Fills a registry with the engine layer's component kinds: visuals, sound and input directly by
 * name, then physics and navigation through two functions declared here and defined elsewhere, so
 * neither subsystem's header is needed.
 */
#include "platform/register.h"

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/visuals.h"

namespace fp {

void registerPhysicsComponents(ComponentRegistry& r);
void registerNavComponents(ComponentRegistry& r);

void registerPlatformComponents(ComponentRegistry& r) {
    r.add<Visual>("Visual");
    r.add<Animator>("Animator");
    r.add<Effect>("Effect");
    r.add<Label>("Label");
    r.add<Image>("Image");
    r.add<Canvas>("Canvas");
    r.add<Button>("Button");
    r.add<SoundSource>("SoundSource");
    r.add<Joystick>("Joystick");
    r.add<MoveController>("MoveController");
    registerPhysicsComponents(r);
    registerNavComponents(r);
}

}  // namespace fp
