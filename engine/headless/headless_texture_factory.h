#pragma once

#include "engine/core/texture.h"

namespace engine {

/// Textures without pixels: a PNG's real size is read from its header, so sprites have the
/// sizes they have on screen, but nothing is decoded or uploaded.
class HeadlessTextureFactory : public TextureFactory {
  public:
    /// The largest side taken, in pixels; a larger picture is refused as unreadable.
    static constexpr int kMaxSide = 1 << 15;

    Texture* loadFromFile(const std::string& fullPath, float contentScale) override;
    Texture* createFromPixels(int width, int height, const std::uint8_t* rgba,
                              float contentScale) override;
};

}  // namespace engine
