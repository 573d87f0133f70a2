#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/text_rasterizer.h"

namespace engine::testing_text {

/// The rectangle of pixels with any coverage, in pixels, row 0 at the top.
struct Ink {
    int minX = 0;
    int maxX = -1;  // inclusive; maxX < minX means no ink at all
    int minY = 0;
    int maxY = -1;

    [[nodiscard]] bool empty() const { return maxX < minX; }
    [[nodiscard]] float centreX() const { return (minX + maxX + 1) * 0.5f; }
    [[nodiscard]] float centreY() const { return (minY + maxY + 1) * 0.5f; }
};

/// Ink of the rows [rowBegin, rowEnd) of an image (all rows by default).
inline Ink inkOf(const TextImage& image, int rowBegin = 0, int rowEnd = -1) {
    if (rowEnd < 0) rowEnd = image.pixelHeight;
    Ink ink{image.pixelWidth, -1, image.pixelHeight, -1};
    for (int y = rowBegin; y < rowEnd; ++y) {
        for (int x = 0; x < image.pixelWidth; ++x) {
            if (image.rgba[(static_cast<std::size_t>(y) * image.pixelWidth + x) * 4 + 3] == 0) {
                continue;
            }
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

}  // namespace engine::testing_text
