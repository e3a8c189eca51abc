/*
 * Enters the component types for buying and upgrading into the registry, each under a text name
 * equal to its class name. The headers above are here because each add call needs the full type.
 */
#include "core/registration.h"
#include "platform/registry.h"
#include "purchases/BoxesAreaUpgrade.h"
#include "purchases/BuyBananaPump.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyCashier.h"
#include "purchases/BuyIceCream.h"
#include "purchases/BuyLevel.h"
#include "purchases/BuyMultiplePump.h"
#include "purchases/BuyPumperServer.h"
#include "purchases/BuySinglePump.h"
#include "purchases/BuySlide.h"
#include "purchases/BuyWatermelonPump.h"
#include "purchases/CheckBuying.h"
#include "purchases/PlayerUpgrade.h"
#include "purchases/ProducerUpgrade.h"
#include "purchases/PumpManager.h"
#include "purchases/Purchase.h"
#include "purchases/ServerUpgrade.h"
#include "purchases/SlideUpgrade.h"

namespace fp {

// The names are plain strings that the compiler doesn't tie to the classes: renaming a class
// leaves its registered name as it was, and a mistyped name still compiles.
void registerPurchasesComponents(ComponentRegistry& r) {
    r.add<Purchase>("Purchase");
    // The one entry here with a second argument; the others leave it to the registry's default.
    r.add<CheckBuying>("CheckBuying", 3);
    r.add<PumpManager>("PumpManager");
    r.add<BuySinglePump>("BuySinglePump");
    r.add<BuyMultiplePump>("BuyMultiplePump");
    r.add<BuyWatermelonPump>("BuyWatermelonPump");
    r.add<BuyBananaPump>("BuyBananaPump");
    r.add<BuySlide>("BuySlide");
    r.add<BuyCashier>("BuyCashier");
    r.add<BuyIceCream>("BuyIceCream");
    r.add<BuyPumperServer>("BuyPumperServer");
    r.add<BuyCarrierServer>("BuyCarrierServer");
    r.add<PlayerUpgrade>("PlayerUpgrade");
    r.add<ProducerUpgrade>("ProducerUpgrade");
    r.add<SlideUpgrade>("SlideUpgrade");
    r.add<ServerUpgrade>("ServerUpgrade");
    r.add<BoxesAreaUpgrade>("BoxesAreaUpgrade");
    r.add<BuyLevel>("BuyLevel");
}

}  // namespace fp
