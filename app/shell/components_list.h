#pragma once
// Every registered component kind with its designer fields and their defaults, for level
// designers (floatpark --list-components).
#include "platform/fields.h"

namespace fp {
Json describeComponents();
}
