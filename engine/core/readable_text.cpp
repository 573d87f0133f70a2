/*
 * Copies text byte by byte into one printable line, escaping what would break it and noting the
 * full size when cut.
 */
#include "engine/core/readable_text.h"

#include <cstdio>

namespace engine {

std::string readableExcerpt(std::string_view text, std::size_t maxBytes) {
    const bool cut = text.size() > maxBytes;
    const std::string_view shown = cut ? text.substr(0, maxBytes) : text;
    std::string out;
    out.reserve(shown.size() + 16);
    for (const char c : shown) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and are copied
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Backslash, x, two digits and the terminator: 0x1B becomes "\x1B".
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    if (cut) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine
