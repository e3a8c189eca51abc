/*
 * Registers the customer components, pairing each class with the name string it is registered
 * under.
 */
#include "core/registration.h"
#include "customers/Consumer.h"
#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerGroup.h"
#include "customers/ConsumerManager.h"
#include "customers/GateController.h"
#include "customers/IceCreamConsumer.h"
#include "customers/IceCreamStand.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "platform/registry.h"

namespace fp {

// The strings are separate from the class names, so renaming a class does not change its
// registered name. ConsumerManager alone passes an explicit second argument; the others use the
// default.
void registerCustomersComponents(ComponentRegistry& r) {
    r.add<ConsumerManager>("ConsumerManager", 1);
    r.add<ConsumerDatabase>("ConsumerDatabase");
    r.add<SlideController>("SlideController");
    r.add<Mission>("Mission");
    r.add<SlideManager>("SlideManager");
    r.add<GateController>("GateController");
    r.add<ConsumerGroup>("ConsumerGroup");
    r.add<Consumer>("Consumer");
    r.add<IceCreamStand>("IceCreamStand");
    r.add<IceCreamConsumer>("IceCreamConsumer");
}

}  // namespace fp
