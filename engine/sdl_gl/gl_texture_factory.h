#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/sdl_gl/gl_atlas.h"

namespace engine {

/// A texture's OpenGL side. A picture no larger than GlAtlas::kMaxSide on a side shares a
/// page of the program's atlas with others (so pictures after one another batch); a larger
/// one, or one no page has room for, gets a GL texture of its own. Its pixels are uploaded
/// as soon as a context exists (at once, normally; on first use for a picture loaded
/// before the window opened).
///
/// Texture coordinates of the picture (0..1 across it, v = 0 at the top) become
/// coordinates of the GL texture it is in through `texCoordOffset` + uv × `texCoordScale`.
class GlTexture : public BackendResource {
  public:
    /// `rgba`: straight RGBA8, row 0 at the top, `width` × `height`.
    GlTexture(int width, int height, std::vector<std::uint8_t> rgba);
    ~GlTexture() override;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    /// The GL texture name in the current context, uploading first if needed; 0 when the
    /// picture cannot be uploaded (too large for the driver, or no context).
    unsigned int name();
    [[nodiscard]] Vec2 texCoordOffset() const { return offset_; }
    [[nodiscard]] Vec2 texCoordScale() const { return scale_; }
    /// Every pixel fully opaque.
    [[nodiscard]] bool isOpaque() const { return opaque_; }
    /// In a page of the atlas (not a texture of its own).
    [[nodiscard]] bool isShared() const { return page_ != nullptr; }

  private:
    bool upload();

    int width_;
    int height_;
    bool opaque_ = false;
    std::shared_ptr<GlAtlasPage> page_;
    GlAtlasPage::Place at_;
    Vec2 offset_{0.f, 0.f};
    Vec2 scale_{1.f, 1.f};
    std::vector<std::uint8_t> pending_;  // straight RGBA8, row 0 at the top; empty once sent
    unsigned int name_ = 0;
    std::uint64_t context_ = 0;
    bool failed_ = false;
};

/// Textures for the OpenGL renderer: PNG files decoded with SDL_image, and label pixels.
/// Pixels stay straight (not premultiplied); fully transparent pixels take the colour of
/// their visible neighbours so linear filtering leaves no dark fringe around a picture.
///
/// Several files asked for at once are decoded side by side on a few threads (at most
/// `kMaxDecodeThreads`, the calling one among them); the textures are then made on the
/// calling thread in the order asked, so they land in the atlas as they would one by one.
class GlTextureFactory : public TextureFactory {
  public:
    static constexpr unsigned kMaxDecodeThreads = 8;

    GlTextureFactory();
    ~GlTextureFactory() override;
    GlTextureFactory(const GlTextureFactory&) = delete;
    GlTextureFactory& operator=(const GlTextureFactory&) = delete;

    Texture* loadFromFile(const std::string& fullPath, float contentScale) override;
    std::vector<Texture*> loadFromFiles(const std::vector<std::string>& fullPaths,
                                        float contentScale) override;
    Texture* createFromPixels(int width, int height, const std::uint8_t* rgba,
                              float contentScale) override;

  private:
    bool imageReady_ = false;
};

/// Gives every fully transparent pixel the average colour of its non-transparent
/// neighbours (of the eight around it); alpha stays 0. Straight RGBA8, `width` × `height`.
void bleedTransparentPixels(std::uint8_t* rgba, int width, int height);

}  // namespace engine
