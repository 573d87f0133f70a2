/*
 * Runs engine::readableExcerpt over a table of inputs: well-formed text passes through, control
 * characters and malformed UTF-8 come out as escapes, and text over the limit is cut and marked.
 */
#include "engine/core/readable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Excerpt {
    const char* name;
    std::string text;
    // The marker comes on top of this limit: with 4, `abcdef` keeps `abcd` before it.
    std::size_t maxBytes;
    std::string shown;
};

// Whatever a file holds, what a message quotes of it is one line of well-formed UTF-8 with no
// control character a terminal would act on.
TEST(ReadableExcerptTest, QuotesAnyBytesAsOneSafeLine) {
    // cutBeforeACharacter keeps two of its three allowed bytes, as the third would split a
    // two-byte character. c1Control's literal is in pieces because a 2 right after \x9b would join
    // the hex escape.
    const Excerpt cases[] = {
        {"plain", "level 3", 80, "level 3"},
        {"controls", "a\nb\tc\\d\x1b[2J\x7f", 80, "a\\nb\\tc\\\\d\\x1B[2J\\x7F"},
        {"wellFormedUtf8", "\xea\xb2\x8c\xec\x9e\x84 caf\xc3\xa9 \xf0\x9f\x8e\xae", 80,
         "\xea\xb2\x8c\xec\x9e\x84 caf\xc3\xa9 \xf0\x9f\x8e\xae"},
        {"strayContinuation", "a\x80z", 80, "a\\x80z"},
        {"latin1", "caf\xe9!", 80, "caf\\xE9!"},
        {"truncatedSequence", "ab\xe2\x82", 80, "ab\\xE2\\x82"},
        {"overlong", "\xc0\xaf\xe0\x80\xaf", 80, "\\xC0\\xAF\\xE0\\x80\\xAF"},
        {"surrogate", "\xed\xa0\x80", 80, "\\xED\\xA0\\x80"},
        {"pastU10FFFF", "\xf4\x90\x80\x80", 80, "\\xF4\\x90\\x80\\x80"},
        {"c1Control",
         "x\xc2\x9b"
         "2J",
         80, "x\\xC2\\x9B2J"},
        {"cutBeforeACharacter", "ab\xc3\xa9", 3, "ab... (4 bytes)"},
        {"cut", "abcdef", 4, "abcd... (6 bytes)"},
        {"empty", "", 80, ""},
    };
    for (const Excerpt& c : cases) {
        EXPECT_EQ(engine::readableExcerpt(c.text, c.maxBytes), c.shown) << c.name;
    }
}

}  // namespace
