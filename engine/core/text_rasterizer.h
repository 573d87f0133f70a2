#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// Everything that decides how a label's text looks.
struct TextStyle {
    /// A font file path ("res/fonts/number.ttf", resolved through the file utilities) when
    /// `isFontFile`, otherwise a system font family name such as "Arial".
    std::string font;
    bool isFontFile = false;
    float fontSize = 12.f;  ///< in points
    /// Label box in points; 0 for a dimension means "as large as the text".
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    /// Extra distance between lines in points (0: the font's own line height).
    float lineSpacing = 0.f;

    bool operator==(const TextStyle&) const = default;
};

/// A rasterised label: white glyphs whose coverage is in the alpha channel, premultiplied
/// (so r = g = b = a), row 0 at the top. The node's colour tints it when drawn.
struct TextImage {
    /// Size in points (the label's content size).
    Size size;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<std::uint8_t> rgba;
};

/// Lays out and rasterises text. Both backends use the same implementation, so headless
/// labels have the sizes they have on screen.
class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    /// `pixelsPerPoint` is the content scale factor times the frame's pixels per design
    /// point, so text stays sharp. `withPixels` false only measures (rgba stays empty).
    virtual TextImage render(const std::string& utf8, const TextStyle& style, float pixelsPerPoint,
                             bool withPixels) = 0;
};

}  // namespace engine
