/*
 * Reads a picture's dimensions from fixed offsets at the start of a PNG, writing the two outputs
 * only after every check has passed, so a failed call leaves the caller's values as they were.
 */
#include "engine/core/png_header.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace engine {

bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    // PNG stores these numbers most significant byte first: 00 00 01 00 gives 256. Each byte is
    // widened to unsigned before the shift, because a first byte of 0x80 or more would not fit a
    // signed int.
    auto be32 = [](const unsigned char* p) {
        return (static_cast<unsigned>(p[0]) << 24) | (static_cast<unsigned>(p[1]) << 16) |
               (static_cast<unsigned>(p[2]) << 8) | static_cast<unsigned>(p[3]);
    };
    const unsigned w = be32(head + 16);
    const unsigned h = be32(head + 20);
    constexpr auto kMax = static_cast<unsigned>(std::numeric_limits<int>::max());
    if (w == 0 || h == 0 || w > kMax || h > kMax) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace engine
