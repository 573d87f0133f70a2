/*
 * Draws short runs twice, once through SDL_ttf as a whole and once through the rasterizer, and
 * compares the alpha of each pixel. Both sides load the same file, so a difference points at how
 * glyphs are placed and not at the choice of font. SDL_ttf is initialised here for the reference
 * font, which has to be closed before TTF_Quit.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/text/font_resolver.h"
#include "engine/text/ttf_text_rasterizer.h"

namespace engine {
namespace {

// Glyph by glyph composition must put every glyph where SDL_ttf itself puts it when it
// draws the whole run in one font: same size, same pixels (bar a stray overlap pixel).
TEST(GlyphPlacement, SingleFontLineMatchesSdlTtfRun) {
    const auto face = text::FontResolver().family("DejaVu Sans");
    ASSERT_TRUE(face.has_value());
    ASSERT_EQ(TTF_Init(), 0);
    TtfTextRasterizer rasterizer;
    for (int size : {17, 40}) {
        TTF_Font* font = TTF_OpenFontIndex(face->file.c_str(), size, face->index);
        ASSERT_NE(font, nullptr);
        for (const char* run : {"j", "jump", "Tj", "minimum 42"}) {
            SDL_Surface* reference =
                TTF_RenderUTF8_Blended(font, run, SDL_Color{255, 255, 255, 255});
            ASSERT_NE(reference, nullptr);
            ASSERT_EQ(reference->format->format, SDL_PIXELFORMAT_ARGB8888);
            TextStyle style;
            style.font = face->file;
            style.isFontFile = true;
            style.fontSize = static_cast<float>(size);
            // A density of 1 makes points equal pixels, so 17 or 40 is also the size the reference
            // font was opened with.
            const TextImage ours = rasterizer.render(run, style, 1.f, true);
            ASSERT_EQ(ours.pixelWidth, reference->w) << run << " at " << size;
            ASSERT_EQ(ours.pixelHeight, reference->h) << run << " at " << size;
            int differing = 0;
            for (int y = 0; y < reference->h; ++y) {
                // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond its w * 4
                // bytes.
                const auto* row = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(reference->pixels) + y * reference->pitch);
                for (int x = 0; x < reference->w; ++x) {
                    // ARGB8888 has alpha in the top byte, while our bytes run R, G, B, A, hence
                    // the + 3 below.
                    const int expected = static_cast<int>(row[x] >> 24);
                    const int actual =
                        ours.rgba[(static_cast<std::size_t>(y) * ours.pixelWidth + x) * 4 + 3];
                    if (std::abs(expected - actual) > 1) ++differing;
                }
            }
            EXPECT_LE(differing, 2) << run << " at " << size;
            SDL_FreeSurface(reference);
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

}  // namespace
}  // namespace engine
