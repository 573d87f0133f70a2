#pragma once

#include <string>
#include <vector>

#include "engine/text/font_chain.h"

namespace engine::text {

/// One glyph placed on its line, in pixels.
struct PlacedGlyph {
    char32_t codePoint = 0;
    TtfFont* font = nullptr;
    int x = 0;  ///< pen position from the line's left edge
};

struct LayoutLine {
    std::vector<PlacedGlyph> glyphs;
    int width = 0;  ///< from the leftmost to the rightmost ink or pen position
};

/// Text broken into lines, measured in whole pixels at the chain's pixel size.
struct TextLayout {
    std::vector<LayoutLine> lines;
    int lineSkip = 0;  ///< the primary font's distance from one baseline to the next
    int ascent = 0;    ///< the primary font's height above the baseline

    [[nodiscard]] int widestLine() const;
};

/// Lays `text` out glyph by glyph with the chain's fonts. '\n' ends a line; with
/// `wrapWidth` > 0 lines also break at spaces so they fit, a word wider than the line
/// breaks between characters, and spaces where a line wraps are dropped.
TextLayout layOutText(const std::u32string& text, FontChain& fonts, float wrapWidth);

}  // namespace engine::text
