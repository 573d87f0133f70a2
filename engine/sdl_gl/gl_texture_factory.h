#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/texture.h"

namespace engine {

/// A texture's OpenGL side. Its pixels are uploaded as soon as a context exists (at once,
/// normally; on first use for a picture loaded before the window opened).
class GlTexture : public BackendResource {
  public:
    GlTexture(int width, int height, std::vector<std::uint8_t> rgba);
    ~GlTexture() override;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    /// The GL texture name in the current context, uploading first if needed; 0 when the
    /// picture cannot be uploaded (too large for the driver, or no context).
    unsigned int name();

  private:
    bool upload();

    int width_;
    int height_;
    std::vector<std::uint8_t> pending_;  // straight RGBA8, row 0 at the top; empty once sent
    unsigned int name_ = 0;
    std::uint64_t context_ = 0;
    bool failed_ = false;
};

/// Textures for the OpenGL renderer: PNG files decoded with SDL_image, and label pixels.
/// Pixels stay straight (not premultiplied); fully transparent pixels take the colour of
/// their visible neighbours so linear filtering leaves no dark fringe around a picture.
class GlTextureFactory : public TextureFactory {
  public:
    GlTextureFactory();
    ~GlTextureFactory() override;
    GlTextureFactory(const GlTextureFactory&) = delete;
    GlTextureFactory& operator=(const GlTextureFactory&) = delete;

    Texture* loadFromFile(const std::string& fullPath, float contentScale) override;
    Texture* createFromPixels(int width, int height, const std::uint8_t* rgba,
                              float contentScale) override;

  private:
    bool imageReady_ = false;
};

/// Gives every fully transparent pixel the average colour of its non-transparent
/// neighbours (of the eight around it); alpha stays 0. Straight RGBA8, `width` × `height`.
void bleedTransparentPixels(std::uint8_t* rgba, int width, int height);

}  // namespace engine
