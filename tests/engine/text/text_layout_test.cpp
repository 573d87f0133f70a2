/*
 * Checks line breaking, spacing, alignment and pixel output by measuring images and by looking at
 * where their ink falls. Expected values are mostly built from other measurements, such as the
 * height of one line or the width of a shorter string, so that the tests need not know the glyph
 * sizes of the installed font. The tests share one rasterizer, created before the first and
 * deleted after the last, so whatever it keeps carries over between them. Sizes are in points and
 * ink is in pixels; the two coincide at a density of 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/text/ttf_text_rasterizer.h"
#include "text_test_support.h"

namespace engine {
namespace {

using testing_text::Ink;
using testing_text::inkOf;

class TextLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { rasterizer_ = new TtfTextRasterizer(); }
    static void TearDownTestSuite() {
        delete rasterizer_;
        rasterizer_ = nullptr;
    }

    // The default box sets no limit, so lines end only at newlines. A box with a width and a
    // height of 0 wraps the text but lets the image grow downwards with its lines.
    static TextStyle arial(float size = 24.f, Size box = {}) {
        TextStyle style;
        style.font = "Arial";
        style.fontSize = size;
        style.dimensions = box;
        return style;
    }
    static TextImage render(const std::string& text, const TextStyle& style, float ppp = 1.f) {
        return rasterizer_->render(text, style, ppp, true);
    }
    // The last argument turns drawing off: the size is worked out as for render, but rgba stays
    // empty, so the result must not go to inkOf.
    static TextImage measure(const std::string& text, const TextStyle& style, float ppp = 1.f) {
        return rasterizer_->render(text, style, ppp, false);
    }
    /// The height one line takes in this style.
    static float lineHeight(const TextStyle& style) {
        // Box and spacing are cleared on a copy. With a box height left in, the image would take
        // the height of the box and not that of the line.
        TextStyle one = style;
        one.dimensions = {};
        one.lineSpacing = 0.f;
        return measure("Hg", one).size.height;
    }

    static TtfTextRasterizer* rasterizer_;
};

TtfTextRasterizer* TextLayoutTest::rasterizer_ = nullptr;

TEST_F(TextLayoutTest, MeasuringGivesTheRenderedSize) {
    struct Case {
        std::string text;
        TextStyle style;
        float ppp;
    };
    TextStyle centred = arial(30.f, {200.f, 0.f});
    centred.hAlign = TextHAlignment::Center;
    centred.lineSpacing = 9.f;
    const Case cases[] = {
        {"Score 1234", arial(), 1.f},
        {"Score 1234", arial(), 1.5f},
        {"레벨 업! Level up", arial(40.f), 2.f},
        {"one two three four five six seven eight nine ten", centred, 1.f},
        {"첫째 줄\n둘째 줄이 더 길어요\n", centred, 1.25f},
    };
    for (const Case& c : cases) {
        const TextImage measured = measure(c.text, c.style, c.ppp);
        const TextImage rendered = render(c.text, c.style, c.ppp);
        EXPECT_EQ(measured.size, rendered.size) << c.text;
        EXPECT_TRUE(measured.rgba.empty()) << c.text;
        // The pixel size is the point size times the density, rounded up: 30.4 points at 1.5 are
        // 45.6, so 46 pixels.
        EXPECT_EQ(rendered.pixelWidth, static_cast<int>(std::ceil(rendered.size.width * c.ppp)));
        EXPECT_EQ(rendered.pixelHeight, static_cast<int>(std::ceil(rendered.size.height * c.ppp)));
        // This has to stop the test on failure, since inkOf indexes rgba by pixelWidth and
        // pixelHeight without checking its length.
        ASSERT_EQ(rendered.rgba.size(),
                  static_cast<std::size_t>(rendered.pixelWidth) * rendered.pixelHeight * 4);
        EXPECT_FALSE(inkOf(rendered).empty()) << c.text;
    }
}

TEST_F(TextLayoutTest, PixelsAreWhitePremultipliedCoverage) {
    const TextImage image = render("Aj 한글", arial(32.f));
    bool partial = false;
    for (std::size_t p = 0; p < image.rgba.size(); p += 4) {
        const auto a = image.rgba[p + 3];
        ASSERT_EQ(image.rgba[p], a);
        ASSERT_EQ(image.rgba[p + 1], a);
        ASSERT_EQ(image.rgba[p + 2], a);
        partial = partial || (a > 0 && a < 255);
    }
    EXPECT_TRUE(partial) << "glyph edges should be anti-aliased";
}

TEST_F(TextLayoutTest, HigherPixelDensityRendersSharperAtTheSameSize) {
    const TextImage normal = render("Level 12", arial(24.f));
    const TextImage dense = render("Level 12", arial(24.f), 2.f);
    // The point size barely moves (whole-pixel metrics), while the ink doubles in pixels.
    EXPECT_NEAR(dense.size.width, normal.size.width, 0.05f * normal.size.width);
    EXPECT_NEAR(dense.size.height, normal.size.height, 1.f);
    const Ink a = inkOf(normal);
    const Ink b = inkOf(dense);
    // The + 1 is there because the ink bounds are inclusive: rows 5 to 20 are 16 rows, and at
    // double density 32 are expected, give or take 2.
    EXPECT_NEAR(b.maxY - b.minY + 1, 2 * (a.maxY - a.minY + 1), 2);
    EXPECT_NEAR(b.maxX - b.minX + 1, 2 * (a.maxX - a.minX + 1), 4);
}

TEST_F(TextLayoutTest, NewlinesBreakLinesAndWidthIsTheWidestLine) {
    const TextStyle style = arial();
    const float line = lineHeight(style);
    const TextImage image = measure("short\na much longer line\n\nend", style);
    // The empty line between the two newlines counts with its full height, which makes four lines
    // and not three.
    EXPECT_FLOAT_EQ(image.size.height, 4 * line);
    EXPECT_EQ(image.size.width, measure("a much longer line", style).size.width);
}

TEST_F(TextLayoutTest, WordsWrapAtSpacesToFitTheBox) {
    const TextStyle style = arial(24.f, {120.f, 0.f});
    const float line = lineHeight(style);
    const std::string text = "tap to jump over the spikes";
    const TextImage image = render(text, style);
    // With a box the image is as wide as the box, even where the longest wrapped line is shorter.
    EXPECT_EQ(image.size.width, 120.f);
    EXPECT_GT(image.size.height, 2 * line - 0.01f);
    const float lines = image.size.height / line;
    // The style has no extra line spacing, so the height has to be a whole multiple of one line.
    EXPECT_FLOAT_EQ(lines, std::round(lines));
    const Ink ink = inkOf(image);
    EXPECT_GE(ink.minX, 0);
    EXPECT_LT(ink.maxX, 120);
    // Every wrapped line is a run of whole words: each must fit on its own.
    for (const char* word : {"tap", "jump", "over", "spikes"}) {
        EXPECT_LE(measure(word, arial()).size.width, 120.f) << word;
    }
    // Without a box, the same text is one line.
    EXPECT_FLOAT_EQ(measure(text, arial()).size.height, line);
}

TEST_F(TextLayoutTest, WrappingKeepsWordsWhole) {
    // "aaaa bbbb" in a box just wide enough for "aaaa bbb" must move all of "bbbb" down.
    const TextStyle free = arial();
    const float line = lineHeight(free);
    const float boxWidth = measure("aaaa bbb", free).size.width;
    const TextImage wrapped = render("aaaa bbbb", arial(24.f, {boxWidth, 0.f}));
    ASSERT_FLOAT_EQ(wrapped.size.height, 2 * line);
    const auto inkWidth = [](const Ink& ink) { return ink.maxX - ink.minX + 1; };
    // The row where the second line starts. Rows above it are searched for the first line's ink,
    // rows from it on for the second's.
    const int split = static_cast<int>(std::lround(line));
    // Ink widths are compared, not image widths: the wrapped image is as wide as its box, and the
    // space at the break leaves no ink.
    EXPECT_EQ(inkWidth(inkOf(wrapped, 0, split)), inkWidth(inkOf(render("aaaa", free))));
    EXPECT_EQ(inkWidth(inkOf(wrapped, split, wrapped.pixelHeight)),
              inkWidth(inkOf(render("bbbb", free))));
    // A box exactly as wide as the text keeps it on one line.
    const float exact = measure("aaaa bbbb", free).size.width;
    EXPECT_FLOAT_EQ(measure("aaaa bbbb", arial(24.f, {exact, 0.f})).size.height, line);
}

TEST_F(TextLayoutTest, TooLongWordsAndUnspacedKoreanBreakBetweenCharacters) {
    struct Case {
        const char* text;
        float box;
    };
    // Leading spaces belong to the first line rather than making an empty line of their own.
    for (const Case& c : {Case{"Supercalifragilistic", 80.f}, Case{"최고점수를갱신했습니다", 90.f},
                          Case{"  Supercalifragilistic", 80.f}}) {
        const TextStyle style = arial(24.f, {c.box, 0.f});
        const float line = lineHeight(style);
        const TextImage image = render(c.text, style);
        const float lines = image.size.height / line;
        // The fewest lines the text could fill if none of the width were lost. Text of 200 points
        // in a box of 80 gives ceil(2.5) = 3. Breaking between whole characters leaves a gap at
        // the end of a line, so one line more is accepted, here 3 or 4.
        const float needed = std::ceil(measure(c.text, arial()).size.width / c.box);
        EXPECT_GE(lines, needed) << c.text;
        EXPECT_LE(lines, needed + 1.f) << c.text;
        const Ink ink = inkOf(image);
        EXPECT_LT(ink.maxX, static_cast<int>(c.box)) << c.text;
        // Every line carries ink: nothing was lost or left as an empty line.
        for (int i = 0; i < static_cast<int>(lines); ++i) {
            // Both edges are rounded from the exact line height, so neighbouring bands meet
            // without a gap or an overlap. A line of 27.5 gives bands starting at 0, 28 and 55.
            const int top = static_cast<int>(std::lround(i * line));
            const int bottom = static_cast<int>(std::lround((i + 1) * line));
            EXPECT_FALSE(inkOf(image, top, bottom).empty()) << c.text << " line " << i;
        }
    }
}

TEST_F(TextLayoutTest, LineSpacingAddsExactlyBetweenLines) {
    for (const char* text : {"one", "one\ntwo", "one\ntwo\nthree\nfour"}) {
        TextStyle plain = arial(28.f);
        TextStyle spaced = plain;
        spaced.lineSpacing = 9.f;
        const int lines = 1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
        const TextImage a = measure(text, plain);
        const TextImage b = measure(text, spaced);
        // Spacing goes between lines and not after the last: one line grows by 0, two by 9 and
        // four by 27.
        EXPECT_FLOAT_EQ(b.size.height - a.size.height, (lines - 1) * 9.f) << text;
        EXPECT_EQ(b.size.width, a.size.width) << text;
    }
}

TEST_F(TextLayoutTest, HorizontalAlignmentPlacesTheInk) {
    constexpr float kBox = 300.f;
    struct Case {
        TextHAlignment align;
        float expectedCentre;  // of the short line's ink, in pixels
    };
    // The expected centres follow from this width. If it were 30, the centre would be at 15 for
    // left, 150 for centre and 285 for right.
    const float shortWidth = measure("ab", arial()).size.width;
    for (const Case& c :
         {Case{TextHAlignment::Left, shortWidth / 2}, Case{TextHAlignment::Center, kBox / 2},
          Case{TextHAlignment::Right, kBox - shortWidth / 2}}) {
        TextStyle style = arial(24.f, {kBox, 0.f});
        style.hAlign = c.align;
        const TextImage image = render("ab", style);
        const Ink ink = inkOf(image);
        ASSERT_FALSE(ink.empty());
        // The allowance is needed because ink does not fill the measured width exactly; a glyph
        // has some empty room at its sides.
        EXPECT_NEAR(ink.centreX(), c.expectedCentre, 3.f) << static_cast<int>(c.align);
    }
}

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwnInTheWidestLine) {
    TextStyle style = arial();
    style.hAlign = TextHAlignment::Right;
    const TextImage image = render("x\nwide line here", style);
    // Both lines are equally high, so the middle row separates them.
    const int half = image.pixelHeight / 2;
    const Ink first = inkOf(image, 0, half);
    const Ink second = inkOf(image, half, image.pixelHeight);
    EXPECT_NEAR(first.maxX, second.maxX, 3);
    // Without a box the widest line sets the image width. That line therefore starts at the left
    // edge, while the short one, pushed right, lies wholly in the right half.
    EXPECT_GT(first.minX, image.pixelWidth / 2);
    EXPECT_LE(second.minX, 3);
}

TEST_F(TextLayoutTest, SpacesWhereALineWrapsDoNotShiftIt) {
    // Right aligned and wrapped: the space a line broke at must not push its ink left.
    constexpr int kBox = 150;
    TextStyle style = arial(24.f, {static_cast<float>(kBox), 0.f});
    style.hAlign = TextHAlignment::Right;
    // Three spaces in a row make the mistake visible: if they counted towards the line's width,
    // the ink would end further from the right edge than the 4 pixels allowed below.
    const TextImage image = render("jump   over   the   spikes", style);
    const int split = static_cast<int>(std::lround(lineHeight(style)));
    ASSERT_GE(image.pixelHeight, 2 * split);
    // The step is a rounded line height, so the loop ends as soon as less than one full step of
    // rows is left.
    for (int top = 0; top + split <= image.pixelHeight; top += split) {
        const Ink ink = inkOf(image, top, top + split);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.maxX, kBox - 4) << "line at " << top;
    }
}

TEST_F(TextLayoutTest, KernedPairsSitCloser) {
    const TextStyle style = arial(40.f);
    // The margin of one point keeps a mere rounding difference between the widths from passing as
    // kerning.
    EXPECT_LT(measure("To", style).size.width,
              measure("T", style).size.width + measure("o", style).size.width - 1.f);
}

TEST_F(TextLayoutTest, VerticalAlignmentPlacesTheBlockInTheBox) {
    constexpr float kBoxHeight = 200.f;
    const float line = lineHeight(arial());
    struct Case {
        TextVAlignment align;
        float lineTop;  // where the line box starts, in pixels
    };
    // With a line of 28 in the box of 200, the line box would start at 0, 86 and 172.
    for (const Case& c :
         {Case{TextVAlignment::Top, 0.f}, Case{TextVAlignment::Center, (kBoxHeight - line) / 2},
          Case{TextVAlignment::Bottom, kBoxHeight - line}}) {
        TextStyle style = arial(24.f, {100.f, kBoxHeight});
        style.vAlign = c.align;
        const TextImage image = render("HH", style);
        EXPECT_EQ(image.size, Size(100.f, kBoxHeight));
        const Ink ink = inkOf(image);
        ASSERT_FALSE(ink.empty());
        // The ink only has to lie inside the line box, with a pixel to spare, because a capital H
        // does not fill the line's height.
        EXPECT_GE(ink.minY, c.lineTop - 1.f) << static_cast<int>(c.align);
        EXPECT_LE(ink.maxY, c.lineTop + line + 1.f) << static_cast<int>(c.align);
    }
}

TEST_F(TextLayoutTest, TextTallerThanTheBoxIsClipped) {
    const TextStyle style = arial(24.f, {200.f, 30.f});
    const TextImage image = render("one\ntwo\nthree\nfour", style);
    EXPECT_EQ(image.size, Size(200.f, 30.f));
    // Four lines at size 24 need far more than 30 points, yet the buffer stays at the size of the
    // box and the rest is cut off.
    EXPECT_EQ(image.pixelHeight, 30);
    EXPECT_EQ(image.rgba.size(), 200u * 30u * 4u);
}

TEST_F(TextLayoutTest, EmptyTextHasTheBoxAndNoPixels) {
    for (Size box : {Size{}, Size{120.f, 40.f}}) {
        const TextImage image = render("", arial(24.f, box));
        // The size can be non-zero while there are no pixels, so code that reads rgba has to test
        // it for emptiness and cannot go by the size.
        EXPECT_EQ(image.size, box);
        EXPECT_TRUE(image.rgba.empty());
    }
}

TEST_F(TextLayoutTest, InvalidUtf8DrawsWithoutCrashing) {
    // A byte that is never valid, a lead byte of an overlong form, a three-byte sequence cut short
    // and an encoded surrogate. Decoded as the UTF-8 tests expect, the seven bad bytes become
    // seven replacement characters, which must also survive wrapping.
    const std::string bad = "ok\xFF\xC0\xE2\x82 \xED\xA0\x80";
    const TextImage image = render(bad, arial(24.f, {60.f, 0.f}));
    EXPECT_GT(image.size.height, 0.f);
    EXPECT_EQ(measure(bad, arial(24.f, {60.f, 0.f})).size, image.size);
    EXPECT_FALSE(inkOf(image).empty());
}

TEST_F(TextLayoutTest, BadStyleValuesStayBounded) {
    // A negative size and width, NaN for height and spacing and, below, a density of 0 all come
    // together. No particular size is demanded, just a finite one with a buffer that matches the
    // pixel dimensions.
    TextStyle style = arial(-5.f, {-10.f, std::nanf("")});
    style.lineSpacing = std::nanf("");
    const TextImage image = render("still fine", style, 0.f);
    EXPECT_TRUE(std::isfinite(image.size.width));
    EXPECT_TRUE(std::isfinite(image.size.height));
    EXPECT_EQ(image.rgba.size(),
              static_cast<std::size_t>(image.pixelWidth) * image.pixelHeight * 4);
}

}  // namespace
}  // namespace engine
