/*
 * Reads the current frame out of OpenGL and writes it as a PNG. The pixels are turned top row
 * first, made opaque and encoded into memory before the target file is opened, so a failed
 * encoding leaves a file already there untouched. An image of width 0 stands for "no frame"
 * between the reading and the saving.
 */
#include "engine/sdl_gl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/sdl_gl/gl_functions.h"

namespace engine {

std::uint32_t FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Four bytes a pixel, rows without padding: in an image 10 wide, (2, 1) starts at byte (10 +
    // 2) * 4 = 48.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    // Red ends up in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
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
    // Rows are packed without padding, as the row copy below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL's rows go upwards; pictures' go down.
    img.width = w;
    img.height = h;
    img.rgba.resize(bottomUp.size());
    const auto row = static_cast<std::size_t>(w) * 4;
    // With h = 3, picture rows 0, 1, 2 come from GL rows 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(img.rgba.data() + row * static_cast<std::size_t>(y),
                    bottomUp.data() + row * static_cast<std::size_t>(h - 1 - y), row);
    return img;
}

bool savePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    // The surface borrows `rgba` instead of copying it, so the pixels must outlive it; the cast is
    // there because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logLine("cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Encoded in memory first: the file is then written in one go and every step checked,
    // so a full disk or a device that takes nothing (/dev/full) is a failure, not an empty
    // picture.
    std::vector<std::uint8_t> png;
    SDL_RWops* sink = SDL_AllocRW();
    bool ok = sink != nullptr;
    if (sink) {
        // The sink can only be written to: its callback appends to `png`, a local that outlives
        // it.
        sink->hidden.unknown.data1 = &png;
        sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
        sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
            auto* out = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size * count);
            // SDL expects the number of objects written, not of bytes.
            return count;
        };
        sink->close = [](SDL_RWops* rw) -> int {
            SDL_FreeRW(rw);
            return 0;
        };
        // The 1 has SDL_image close the sink, which frees it through the callback above, so it is
        // not freed here.
        ok = IMG_SavePNG_RW(s, sink, 1) == 0 && !png.empty();
        if (!ok) logLine("cannot write %s: %s", path.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(s);
    if (!ok) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        logLine("cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Flushing brings out errors that stdio's buffer would otherwise hide until the close.
    const bool written =
        std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    // Saved at once, since `fclose` may change errno; the close runs even after a failed write.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        logLine("cannot write %s: %s", path.c_str(), std::strerror(!written ? writeError : errno));
        return false;
    }
    return true;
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
