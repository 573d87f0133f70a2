#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/text/font_resolver.h"

// SDL_ttf's font handle, kept out of this header.
struct _TTF_Font;

namespace engine::text {

using TtfFont = _TTF_Font;

/// Opens fonts with SDL_ttf (which it initialises, no video needed) and keeps each
/// (face, pixel size) open until it is destroyed. A face that cannot be opened is
/// reported once on stderr and answers nullptr from then on.
class FontCache {
  public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// False when SDL_ttf could not start; every open then fails.
    [[nodiscard]] bool ready() const { return ready_; }
    /// The face at `pixelSize` pixels per em, or nullptr when the file does not open.
    TtfFont* open(const FontFace& face, int pixelSize);
    /// The face an open font was made from (nullptr for a font this cache did not open).
    [[nodiscard]] const FontFace* faceOf(const TtfFont* font) const;

  private:
    bool ready_ = false;
    std::map<std::tuple<std::string, int, int>, TtfFont*> fonts_;
    std::map<const TtfFont*, FontFace> faces_;
    std::set<std::string> reported_;
};

}  // namespace engine::text
