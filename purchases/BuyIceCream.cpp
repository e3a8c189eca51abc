/*
 * Offers `resultObj` and `body` as designer fields; the purchase hooks change no state.
 */
#include "purchases/BuyIceCream.h"

namespace fp {

void BuyIceCream::describe(FieldList<BuyIceCream>& f) {
    f.add("resultObj", &BuyIceCream::resultObj);
    f.add("body", &BuyIceCream::body);
}
void BuyIceCream::Result() {}
void BuyIceCream::Check() {}
void BuyIceCream::Unlock(bool restoring) { (void)restoring; }

}  // namespace fp
