#include "engine/sdl_gl/gl_texture_factory.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/sdl_gl/gl_functions.h"

namespace engine {

// ----- GlTexture -----

GlTexture::GlTexture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pending_(std::move(rgba)) {
    const std::size_t pixels = static_cast<std::size_t>(std::max(width, 0)) *
                               static_cast<std::size_t>(std::max(height, 0));
    if (pixels == 0 || pending_.size() < pixels * 4) {
        failed_ = true;
        pending_.clear();
        return;
    }
    opaque_ = true;
    for (std::size_t i = 3; i < pixels * 4 && opaque_; i += 4) opaque_ = pending_[i] == 255;
    if (std::optional<GlAtlas::Slot> slot =
            GlAtlas::shared().place(width, height, pending_.data())) {
        page_ = std::move(slot->page);
        at_ = slot->at;
        const auto size = static_cast<float>(page_->size());
        offset_ = Vec2(static_cast<float>(at_.x) / size, static_cast<float>(at_.y) / size);
        scale_ = Vec2(static_cast<float>(width) / size, static_cast<float>(height) / size);
        pending_.clear();
        pending_.shrink_to_fit();
        return;
    }
    if (gl::currentContext() != 0) upload();
}

GlTexture::~GlTexture() {
    if (page_) page_->release(at_, width_);
    // A texture of a context that is gone went with it.
    if (name_ != 0 && context_ == gl::currentContext()) {
        const GLuint n = name_;
        glDeleteTextures(1, &n);
        gl::noteTextureDeleted();
    }
}

unsigned int GlTexture::name() {
    if (page_) return page_->name();
    if (name_ != 0 && context_ == gl::currentContext()) return name_;
    if (name_ == 0 && !failed_ && !pending_.empty() && upload()) return name_;
    return 0;
}

bool GlTexture::upload() {
    if (gl::currentContext() == 0) return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width_ > maxSize || height_ > maxSize) {
        logLine("picture of %dx%d is larger than the driver's %d", width_, height_, maxSize);
        failed_ = true;
        pending_.clear();
        return false;
    }
    // Row 0 of the picture (its top) goes first, so texture coordinate v = 0 is the top.
    const GLuint n = gl::makeLinearTexture(width_, height_, pending_.data());
    if (n == 0) return false;
    name_ = n;
    context_ = gl::currentContext();
    pending_.clear();
    pending_.shrink_to_fit();
    return true;
}

// ----- bleeding -----

void bleedTransparentPixels(std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Which pixels were visible before any colour moved, so bled colour does not travel on.
    std::vector<std::uint8_t> visible(w * h);
    for (std::size_t i = 0; i < w * h; ++i) visible[i] = rgba[i * 4 + 3] != 0;
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            if (visible[y * w + x]) continue;
            unsigned sum[3] = {0, 0, 0};
            unsigned count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const auto nx = static_cast<std::ptrdiff_t>(x) + dx;
                    const auto ny = static_cast<std::ptrdiff_t>(y) + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const auto j = static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
                    if (!visible[j]) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += rgba[j * 4 + static_cast<std::size_t>(c)];
                    ++count;
                }
            }
            if (count == 0) continue;
            std::uint8_t* p = rgba + (y * w + x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

// ----- GlTextureFactory -----

namespace {

Texture* makeTexture(int width, int height, std::vector<std::uint8_t> rgba, float contentScale) {
    bleedTransparentPixels(rgba.data(), width, height);
    auto* t = new Texture(width, height, contentScale);
    t->setBackendResource(std::make_unique<GlTexture>(width, height, std::move(rgba)));
    return t;
}

}  // namespace

GlTextureFactory::GlTextureFactory() {
    imageReady_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imageReady_) logLine("PNG decoding is unavailable: %s", IMG_GetError());
}

GlTextureFactory::~GlTextureFactory() = default;

Texture* GlTextureFactory::loadFromFile(const std::string& fullPath, float contentScale) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        logLine("cannot decode picture %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s || s->w <= 0 || s->h <= 0) {
        logLine("cannot decode picture %s: %s", fullPath.c_str(), SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    const auto rowBytes = static_cast<std::size_t>(s->w) * 4;
    std::vector<std::uint8_t> rgba(rowBytes * static_cast<std::size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(s->pixels) +
                        static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(y),
                    rowBytes);
    SDL_UnlockSurface(s);
    const int w = s->w;
    const int h = s->h;
    SDL_FreeSurface(s);
    return makeTexture(w, h, std::move(rgba), contentScale);
}

Texture* GlTextureFactory::createFromPixels(int width, int height, const std::uint8_t* rgba,
                                            float contentScale) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    std::vector<std::uint8_t> copy(
        rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return makeTexture(width, height, std::move(copy), contentScale);
}

}  // namespace engine
