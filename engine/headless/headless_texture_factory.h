#pragma once

#include "engine/core/texture.h"

namespace engine {

/// Textures without pixels: a PNG's real size is read from its header, so sprites have the
/// sizes they have on screen, but nothing is decoded or uploaded.
class HeadlessTextureFactory : public TextureFactory {
  public:
    Texture* loadFromFile(const std::string& fullPath, float contentScale) override;
    Texture* createFromPixels(int width, int height, const std::uint8_t* rgba,
                              float contentScale) override;
};

/// Width and height from a PNG file's header; false when it is not a readable PNG.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace engine
