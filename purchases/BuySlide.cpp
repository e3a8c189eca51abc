/*
 * Lists the fields of BuySlide by name and derives its sold key from the id.
 */
#include "purchases/BuySlide.h"

namespace fp {

void BuySlide::describe(FieldList<BuySlide>& f) {
    f.add("slideObj", &BuySlide::slideObj);
    f.add("pool", &BuySlide::pool);
    f.add("newPoolTransform", &BuySlide::newPoolTransform);
    f.add("id", &BuySlide::id);
}
void BuySlide::onFirstActive() {}
void BuySlide::Result() {}
void BuySlide::Check() {}
// The id leads the key, so id 2 gives "2SlideisSold"; two slides sharing an id would share a key.
std::string BuySlide::SoldKey() const { return std::to_string(id) + "SlideisSold"; }

}  // namespace fp
