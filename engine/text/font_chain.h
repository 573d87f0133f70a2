#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/text_rasterizer.h"
#include "engine/text/font_cache.h"
#include "engine/text/font_resolver.h"

namespace engine::text {

/// The fonts one label draws with, in order of preference: the style's own font, the
/// system sans, a Korean face, then whatever fontconfig finds for a code point none of
/// them has. Each code point is drawn with the first font that provides it. Only the first
/// font is opened at once (opening a face costs a fraction of a millisecond, a large one for
/// Korean more): the others are opened when a code point is not in the ones before them.
class FontChain {
  public:
    FontChain(FontResolver& resolver, FontCache& cache, const TextStyle& style, int pixelSize);

    /// The style's font (the system sans when it is missing); it sets the line height.
    /// nullptr only when no font at all could be opened.
    [[nodiscard]] TtfFont* primary() const { return fonts_.empty() ? nullptr : fonts_.front(); }
    /// The font that draws `codePoint`; the primary font (its missing-glyph box) when no
    /// installed font has it.
    TtfFont* fontFor(char32_t codePoint);
    /// True when some font of the chain really provides `codePoint`.
    bool provides(char32_t codePoint);

  private:
    TtfFont* lookUp(char32_t codePoint);
    /// Opens the next face of `later_` (adding it unless it is missing, fails or is there
    /// already); false when none is left.
    bool openNext();

    FontResolver& resolver_;
    FontCache& cache_;
    int pixelSize_;
    std::vector<std::optional<FontFace>> later_;     // the chain's faces, in order of preference
    std::size_t next_ = 0;                           // the first of them not opened yet
    std::vector<TtfFont*> fonts_;                    // those opened, in the same order
    std::unordered_map<char32_t, TtfFont*> chosen_;  // nullptr: nobody has it
};

}  // namespace engine::text
