/*
 * Makes textures that carry only a size and a content scale, taken from a PNG's header or from the
 * caller, and returns null when that size is unusable.
 */
#include "engine/headless/headless_texture_factory.h"

#include "engine/core/log.h"
#include "engine/core/png_header.h"

namespace engine {

Texture* HeadlessTextureFactory::loadFromFile(const std::string& fullPath, float contentScale) {
    int w = 0, h = 0;
    // The sides are compared only once the header has been read; a side of exactly 32768 still
    // passes.
    if (!readPngSize(fullPath, w, h) || w > kMaxSide || h > kMaxSide) {
        logLine("not a readable PNG picture: %s", fullPath.c_str());
        return nullptr;
    }
    return new Texture(w, h, contentScale);
}

Texture* HeadlessTextureFactory::createFromPixels(int width, int height, const std::uint8_t*,
                                                  float contentScale) {
    if (width <= 0 || height <= 0) return nullptr;
    return new Texture(width, height, contentScale);
}

}  // namespace engine
