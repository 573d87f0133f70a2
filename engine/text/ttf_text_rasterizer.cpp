/*
 * Turns a UTF-8 string and a style into a measured image, with pixels on request. The style's
 * sizes and spacing are in points and are multiplied by the pixels per point, while layout and
 * drawing work in pixels. render decodes the text, takes the font chain for the style and pixel
 * size, breaks the text into lines, settles the image's size, then draws each line's glyphs onto a
 * coverage canvas that is expanded to four channels. Chains, open fonts and rendered glyphs are
 * shared between calls through State, without a lock.
 */
#include "engine/text/ttf_text_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/text/font_cache.h"
#include "engine/text/font_chain.h"
#include "engine/text/font_resolver.h"
#include "engine/text/glyph_renderer.h"
#include "engine/text/text_layout.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

// Bounds that keep a bad style value from asking for absurd fonts or buffers.
constexpr int kMaxPixelSize = 2048;
constexpr float kMaxPixelExtent = 16384.f;

// NaN, infinity, zero and negative values all give the fallback.
float positiveOr(float value, float fallback) {
    return std::isfinite(value) && value > 0.f ? value : fallback;
}

/// Whole pixels covering `extent`, forgiving float noise just above a whole number.
int pixelExtent(float extent) {
    // The negated comparison also sends NaN to 0. Otherwise 100.0004 gives 100 and 100.4 gives
    // 101.
    if (!(extent > 0.f)) return 0;
    return static_cast<int>(std::ceil(std::min(extent, kMaxPixelExtent) - 1e-3f));
}

// The share of the free space that goes before the text.
float alignmentFactor(TextHAlignment a) {
    return a == TextHAlignment::Left ? 0.f : a == TextHAlignment::Center ? 0.5f : 1.f;
}

float alignmentFactor(TextVAlignment a) {
    return a == TextVAlignment::Top ? 0.f : a == TextVAlignment::Center ? 0.5f : 1.f;
}

}  // namespace

// Members are destroyed in reverse order, so the chains go before the cache and the resolver they
// refer to.
struct TtfTextRasterizer::State {
    text::FontResolver resolver;
    text::FontCache cache;
    text::GlyphRenderer glyphs;
    std::map<std::tuple<std::string, bool, int>, std::unique_ptr<text::FontChain>> chains;

    text::FontChain& chain(const TextStyle& style, int pixelSize) {
        // The flag is part of the key because the same string can be a family name in one style
        // and a file path in another.
        auto key = std::make_tuple(style.font, style.isFontFile, pixelSize);
        auto it = chains.find(key);
        if (it == chains.end()) {
            auto made = std::make_unique<text::FontChain>(resolver, cache, style, pixelSize);
            it = chains.emplace(std::move(key), std::move(made)).first;
        }
        return *it->second;
    }
};

TtfTextRasterizer::TtfTextRasterizer() : state_(std::make_unique<State>()) {}

TtfTextRasterizer::~TtfTextRasterizer() = default;

void TtfTextRasterizer::startLoadingFonts() { state_->resolver.startLoading(); }

std::string TtfTextRasterizer::fontFileFor(const TextStyle& style, char32_t codePoint) {
    const int pixelSize = std::clamp(static_cast<int>(std::lround(positiveOr(style.fontSize, 1.f))),
                                     1, kMaxPixelSize);
    text::FontChain& chain = state_->chain(style, pixelSize);
    // Asked first because fontFor falls back to the primary font, whose file would be a wrong
    // answer for a code point it lacks.
    if (!chain.provides(codePoint)) return {};
    const text::FontFace* face = state_->cache.faceOf(chain.fontFor(codePoint));
    return face != nullptr ? face->file : std::string();
}

