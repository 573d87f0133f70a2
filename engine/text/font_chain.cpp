#include "engine/text/font_chain.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace engine::text {

FontChain::FontChain(FontResolver& resolver, FontCache& cache, const TextStyle& style,
                     int pixelSize)
    : resolver_(resolver), cache_(cache), pixelSize_(pixelSize) {
    if (style.isFontFile) {
        add(FontFace{style.font, 0});
    } else {
        add(resolver_.family(style.font));
    }
    add(resolver_.sans());
    add(resolver_.korean());
}

void FontChain::add(const std::optional<FontFace>& face) {
    if (!face) return;
    TtfFont* font = cache_.open(*face, pixelSize_);
    if (font != nullptr && std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) {
        fonts_.push_back(font);
    }
}

TtfFont* FontChain::lookUp(char32_t codePoint) {
    if (auto it = chosen_.find(codePoint); it != chosen_.end()) return it->second;
    TtfFont* found = nullptr;
    for (TtfFont* font : fonts_) {
        if (TTF_GlyphIsProvided32(font, codePoint) != 0) {
            found = font;
            break;
        }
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
