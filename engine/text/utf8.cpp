/*
 * Decodes in one forward pass: ASCII bytes are copied straight through, while a longer sequence is
 * sized by its lead byte, assembled six bits at a time and checked as a whole before it is
 * accepted.
 */
#include "engine/text/utf8.h"

#include <cstdint>

namespace engine::text {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        }
        // The length test comes first, so the loop never reads past the end of the input.
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            valid = isContinuation(c);
            cp = (cp << 6) | (c & 0x3F);
        }
        // The bytes C0 80 assemble to 0, below the two-byte minimum 0x80, so they are refused as
        // overlong.
        valid = valid && cp >= minimum && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (valid) {
            out.push_back(cp);
            i += length;
        } else {
            out.push_back(kReplacementChar);
            // Stepping one byte, not `length`, lets a valid character right after a broken lead
            // still decode.
            ++i;
        }
    }
    return out;
}

}  // namespace engine::text
