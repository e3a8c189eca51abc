/*
 * Lists the designer fields of four pump purchases through one shared template, so they stay
 * alike; the purchase hooks change no state.
 */
#include "purchases/BuyPump.h"

#include "purchases/BuyBananaPump.h"
#include "purchases/BuyMultiplePump.h"
#include "purchases/BuySinglePump.h"
#include "purchases/BuyWatermelonPump.h"

namespace fp {

void BuyPump::Result() {}
void BuyPump::Check() {}
void BuyPump::onFirstActive() {}
void BuyPump::CopyId() {}
void BuyPump::Unlock(bool restoring) { (void)restoring; }
void BuyMultiplePump::CopyId() {}

// The machine's member pointer and name are parameters because BuyMultiplePump calls it
// `resultObj` and the other three `result`. `body` and `id` must be reachable under those names in
// each T.
template <class T>
static void describePump(FieldList<T>& f, Handle<SceneObject> T::*machine, const char* machineName) {
    f.add(machineName, machine);
    f.add("body", &T::body);
    f.add("id", &T::id);
}

void BuySinglePump::describe(FieldList<BuySinglePump>& f) { describePump(f, &BuySinglePump::result, "result"); }
void BuyWatermelonPump::describe(FieldList<BuyWatermelonPump>& f) { describePump(f, &BuyWatermelonPump::result, "result"); }
void BuyBananaPump::describe(FieldList<BuyBananaPump>& f) { describePump(f, &BuyBananaPump::result, "result"); }
void BuyMultiplePump::describe(FieldList<BuyMultiplePump>& f) { describePump(f, &BuyMultiplePump::resultObj, "resultObj"); }

}  // namespace fp
