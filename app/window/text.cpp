/*
 * Draws characters with FreeType into a two-channel atlas in memory and uploads it as a GL
 * texture. open chooses a font, openFace loads it and empties the atlas, glyph draws and packs a
 * character the first time it is asked for, and texture sends the pixels when dirty_ is set. A
 * frame should therefore ask for its glyphs before it calls texture, or new ones are not in the
 * upload. When the atlas fills up it is emptied, after which Glyph references and coordinates
 * handed out earlier no longer hold.
 */
#include "app/window/text.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "app/window/gl.h"
#include "app/window/system_font.h"

namespace fp {

// The face goes first: FT_Done_FreeType also destroys the faces opened from the library, so the
// other order would free it twice.
FontAtlas::~FontAtlas() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    // The texture goes with the GL context.
}

// The new face is opened and sized before the old one is given up, so a failure leaves the
// previous font and its atlas in use.
bool FontAtlas::openFace(const std::string& file, int index, bool later) {
    if (!library_) {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return false;
        library_ = lib;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), index, &face) != 0) return false;
    if (FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
        FT_Done_Face(face);
        return false;
    }
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    face_ = face;
    file_ = file;
    if (face->size) {
        // FreeType counts these in 64ths of a pixel: a height of 1920 is 30 pixels.
        lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.0f;
        ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    }
    clearAtlas();
    drawingIn_ = false;
    // A font cut down to the characters the game shows (the browser's) fits the atlas whole:
    // drawn in at once, the texture is sent once, not again on each frame a character first
    // shows in (a software renderer stalls the whole frame on each such upload).
    if (face->num_glyphs <= kWholeFontGlyphs) {
        // An index of 0 means the font maps no characters, so nothing is left to draw in. With
        // `later` set, the drawing is left to the caller's calls of drawInSome.
        FT_UInt first = 0;
        nextChar_ = FT_Get_First_Char(face, &first);
        drawingIn_ = first != 0;
        if (!later) drawInSome(std::chrono::steady_clock::duration::max());
    }
    return true;
}

// The clock is read after each glyph, so even a zero budget draws one and repeated calls come to
// an end; a call can overrun by the last glyph's time. True means nothing is left to draw in,
// which is also the answer without a face.
bool FontAtlas::drawInSome(std::chrono::steady_clock::duration budget) {
    auto* face = static_cast<FT_Face>(face_);
    const auto began = std::chrono::steady_clock::now();
    while (drawingIn_ && face) {
        glyph(static_cast<char32_t>(nextChar_));
        FT_UInt index = 0;
        nextChar_ = FT_Get_Next_Char(face, nextChar_, &index);
        drawingIn_ = index != 0;
        if (std::chrono::steady_clock::now() - began >= budget) break;
    }
    drawingIn_ = drawingIn_ && face;
    return !drawingIn_;
}

// Returns a message for the user, empty when there is nothing to tell. A message does not mean
// failure: a font may be in use although it lacks Chinese characters or stands in for the file
// asked for.
std::string FontAtlas::open(const std::optional<std::filesystem::path>& file, bool later) {
    std::string message;
    if (file) {
        if (openFace(file->string(), 0, later)) {
            if (FT_Get_Char_Index(static_cast<FT_Face>(face_), kCjkProbe) == 0)
                return file->string() + ": this font has no Chinese characters; the Chinese titles will not show";
            return {};
        }
        message = file->string() + ": not a font FreeType can read; ";
    }
    bool covers = false;
    const auto [found, index] = findCjkFont(covers);
    if (found.empty() || !openFace(found, index, later))
        return message +
               "no font found through fontconfig; labels are not drawn (install fonts-wqy-microhei "
               "or pass --font FILE)";
    if (!covers)
        return message +
               "no font with Chinese characters found (install fonts-wqy-microhei or pass --font FILE); "
               "using " +
               found + ", the Chinese titles will not show";
    return message.empty() ? std::string() : message + "using " + found;
}

