#include "engine/text/glyph_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine::text {

namespace {

// Enough for a few fonts and sizes of every character a game shows; past it the kept
// glyphs are dropped and rendered anew.
constexpr std::size_t kMaxKeptGlyphs = 4096;

}  // namespace

const GlyphRenderer::Bitmap& GlyphRenderer::bitmap(TtfFont* font, char32_t codePoint) {
    const auto key = std::make_pair(font, codePoint);
    if (auto it = bitmaps_.find(key); it != bitmaps_.end()) return it->second;
    if (bitmaps_.size() >= kMaxKeptGlyphs) bitmaps_.clear();

    Bitmap result;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
    SDL_Surface* rendered = nullptr;
    if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
        rendered = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
    }
    SDL_Surface* argb = nullptr;
    if (rendered != nullptr) {
        argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                   ? rendered
                   : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    if (argb != nullptr && SDL_LockSurface(argb) == 0) {
        // SDL_ttf starts the surface at the leftmost of pen and ink, with the font's ascent
        // above the baseline, pushed down by any ink that rises higher.
        result.left = std::min(0, minX);
        result.top = TTF_FontAscent(font) + std::max(0, maxY - TTF_FontAscent(font));
        result.width = argb->w;
        result.height = argb->h;
        result.coverage.resize(static_cast<std::size_t>(argb->w) * argb->h);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                result.coverage[static_cast<std::size_t>(y) * argb->w + x] =
                    static_cast<std::uint8_t>(row[x] >> 24);
            }
        }
        SDL_UnlockSurface(argb);
    }
    if (argb != nullptr && argb != rendered) SDL_FreeSurface(argb);
    if (rendered != nullptr) SDL_FreeSurface(rendered);
    return bitmaps_.emplace(key, std::move(result)).first->second;
}

void GlyphRenderer::draw(TtfFont* font, char32_t codePoint, int penX, int baselineY,
                         CoverageImage& target) {
    const Bitmap& glyph = bitmap(font, codePoint);
    const int originX = penX + glyph.left;
    const int originY = baselineY - glyph.top;
    const int x0 = std::max(0, originX);
    const int y0 = std::max(0, originY);
    const int x1 = std::min(target.width, originX + glyph.width);
    const int y1 = std::min(target.height, originY + glyph.height);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src =
            glyph.coverage.data() + static_cast<std::size_t>(y - originY) * glyph.width;
        std::uint8_t* dst = target.pixels.data() + static_cast<std::size_t>(y) * target.width;
        for (int x = x0; x < x1; ++x) {
            const unsigned s = src[x - originX];
            if (s == 0) continue;
            // Where glyphs overlap, coverage adds up the way alpha composes ("over").
            const unsigned d = dst[x];
            dst[x] = static_cast<std::uint8_t>(d + (s * (255 - d) + 127) / 255);
        }
    }
}

}  // namespace engine::text
