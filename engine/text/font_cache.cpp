#include "engine/text/font_cache.h"

#include <SDL_ttf.h>

#include <cstdio>

namespace engine::text {

FontCache::FontCache() : ready_(TTF_Init() == 0) {
    if (!ready_) std::fprintf(stderr, "engine_text: SDL_ttf did not start: %s\n", TTF_GetError());
}

FontCache::~FontCache() {
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    // SDL_ttf counts its initialisations, so this only shuts it down after the last user.
    if (ready_) TTF_Quit();
}

TtfFont* FontCache::open(const FontFace& face, int pixelSize) {
    if (!ready_) return nullptr;
    auto key = std::make_tuple(face.file, face.index, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // At 72 dpi a point is a pixel, so the size asked for is the em size in pixels.
    TtfFont* font = TTF_OpenFontIndexDPI(face.file.c_str(), pixelSize, face.index, 72, 72);
    if (font == nullptr && reported_.insert(face.file).second) {
        std::fprintf(stderr,
                     "engine_text: cannot open font \"%s\" (%s); using the system sans font\n",
                     face.file.c_str(), TTF_GetError());
    }
    fonts_.emplace(std::move(key), font);
    if (font != nullptr) faces_.emplace(font, face);
    return font;
}

const FontFace* FontCache::faceOf(const TtfFont* font) const {
    auto it = faces_.find(font);
    return it != faces_.end() ? &it->second : nullptr;
}

}  // namespace engine::text
