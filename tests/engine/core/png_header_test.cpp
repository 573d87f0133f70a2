/*
 * Checks that engine::readPngSize takes a picture's sides from the start of a file and refuses
 * what has no usable header. Each case's bytes go to a file of their own in a temporary directory
 * before the call.
 */
#include "engine/core/png_header.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

/// The signature and an IHDR chunk's start with the given sides (big-endian), then `rest`.
std::string header(unsigned w, unsigned h, const std::string& rest = std::string(5, '\0')) {
    // The explicit 16 keeps the zero bytes, at which a plain C string would end: 8 of signature, 4
    // of chunk length, 4 of type. The length 0x0d is 13: two 4-byte sides plus the default 5 bytes
    // of `rest`.
    std::string out("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
    return out + rest;
}

// The sides a decoder would be asked for come from the header alone, whatever follows it.
TEST(PngHeaderTest, ReadsTheSidesOrRefusesWhatIsNoPng) {
    TempDir dir;
    // shortHeader's 20 bytes stop right after the width; pastInt is one more than a 32-bit int
    // holds.
    const struct {
        const char* name;
        std::string bytes;
        bool read;
        int width;
        int height;
    } cases[] = {
        {"small", header(40, 20), true, 40, 20},
        {"bomb", header(20000, 20000), true, 20000, 20000},
        {"largestSide", header(0x7fffffff, 1), true, 0x7fffffff, 1},
        {"pastInt", header(0x80000000u, 1), false, 0, 0},
        {"zeroSide", header(0, 5), false, 0, 0},
        {"shortHeader", header(4, 4).substr(0, 20), false, 0, 0},
        {"badSignature", "\x89PNX" + header(4, 4).substr(4), false, 0, 0},
        {"notIhdr", header(4, 4).replace(12, 4, "IDAT"), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write(std::string(c.name) + ".png", c.bytes);
        int w = 0;
        int h = 0;
        EXPECT_EQ(engine::readPngSize(path, w, h), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
        }
    }
    int w = 0;
    int h = 0;
    EXPECT_FALSE(engine::readPngSize(dir / "absent.png", w, h));
    EXPECT_FALSE(engine::readPngSize(dir.path(), w, h)) << "a directory";
}

}  // namespace
