/*
 * Makes textures that carry a size and a content scale but no pixels: a file's size comes from the
 * first 24 bytes of its PNG, and a size that is refused gives null.
 */
#include "engine/headless/headless_texture_factory.h"

#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

// `width` and `height` are written only on success, so a false return leaves the caller's values
// alone.
bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // After the 8-byte signature come 4 bytes of chunk length, so the chunk's type sits at 12, the
    // width at 16 and the height at 20.
    if (std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    // PNG numbers are big-endian: bytes 00 00 01 2C give 300 on any host.
    auto be32 = [](const unsigned char* p) {
        return (static_cast<unsigned>(p[0]) << 24) | (static_cast<unsigned>(p[1]) << 16) |
               (static_cast<unsigned>(p[2]) << 8) | static_cast<unsigned>(p[3]);
    };
    const unsigned w = be32(head + 16);
    const unsigned h = be32(head + 20);
    // The cap of 32768 a side also keeps the casts to int in range.
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Texture* HeadlessTextureFactory::loadFromFile(const std::string& fullPath, float contentScale) {
    int w = 0, h = 0;
    if (!readPngSize(fullPath, w, h)) {
        logLine("not a readable PNG picture: %s", fullPath.c_str());
        return nullptr;
    }
    return new Texture(w, h, contentScale);
}

Texture* HeadlessTextureFactory::createFromPixels(int width, int height, const std::uint8_t*,
                                                  float contentScale) {
    if (width <= 0 || height <= 0) return nullptr;
    return new Texture(width, height, contentScale);
}

}  // namespace engine
