#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/text/font_cache.h"

namespace engine::text {

/// A one-channel coverage image, row 0 at the top.
struct CoverageImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    CoverageImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
};

/// Rasterises single glyphs with SDL_ttf (anti-aliased) and composes them onto a coverage
/// image. Each glyph's coverage is kept, so repeated characters render once.
class GlyphRenderer {
  public:
    /// Draws `codePoint` with its pen at `penX` and its baseline at row `baselineY`; what
    /// falls outside the image is clipped.
    void draw(TtfFont* font, char32_t codePoint, int penX, int baselineY, CoverageImage& target);

  private:
    struct Bitmap {
        int left = 0;  ///< from the pen to the bitmap's first column
        int top = 0;   ///< from the baseline up to the bitmap's first row
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;
    };
    const Bitmap& bitmap(TtfFont* font, char32_t codePoint);

    std::map<std::pair<TtfFont*, char32_t>, Bitmap> bitmaps_;
};

}  // namespace engine::text
