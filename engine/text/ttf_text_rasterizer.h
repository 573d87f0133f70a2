#pragma once

#include <memory>
#include <string>

#include "engine/core/text_rasterizer.h"

namespace engine {

/// The text rasteriser both backends share: SDL_ttf for glyphs (no display needed),
/// fontconfig for system families and for fallback fonts, so text in any installed script
/// (Korean included) draws without missing-glyph boxes.
///
/// A style's font is a TrueType file path when `isFontFile`, else a family name ("Arial"
/// gives its metric twin, Liberation Sans); a file that does not open is reported once on
/// stderr and the system sans font is used. Glyphs the font lacks come, one by one, from
/// the first font of the fallback chain that has them. Fonts stay open for the rasteriser's
/// lifetime. Main thread only.
class TtfTextRasterizer final : public TextRasterizer {
  public:
    TtfTextRasterizer();
    ~TtfTextRasterizer() override;
    TtfTextRasterizer(const TtfTextRasterizer&) = delete;
    TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

    TextImage render(const std::string& utf8, const TextStyle& style, float pixelsPerPoint,
                     bool withPixels) override;

    /// The font file that draws `codePoint` in `style` at its font size, or "" when no
    /// installed font provides that character.
    std::string fontFileFor(const TextStyle& style, char32_t codePoint);

    /// Starts loading the system's font configuration on a thread of its own (see
    /// FontResolver::startLoading); the first text waits for it. Without this call the first
    /// text loads it.
    void startLoadingFonts();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
