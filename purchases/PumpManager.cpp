/*
 * Lists PumpManager's one field, lockedPump, under its own name.
 */
#include "purchases/PumpManager.h"

#include "purchases/Purchase.h"

namespace fp {

void PumpManager::describe(FieldList<PumpManager>& f) { f.add("lockedPump", &PumpManager::lockedPump); }
void PumpManager::onFirstActive() {}
void PumpManager::UnlockPump(Purchase& _purchase) { (void)_purchase; }

}  // namespace fp
