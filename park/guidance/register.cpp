/*
 * Adds the guidance components to the registry, each under a text name.
 */
#include "core/registration.h"
#include "guidance/IdleGuide.h"
#include "guidance/Pointer.h"
#include "guidance/Tutorial.h"
#include "guidance/Tutorials.h"
#include "platform/registry.h"

namespace fp {

void registerGuidanceComponents(ComponentRegistry& r) {
    r.add<TargetIndicator>("TargetIndicator");
    r.add<ArrowAnim>("ArrowAnim");
    r.add<Tutorial>("Tutorial");
    // Names are separate literals, so renaming a class leaves them unchanged. CanvasTutorial, a
    // shared base, is not added.
    r.add<Level2Tut>("Level2Tut");
    r.add<Level3Tut>("Level3Tut");
    r.add<Level4Tut>("Level4Tut");
    r.add<Level5Tut>("Level5Tut");
    r.add<EndLevelTut>("EndLevelTut");
    r.add<IdleGuide>("IdleGuide");
}

}  // namespace fp
