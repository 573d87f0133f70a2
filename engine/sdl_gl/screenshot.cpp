#include "engine/sdl_gl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/sdl_gl/gl_functions.h"

namespace engine {

std::uint32_t FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return static_cast<std::uint32_t>(rgba[i]) << 24 |
           static_cast<std::uint32_t>(rgba[i + 1]) << 16 |
           static_cast<std::uint32_t>(rgba[i + 2]) << 8 | rgba[i + 3];
}

FrameImage readFramebuffer() {
    FrameImage img;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || gl::currentContext() == 0) return img;
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return img;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                       4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL's rows go upwards; pictures' go down.
    img.width = w;
    img.height = h;
    img.rgba.resize(bottomUp.size());
    const auto row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(img.rgba.data() + row * static_cast<std::size_t>(y),
                    bottomUp.data() + row * static_cast<std::size_t>(h - 1 - y), row);
    return img;
}

bool savePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logLine("cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) logLine("cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

bool saveScreenshotPng(const std::string& path) {
    FrameImage img = readFramebuffer();
    if (img.width == 0) {
        logLine("no frame to save in %s", path.c_str());
        return false;
    }
    // What is on screen is opaque, whatever the blending left in the alpha channel.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return savePng(path, img.width, img.height, img.rgba.data());
}

}  // namespace engine
