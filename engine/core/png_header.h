#pragma once

#include <string>

namespace engine {

/// Width and height in pixels from a PNG file's header (its signature and IHDR chunk, the
/// first 24 bytes), without decoding anything: what a decoder would be asked to make room for.
/// False when the file cannot be read or does not start as a PNG does, or a side is 0. Any
/// thread; reads nothing past the header.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace engine
