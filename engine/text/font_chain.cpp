/*
 * Keeps a growing list of opened fonts for one style and size, fed from a queue of candidate faces
 * that the constructor fills and opens only as far as the first success. Lookups ask for a code
 * point's glyph and remember the answer, misses included. The resolver and the cache are held by
 * reference and must outlive the chain; the cache goes on owning the fonts.
 */
#include "engine/text/font_chain.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace engine::text {

FontChain::FontChain(FontResolver& resolver, FontCache& cache, const TextStyle& style,
                     int pixelSize)
    : resolver_(resolver), cache_(cache), pixelSize_(pixelSize) {
    if (style.isFontFile) {
        later_.push_back(FontFace{style.font, 0});
    } else {
        later_.push_back(resolver_.family(style.font));
    }
    later_.push_back(resolver_.sans());
    later_.push_back(resolver_.korean());
    // The first that opens sets the line height; the others wait until a text needs them.
    while (fonts_.empty() && openNext()) {
    }
}

bool FontChain::openNext() {
    if (next_ >= later_.size()) return false;
    const std::optional<FontFace>& face = later_[next_++];
    // A missing face still uses up its entry: true means only that there was one to try, which
    // keeps the constructor's loop going.
    if (!face) return true;
    TtfFont* font = cache_.open(*face, pixelSize_);
    // Two entries can name the same face, and the cache then returns the same pointer for both.
    if (font != nullptr && std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) {
        fonts_.push_back(font);
    }
    return true;
}

TtfFont* FontChain::lookUp(char32_t codePoint) {
    if (auto it = chosen_.find(codePoint); it != chosen_.end()) return it->second;
    TtfFont* found = nullptr;
    for (std::size_t i = 0; found == nullptr; ++i) {
        if (i == fonts_.size() && !openNext()) break;
        if (i < fonts_.size() && TTF_GlyphIsProvided32(fonts_[i], codePoint) != 0)
            found = fonts_[i];
    }
    if (found == nullptr) {
        if (auto face = resolver_.covering(codePoint)) {
            TtfFont* font = cache_.open(*face, pixelSize_);
            if (font != nullptr && TTF_GlyphIsProvided32(font, codePoint) != 0) {
                found = font;
                if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) {
                    fonts_.push_back(font);
                }
            }
        }
    }
    chosen_.emplace(codePoint, found);
    return found;
}

TtfFont* FontChain::fontFor(char32_t codePoint) {
    TtfFont* font = lookUp(codePoint);
    return font != nullptr ? font : primary();
}

bool FontChain::provides(char32_t codePoint) { return lookUp(codePoint) != nullptr; }

}  // namespace engine::text