void FontAtlas::clearAtlas() {
    glyphs_.clear();
    // Two bytes a pixel: the letter in the first, its outline in the second.
    pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize * 2, 0);
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    dirty_ = true;
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    Glyph g;
    auto* face = static_cast<FT_Face>(face_);
    if (face && FT_Load_Char(face, c, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.left = static_cast<float>(slot->bitmap_left);
        g.top = static_cast<float>(slot->bitmap_top);
        const int cellW = w + 2 * kBorder, cellH = h + 2 * kBorder;
        // A character without ink, such as a space, or one too large for the atlas keeps its
        // advance but takes up no room.
        if (w > 0 && h > 0 && cellW < kAtlasSize - 2 && cellH < kAtlasSize - 2) {
            // Cells are laid in rows from left to right; a new row starts below the tallest cell
            // of the last, with one pixel between cells.
            if (penX_ + cellW + 1 > kAtlasSize) {
                penX_ = 1;
                penY_ += rowHeight_ + 1;
                rowHeight_ = 0;
            }
            if (penY_ + cellH + 1 > kAtlasSize) {
                // Full: start again with the glyphs still in use.
                clearAtlas();
                // This goes only one level deep: the size check above ensures that the cell fits
                // an empty atlas.
                return glyph(c);
            }
            const int x0 = penX_ + kBorder, y0 = penY_ + kBorder;
            const auto at = [](int x, int y) { return (static_cast<size_t>(y) * kAtlasSize + static_cast<size_t>(x)) * 2; };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) pixels_[at(x0 + x, y0 + y)] = bm.buffer[y * bm.pitch + x];
            // The outline: the letter read (between its pixels) every eighth of a turn kOutline
            // away, the copies laid over one another.
            const auto letter = [&](float x, float y) {
                const auto px = [&](int ix, int iy) {
                    return ix < 0 || iy < 0 || ix >= w || iy >= h ? 0.0f
                                                                  : static_cast<float>(bm.buffer[iy * bm.pitch + ix]) / 255.0f;
                };
                // Pixel centres lie at halves, hence the 0.5. At x = 2.75, fx is 2 and tx 0.25, so
                // pixel 2 counts three quarters and pixel 3 one quarter; outside the bitmap px
                // gives 0.
                const float fx = std::floor(x - 0.5f), fy = std::floor(y - 0.5f), tx = x - 0.5f - fx, ty = y - 0.5f - fy;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                return (px(ix, iy) * (1 - tx) + px(ix + 1, iy) * tx) * (1 - ty) +
                       (px(ix, iy + 1) * (1 - tx) + px(ix + 1, iy + 1) * tx) * ty;
            };
            static const float kAround[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                                {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
            for (int y = -kBorder; y < h + kBorder; ++y)
                for (int x = -kBorder; x < w + kBorder; ++x) {
                    // What the copies laid so far let through. Two copies of half cover leave
                    // 0.25, so the outline is 0.75, stored as 191.
                    float clear = 1;
                    for (const auto& d : kAround)
                        clear *= 1 - letter(static_cast<float>(x) + 0.5f - d[0] * kOutline,
                                            static_cast<float>(y) + 0.5f - d[1] * kOutline);
                    pixels_[at(x0 + x, y0 + y) + 1] = static_cast<uint8_t>(std::lround((1 - clear) * 255.0f));
                }
            const float inv = 1.0f / kAtlasSize;
            // The coordinates frame the letter alone; its outline reaches up to kBorder pixels
            // beyond them.
            g.u0 = static_cast<float>(x0) * inv;
            g.v0 = static_cast<float>(y0) * inv;
            g.u1 = static_cast<float>(x0 + w) * inv;
            g.v1 = static_cast<float>(y0 + h) * inv;
            g.width = static_cast<float>(w);
            g.height = static_cast<float>(h);
            penX_ += cellW + 1;
            rowHeight_ = std::max(rowHeight_, cellH);
            dirty_ = true;
        }
    } else {
        // A character that cannot be loaded still moves the pen by half the font size, and is
        // cached so that it is not tried again.
        g.advance = kPixelSize * 0.5f;
    }
    return glyphs_.emplace(c, g).first->second;
}

unsigned FontAtlas::texture() {
    // Made on first use, so a font can be opened before there is a GL context. The new storage has
    // no contents, hence dirty_.
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, kAtlasSize, kAtlasSize, 0, GL_RG, GL_UNSIGNED_BYTE, nullptr);
        dirty_ = true;
    }
    if (dirty_ && !pixels_.empty()) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RG, GL_UNSIGNED_BYTE, pixels_.data());
        // The minifying filter reads the smaller levels, which would keep the old letters if they
        // were not rebuilt after each upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        dirty_ = false;
    }
    return texture_;
}

}  // namespace fp
