/*
 * Registers the production components under their string names, so the registry knows each type by
 * name.
 */
#include "core/registration.h"
#include "platform/registry.h"
#include "production/BoxzoneManager.h"
#include "production/ObjectRigController.h"
#include "production/Producer.h"
#include "production/PumpObject.h"
#include "production/RawManager.h"
#include "production/Trash.h"
#include "production/VipFloatProducer.h"

namespace fp {

void registerProductionComponents(ComponentRegistry& r) {
    r.add<ObjectRigController>("ObjectRigController");
    r.add<Producer>("Producer");
    r.add<PumpObject>("PumpObject");
    // Declared in PumpObject.h together with PumpObject, which is why it has no include of its
    // own; the other components each have their own header.
    r.add<ConveyerMaterialOffset>("ConveyerMaterialOffset");
    r.add<BoxzoneManager>("BoxzoneManager");
    r.add<RawManager>("RawManager");
    r.add<Trash>("Trash");
    r.add<VipFloatProducer>("VipFloatProducer");
}

}  // namespace fp