TextImage TtfTextRasterizer::render(const std::string& utf8, const TextStyle& style,
                                    float pixelsPerPoint, bool withPixels) {
    const float ppp = positiveOr(pixelsPerPoint, 1.f);
    // A dimension of 0 means from here on that the image takes the text's own size in that
    // direction.
    const Size box(positiveOr(style.dimensions.width, 0.f),
                   positiveOr(style.dimensions.height, 0.f));
    TextImage image;
    image.size = box;

    const std::u32string codePoints = text::decodeUtf8(utf8);
    if (codePoints.empty()) return image;
    const float pixelSizeWanted = positiveOr(style.fontSize, 1.f) * ppp;
    // The minimum is taken before rounding, so a huge or infinite product never reaches lround. A
    // 12.5 point font at 2 pixels per point gives 25.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(std::min(pixelSizeWanted, float(kMaxPixelSize)))),
                   1, kMaxPixelSize);
    text::FontChain& chain = state_->chain(style, pixelSize);
    // A width of 0 turns wrapping off, leaving only the text's own line breaks.
    const text::TextLayout layout = text::layOutText(codePoints, chain, box.width * ppp);
    if (layout.lines.empty()) return image;  // no font could be opened at all

    const auto lines = static_cast<float>(layout.lines.size());
    const float spacing = std::isfinite(style.lineSpacing) ? style.lineSpacing : 0.f;
    const float skip = static_cast<float>(layout.lineSkip);
    // The line skip is in pixels, the spacing in points and only between lines. Three lines with a
    // skip of 30 at 2 pixels per point and a spacing of 4 give 45 + 8 = 53 points. A strongly
    // negative spacing stops at 0.
    const float textHeight = std::max(0.f, lines * skip / ppp + (lines - 1.f) * spacing);  // points
    const int widest = layout.widestLine();
    image.size.width = box.width > 0.f ? box.width : static_cast<float>(widest) / ppp;
    image.size.height = box.height > 0.f ? box.height : textHeight;
    image.pixelWidth = pixelExtent(image.size.width * ppp);
    image.pixelHeight = pixelExtent(image.size.height * ppp);
    // Measuring ends here, with the same sizes a drawn image would have.
    if (!withPixels || image.pixelWidth == 0 || image.pixelHeight == 0) return image;

    text::CoverageImage canvas(image.pixelWidth, image.pixelHeight);
    const float boxWidth = box.width > 0.f ? box.width * ppp : static_cast<float>(widest);
    // Negative when the text is taller than its box: 53 points centred in 40, at 2 pixels per
    // point, start at -13, and the overhang is clipped.
    const float blockTop =
        box.height > 0.f ? (box.height - textHeight) * ppp * alignmentFactor(style.vAlign) : 0.f;
    const float lineStep = skip + spacing * ppp;
    const float hFactor = alignmentFactor(style.hAlign);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const text::LayoutLine& line = layout.lines[i];
        // Rounded from the exact position for each line, so that fractions of a step do not add
        // up.
        const int top = static_cast<int>(std::lround(blockTop + static_cast<float>(i) * lineStep));
        if (top >= canvas.height || top + layout.lineSkip <= 0 || line.glyphs.empty()) continue;
        const int baseline = top + layout.ascent;
        // A 150 pixel line centred in 200 starts at 25. A glyph wider than the box makes this
        // negative.
        const int left =
            static_cast<int>(std::lround((boxWidth - static_cast<float>(line.width)) * hFactor));
        for (const text::PlacedGlyph& g : line.glyphs) {
            // Tabs have become spaces in layOutText, so this test covers them too.
            if (g.codePoint == U' ') continue;
            state_->glyphs.draw(g.font, g.codePoint, left + g.x, baseline, canvas);
        }
    }

    // White, premultiplied: every channel carries the coverage.
    image.rgba.resize(canvas.pixels.size() * 4);
    // A coverage of 128 becomes four bytes of 128, so the order of the channels makes no
    // difference.
    for (std::size_t p = 0; p < canvas.pixels.size(); ++p) {
        std::fill_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(p * 4), 4, canvas.pixels[p]);
    }
    return image;
}

}  // namespace engine
