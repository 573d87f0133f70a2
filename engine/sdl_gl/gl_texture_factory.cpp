#include "engine/sdl_gl/gl_texture_factory.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/readable_text.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/stderr_capture.h"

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
        const auto pageWidth = static_cast<float>(page_->width());
        const auto pageHeight = static_cast<float>(page_->height());
        offset_ =
            Vec2(static_cast<float>(at_.x) / pageWidth, static_cast<float>(at_.y) / pageHeight);
        scale_ =
            Vec2(static_cast<float>(width) / pageWidth, static_cast<float>(height) / pageHeight);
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

/// A picture's pixels, bled and ready for a texture; or why there are none.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::string error;  // empty when decoded
};

/// Reads and decodes one file into straight RGBA8 and bleeds it. Touches nothing shared but
/// SDL_image's decoder, so files may be decoded on several threads at once.
DecodedPicture decodePicture(const std::string& fullPath) {
    DecodedPicture d;
    std::error_code error;
    if (std::filesystem::is_regular_file(fullPath, error) &&
        std::filesystem::file_size(fullPath, error) == 0 && !error) {
        d.error = "the file is empty";
        return d;
    }
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        d.error = IMG_GetError();
        return d;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s || s->w <= 0 || s->h <= 0) {
        d.error = SDL_GetError();
        if (s) SDL_FreeSurface(s);
        return d;
    }
    const auto rowBytes = static_cast<std::size_t>(s->w) * 4;
    d.rgba.resize(rowBytes * static_cast<std::size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(d.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(s->pixels) +
                        static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(y),
                    rowBytes);
    SDL_UnlockSurface(s);
    d.width = s->w;
    d.height = s->h;
    SDL_FreeSurface(s);
    bleedTransparentPixels(d.rgba.data(), d.width, d.height);
    return d;
}

Texture* makeTexture(int width, int height, std::vector<std::uint8_t> rgba, float contentScale) {
    auto* t = new Texture(width, height, contentScale);
    t->setBackendResource(std::make_unique<GlTexture>(width, height, std::move(rgba)));
    return t;
}

/// The texture of a decoded picture, or the one line on why there is none: `decoderSaid`,
/// what the decoder printed meanwhile, is added to it when the picture alone was being
/// decoded (so it must be about this one).
Texture* textureOf(const std::string& fullPath, DecodedPicture&& d, float contentScale,
                   const std::vector<std::string>& decoderSaid) {
    if (!d.error.empty()) {
        std::string why = readableExcerpt(d.error, kReasonBytes);
        if (!decoderSaid.empty()) why += " (" + summarizeLines(decoderSaid) + ")";
        logLine("cannot decode picture %s: %s", fullPath.c_str(), why.c_str());
        return nullptr;
    }
    if (!decoderSaid.empty())
        logLine("picture %s decoded with a warning: %s", fullPath.c_str(),
                summarizeLines(decoderSaid).c_str());
    return makeTexture(d.width, d.height, std::move(d.rgba), contentScale);
}

/// Whether a line the decoder printed tells of a failure ("libpng error: ..."), not of
/// something it got over ("libpng warning: ...").
bool isFailureLine(const std::string& line) { return line.find("warning") == std::string::npos; }

}  // namespace

GlTextureFactory::GlTextureFactory() {
    imageReady_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imageReady_) logLine("PNG decoding is unavailable: %s", IMG_GetError());
}

GlTextureFactory::~GlTextureFactory() = default;

Texture* GlTextureFactory::loadFromFile(const std::string& fullPath, float contentScale) {
    // libpng tells of damage on stderr itself: kept, and said in our line about the file.
    StderrCapture capture;
    DecodedPicture d = decodePicture(fullPath);
    const std::vector<std::string> said = capture.finish();
    return textureOf(fullPath, std::move(d), contentScale, said);
}

std::vector<Texture*> GlTextureFactory::loadFromFiles(const std::vector<std::string>& fullPaths,
                                                      float contentScale) {
    std::vector<DecodedPicture> decoded(fullPaths.size());
    // What libpng prints, for any of the pictures: kept, and said in lines of ours below.
    StderrCapture capture;
    std::atomic<std::size_t> next{0};
    const auto decodeSome = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < fullPaths.size();)
            decoded[i] = decodePicture(fullPaths[i]);
    };
    const std::size_t helpers =
        std::min<std::size_t>({std::max(std::thread::hardware_concurrency(), 1u), kMaxDecodeThreads,
                               fullPaths.size()}) -
        (fullPaths.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(decodeSome);
    } catch (const std::system_error&) {
        // Fewer threads than hoped: those there are, and this one, do the rest.
    }
    // Meanwhile this thread makes room for them on the GL side, then decodes too.
    GlAtlas::shared().prepare();
    decodeSome();
    for (std::thread& t : threads) t.join();

    std::vector<std::string> said = capture.finish();

    // The decoder's lines name no file. With one picture, or one that failed, they are
    // about it; otherwise the failures are told by our lines about them, and what is left
    // (warnings about pictures that decoded) is told once, as it is.
    const auto failed = static_cast<std::size_t>(std::count_if(
        decoded.begin(), decoded.end(), [](const DecodedPicture& d) { return !d.error.empty(); }));
    const bool attributable = fullPaths.size() == 1 || failed == 1;
    std::vector<Texture*> textures;
    textures.reserve(fullPaths.size());
    for (std::size_t i = 0; i < fullPaths.size(); ++i) {
        const bool ours = attributable && (fullPaths.size() == 1 || !decoded[i].error.empty());
        textures.push_back(textureOf(fullPaths[i], std::move(decoded[i]), contentScale,
                                     ours ? said : std::vector<std::string>{}));
    }
    if (!attributable) {
        if (failed > 0) std::erase_if(said, isFailureLine);
        if (!said.empty())
            logLine("pictures decoded with a warning: %s", summarizeLines(said).c_str());
    }
    return textures;
}

Texture* GlTextureFactory::createFromPixels(int width, int height, const std::uint8_t* rgba,
                                            float contentScale) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    std::vector<std::uint8_t> copy(
        rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    bleedTransparentPixels(copy.data(), width, height);
    return makeTexture(width, height, std::move(copy), contentScale);
}

}  // namespace engine
