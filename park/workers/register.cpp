/*
 * Adds the four worker components to the registry, each under a string equal to its class name.
 */
#include "core/registration.h"
#include "platform/registry.h"
#include "workers/CarrierServer.h"
#include "workers/CashierServer.h"
#include "workers/PumperServer.h"
#include "workers/ServerStats.h"

namespace fp {

void registerWorkersComponents(ComponentRegistry& r) {
    r.add<PumperServer>("PumperServer");
    r.add<CarrierServer>("CarrierServer");
    r.add<CashierServer>("CashierServer");
    r.add<ServerStats>("ServerStats");
}

}  // namespace fp
