#pragma once
// Text: one font through FreeType (given by --font, else a font with Chinese characters found
// through fontconfig), glyphs rasterised into an atlas texture the first time they are drawn.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fp {

// Code points of UTF-8 text; a malformed byte reads as U+FFFD (layout.cpp).
std::u32string decodeUtf8(std::string_view text);

class FontAtlas {
public:
    static constexpr int kPixelSize = 48;  // glyphs are rasterised at this em height
    static constexpr int kAtlasSize = 2048;
    // Each letter's outline is kept beside it in the atlas's second channel: the letter pushed
    // out this far (atlas pixels) every way. It reaches into a clear border of kBorder round the
    // letter's rectangle, wide enough for the outline and a drop shadow read from there.
    static constexpr float kOutline = 3.6f;
    static constexpr int kBorder = 10;
    static constexpr long kWholeFontGlyphs = 600;  // fonts up to this many glyphs are drawn in whole when opened

    FontAtlas() = default;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Opens `file`, or the font fontconfig finds for Chinese text. Returns a message for the user
    // when something is amiss (no font at all, or one without Chinese characters); empty otherwise.
    // A font small enough (kWholeFontGlyphs) is drawn into the atlas whole, at once, or with
    // `later` by drawInSome.
    std::string open(const std::optional<std::filesystem::path>& file, bool later = false);
    // Draws more of a whole font's glyphs in, in the font's order, until `budget` has passed;
    // true once none is left (the atlas then as open would have drawn it).
    bool drawInSome(std::chrono::steady_clock::duration budget);
    bool ready() const { return face_ != nullptr; }
    const std::string& fontFile() const { return file_; }

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas rectangle
        float width = 0, height = 0;           // pixels at kPixelSize
        float left = 0, top = 0;               // bearing from the pen position (top: up)
        float advance = 0;
    };
    const Glyph& glyph(char32_t c);
    float lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }

    // The GL texture (RG8, mipmapped: the letters, their outlines), refreshed with any new
    // glyphs; created on first use.
    unsigned texture();

private:
    bool openFace(const std::string& file, int index, bool later);
    void clearAtlas();

    void* library_ = nullptr;
    void* face_ = nullptr;
    std::string file_;
    float lineHeight_ = kPixelSize * 1.2f;
    float ascender_ = kPixelSize * 0.9f;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<uint8_t> pixels_;  // two bytes a pixel: the letter, its outline
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    bool drawingIn_ = false;      // a whole font's glyphs still to be drawn in
    unsigned long nextChar_ = 0;  // the next of them
    bool dirty_ = true;
    unsigned texture_ = 0;
};

}  // namespace fp
