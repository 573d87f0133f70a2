/*
 * Runs byte strings through the decoder and compares the code points with a table, one named test
 * per row. In the faulty rows each undecodable byte gives one replacement character, so a bad
 * sequence of three bytes gives three, and decoding resumes at the next readable byte.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

struct Utf8Case {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class DecodeUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8, GivesCodePointsAndReplacesBadBytes) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

constexpr char32_t R = kReplacementChar;

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8,
    ::testing::Values(Utf8Case{"Ascii", "Ab 1\n", U"Ab 1\n"},
                      Utf8Case{"EveryLength", "\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80",
                               U"\u00E9\uD55C\U0001F600"},
                      Utf8Case{"StrayContinuation", "a\x80z", {U'a', R, U'z'}},
                      Utf8Case{"TruncatedAtEnd", "a\xED\x95", {U'a', R, R}},
                      Utf8Case{"TruncatedBeforeAscii", "\xE2\x82x", {R, R, U'x'}},
                      Utf8Case{"Overlong", "\xC0\xAF", {R, R}},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", {R, R, R}},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", {R, R, R, R}},
                      Utf8Case{"InvalidLead", "\xFF\xFE", {R, R}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine::text
