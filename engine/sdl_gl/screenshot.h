#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Pixels read back from the frame being drawn: RGBA8, row 0 at the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// The pixel at (x, y), y counted from the top; black outside the image.
    [[nodiscard]] std::uint32_t at(int x, int y) const;
};

/// Reads the current frame (the back buffer, before the swap) of the current context;
/// empty when there is none.
FrameImage readFramebuffer();

/// Reads the current frame back into a PNG (opaque). False, with one line on stderr, when
/// there is no frame or the file cannot be written.
bool saveScreenshotPng(const std::string& path);

/// Writes straight RGBA8 pixels (row 0 at the top) as a PNG.
bool savePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace engine
