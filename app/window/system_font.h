#pragma once
// Where the front end finds a font when none is given: the desktop asks fontconfig; a browser has
// no system fonts to ask and packages its own.
#include <string>
#include <utility>

namespace fp {

inline constexpr char32_t kCjkProbe = U'\u6361';  // a common Chinese character the titles use

// A font file (and face index) for Chinese text; `covers` tells whether it has Chinese characters.
// Empty when there is none.
std::pair<std::string, int> findCjkFont(bool& covers);

}  // namespace fp
