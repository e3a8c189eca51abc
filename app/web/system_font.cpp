// A browser has no system fonts to ask: the page packages the game's own (see page/).
#include "app/window/system_font.h"

namespace fp {

std::pair<std::string, int> findCjkFont(bool& covers) {
    covers = false;
    return {};
}

}  // namespace fp
