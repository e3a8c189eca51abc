#include "purchases/CheckBuying.h"

namespace fp {

void CheckBuying::describe(FieldList<CheckBuying>& f) { f.add("dontCheck", &CheckBuying::dontCheck); }
void CheckBuying::onCreated() { shared = this; }
void CheckBuying::CheckBuy() {}
void CheckBuying::CloseAll() {}
void CheckBuying::OpenAll() {}

}  // namespace fp
