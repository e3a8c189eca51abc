// The desktop's fonts, through fontconfig.
#include "app/window/system_font.h"

#include <fontconfig/fontconfig.h>

namespace fp {

// Walks fontconfig's list from the best match down. The first font with a file is kept as a
// fallback; the first that holds kCjkProbe replaces it, sets `covers` and ends the search.
std::pair<std::string, int> findCjkFont(bool& covers) {
    covers = false;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::pair<std::string, int> best;
    FcResult result = FcResultNoMatch;
    // FcTrue drops fonts that add no characters to those before them, which shortens the walk.
    if (FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            FcCharSet* chars = nullptr;
            const bool has =
                FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, kCjkProbe);
            if (best.first.empty()) best = {reinterpret_cast<const char*>(file), index};
            if (has) {
                best = {reinterpret_cast<const char*>(file), index};
                covers = true;
                break;
            }
        }
        // The file names belong to the set's patterns; `best` holds its own copy by now, so the
        // set can go.
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return best;
}

}  // namespace fp
