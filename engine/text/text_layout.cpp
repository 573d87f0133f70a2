#include "engine/text/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace engine::text {

namespace {

struct Glyph {
    char32_t codePoint = 0;
    TtfFont* font = nullptr;
    int minX = 0;
    int maxX = 0;
    int advance = 0;
};

bool isBreakingSpace(char32_t c) { return c == U' ' || c == 0x3000; }

/// Walks a run of glyphs the way they are drawn, keeping their horizontal extent.
class LineMeter {
  public:
    void add(const Glyph& g) {
        if (previous_ != nullptr && previous_->font == g.font) {
            pen_ += TTF_GetFontKerningSizeGlyphs32(g.font, previous_->codePoint, g.codePoint);
        }
        penBefore_ = pen_;
        left_ = std::min(left_, pen_ + g.minX);
        right_ = std::max(right_, pen_ + g.maxX);
        pen_ += g.advance;
        right_ = std::max(right_, pen_);
        previous_ = &g;
    }
    /// The extent if `g` were added next, without adding it.
    [[nodiscard]] int widthWith(const Glyph& g) const {
        LineMeter copy = *this;
        copy.add(g);
        return copy.width();
    }
    [[nodiscard]] int width() const { return right_ - left_; }
    [[nodiscard]] int left() const { return left_; }
    [[nodiscard]] int lastPen() const { return penBefore_; }

  private:
    const Glyph* previous_ = nullptr;
    int pen_ = 0;
    int penBefore_ = 0;
    int left_ = 0;
    int right_ = 0;
};

LayoutLine makeLine(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end) {
    LineMeter meter;
    std::vector<int> pens;
    pens.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        meter.add(glyphs[i]);
        pens.push_back(meter.lastPen());
    }
    LayoutLine line;
    line.width = meter.width();
    line.glyphs.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        // A glyph reaching left of the pen start moves the whole line right by that much.
        line.glyphs.push_back(
            {glyphs[i].codePoint, glyphs[i].font, pens[i - begin] - meter.left()});
    }
    return line;
}

/// Breaks one paragraph (no '\n' inside) into lines that fit `wrapWidth` when it is > 0.
void breakParagraph(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end,
                    float wrapWidth, std::vector<LayoutLine>& out) {
    if (begin == end) {
        out.emplace_back();
        return;
    }
    // Half a hundredth of a pixel of slack, so a box exactly as wide as its text still fits.
    const float limit = wrapWidth + 0.005f;
    std::size_t start = begin;
    while (start < end) {
        LineMeter meter;
        std::size_t afterSpaces = 0;  // where the next line starts when breaking at a space
        std::size_t lineEnd = end;
        bool hasWord = false;  // a visible glyph is on the line already
        std::size_t i = start;
        for (; i < end; ++i) {
            const Glyph& g = glyphs[i];
            if (isBreakingSpace(g.codePoint)) {
                // Spaces may hang past the edge; the line can break after them.
                meter.add(g);
                if (hasWord) afterSpaces = i + 1;
                continue;
            }
            if (wrapWidth > 0.f && hasWord && static_cast<float>(meter.widthWith(g)) > limit) {
                lineEnd = afterSpaces != 0 ? afterSpaces : i;
                break;
            }
            meter.add(g);
            hasWord = true;
        }
        const bool wrapped = i < end;
        std::size_t drawnEnd = lineEnd;
        if (wrapped) {
            while (drawnEnd > start && isBreakingSpace(glyphs[drawnEnd - 1].codePoint)) --drawnEnd;
        }
        out.push_back(makeLine(glyphs, start, drawnEnd));
        start = lineEnd;
    }
}

}  // namespace

int TextLayout::widestLine() const {
    int widest = 0;
    for (const LayoutLine& line : lines) widest = std::max(widest, line.width);
    return widest;
}

TextLayout layOutText(const std::u32string& text, FontChain& fonts, float wrapWidth) {
    TextLayout layout;
    TtfFont* primary = fonts.primary();
    if (primary == nullptr || text.empty()) return layout;
    layout.lineSkip = TTF_FontLineSkip(primary);
    layout.ascent = TTF_FontAscent(primary);

    // Glyphs with a line break marked by a null font, so paragraphs split on them.
    std::vector<Glyph> glyphs;
    glyphs.reserve(text.size());
    for (char32_t c : text) {
        if (c == U'\n') {
            glyphs.push_back({c, nullptr, 0, 0, 0});
            continue;
        }
        if (c == U'\t') c = U' ';
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;  // other control characters
        Glyph g{c, fonts.fontFor(c), 0, 0, 0};
        int minY = 0;
        int maxY = 0;
        if (TTF_GlyphMetrics32(g.font, c, &g.minX, &g.maxX, &minY, &maxY, &g.advance) != 0) {
            continue;  // not even a missing-glyph box: leave it out
        }
        glyphs.push_back(g);
    }

    std::size_t begin = 0;
    for (std::size_t i = 0; i <= glyphs.size(); ++i) {
        if (i == glyphs.size() || glyphs[i].font == nullptr) {
            breakParagraph(glyphs, begin, i, wrapWidth, layout.lines);
            begin = i + 1;
        }
    }
    return layout;
}

}  // namespace engine::text
