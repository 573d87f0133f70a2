/*
 * Checks which font file a text style ends up with, by asking the resolver for a family and by
 * asking the rasterizer which file it picks for a single character. The two are tied together: a
 * file the resolver returns is fed back as a font file style and must come back unchanged. The
 * failing cases, an unknown family, an absent file and a file that is no font, are held against
 * the system sans. The expectations depend on the fonts installed on the machine, Liberation Sans
 * and a face with Hangul among them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/font_resolver.h"
#include "engine/text/ttf_text_rasterizer.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

TextStyle systemFont(const std::string& family, float size = 24.f) {
    TextStyle style;
    style.font = family;
    style.fontSize = size;
    return style;
}

TEST(FontResolution, ArialIsItsMetricTwin) {
    text::FontResolver resolver;
    const auto arial = resolver.family("Arial");
    ASSERT_TRUE(arial.has_value());
    EXPECT_NE(arial->file.find("LiberationSans-Regular"), std::string::npos) << arial->file;
}

TEST(FontResolution, UnknownFamilyGivesTheSystemSans) {
    text::FontResolver resolver;
    const auto unknown = resolver.family("No Such Family 4711");
    const auto sans = resolver.sans();
    ASSERT_TRUE(unknown.has_value());
    ASSERT_TRUE(sans.has_value());
    EXPECT_EQ(*unknown, *sans);
}

TEST(FontResolution, KoreanFaceReallyHasHangul) {
    text::FontResolver resolver;
    const auto korean = resolver.korean();
    ASSERT_TRUE(korean.has_value());
    TtfTextRasterizer rasterizer;
    TextStyle style;
    style.font = korean->file;
    // With this flag set, font holds a path instead of a family name. Getting the same path back
    // for U+D55C shows that the face has the glyph itself, without help from a fallback.
    style.isFontFile = true;
    EXPECT_EQ(rasterizer.fontFileFor(style, U'\uD55C'), korean->file);
}

TEST(FontResolution, EveryHangulSyllableHasAGlyphInTheChain) {
    TtfTextRasterizer rasterizer;
    const TextStyle arial = systemFont("Arial");
    const std::string latin = rasterizer.fontFileFor(arial, U'A');
    EXPECT_NE(latin.find("LiberationSans"), std::string::npos) << latin;
    // The whole syllable block, sampled densely, plus the compatibility jamo.
    for (char32_t c = 0xAC00; c <= 0xD7A3; c += 7) {
        // Steps of 7 over the 11172 syllables give 1596 lookups. Each must find a file, and a
        // different one from the Latin face, which has to hand these characters on.
        const std::string file = rasterizer.fontFileFor(arial, c);
        ASSERT_FALSE(file.empty()) << "no font for U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_NE(file, latin);
    }
    for (char32_t c : text::decodeUtf8("다음 레벨까지 ㄱㅎㅏ")) {
        if (c != U' ') {
            EXPECT_FALSE(rasterizer.fontFileFor(arial, c).empty());
        }
    }
}

TEST(FontResolution, CharacterOutsideTheChainIsFoundByCharset) {
    // U+2900 (an arrow) is in none of Liberation Sans, DejaVu Sans and the Korean face,
    // but DejaVu Serif has it: fontconfig must be asked for the character itself.
    TtfTextRasterizer rasterizer;
    const TextStyle arial = systemFont("Arial");
    const std::string file = rasterizer.fontFileFor(arial, U'\u2900');
    EXPECT_FALSE(file.empty());
    EXPECT_NE(file, rasterizer.fontFileFor(arial, U'A'));
    EXPECT_NE(file, rasterizer.fontFileFor(arial, U'\uD55C'));
    // Nothing installed draws a private-use code point.
    EXPECT_EQ(rasterizer.fontFileFor(arial, U'\U000F0001'), "");
}

TEST(FontResolution, MissingFontFileFallsBackToSansAndSaysSoOnce) {
    TtfTextRasterizer rasterizer;
    TextStyle missing;
    missing.font = "/nonexistent/fonts/number.ttf";
    missing.isFontFile = true;
    missing.fontSize = 30.f;
    const TextStyle sans = systemFont("sans-serif", 30.f);

    ::testing::internal::CaptureStderr();
    // Both renders fall inside the capture and differ in pixel density, so the single line counted
    // below shows that needing the font at another pixel size does not repeat the message.
    const TextImage first = rasterizer.render("0123", missing, 1.f, true);
    const TextImage again = rasterizer.render("0123", missing, 2.f, true);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("/nonexistent/fonts/number.ttf"), std::string::npos) << said;
    // The first image was drawn and this one is only measured, which is enough because both ways
    // give the same size.
    EXPECT_EQ(first.size, rasterizer.render("0123", sans, 1.f, false).size);
    EXPECT_FALSE(again.rgba.empty());
}

TEST(FontResolution, DamagedFontFileFallsBackToSans) {
    TtfTextRasterizer rasterizer;
    TextStyle damaged;
    damaged.font = LL_SOURCE_DIR "/CMakeLists.txt";  // exists, but is no font
    damaged.isFontFile = true;
    ::testing::internal::CaptureStderr();
    const TextImage image = rasterizer.render("12", damaged, 1.f, true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(said.empty());
    // The damaged style never sets fontSize, so the 12 here has to equal the default in TextStyle.
    // Changing that default means changing this number too.
    EXPECT_EQ(image.size, rasterizer.render("12", systemFont("sans-serif", 12.f), 1.f, false).size);
}

TEST(FontResolution, FontFileIsUsedAsGiven) {
    text::FontResolver resolver;
    const auto arial = resolver.family("Arial");
    ASSERT_TRUE(arial.has_value());
    TextStyle file;
    file.font = arial->file;
    file.isFontFile = true;
    file.fontSize = 24.f;
    TtfTextRasterizer rasterizer;
    EXPECT_EQ(rasterizer.fontFileFor(file, U'7'), arial->file);
    EXPECT_EQ(rasterizer.render("Level 7", file, 1.f, false).size,
              rasterizer.render("Level 7", systemFont("Arial"), 1.f, false).size);
}

}  // namespace
}  // namespace engine
