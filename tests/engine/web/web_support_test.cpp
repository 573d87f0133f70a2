// The browser backend's own rules, checked in the browser build under Node.js: the
// floating-point text conversions the browser's C++ library lacks (the settings store writes
// and reads its numbers through them), which characters take the Korean face, and when the
// game fills the screen without bars.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "engine/web/web_fonts.h"
#include "engine/web/web_runner.h"

namespace {

// Tallies kept by check(); a failure is counted and the run goes on, and main() turns the total
// into the exit code.
int gPassed = 0;
int gFailed = 0;

void check(bool ok, const std::string& what) {
    if (ok) {
        ++gPassed;
    } else {
        ++gFailed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// T picks the to_chars overload, which matters for the digits: 0.1f gives "0.1" as a float but
// "0.10000000149011612" once widened to double.
template <typename T>
std::string text(T value) {
    // Ample for the shortest form of a double, at most 24 characters. to_chars writes no
    // terminating zero, so the string is built from the end pointer.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("<error>");
}

void toCharsIsShortestAndReadsBack() {
    // The shorter of plain and exponent notation is expected, plain winning a tie: 100 is "100",
    // not "1e+02", while 1e300 becomes "1e+300".
    const struct {
        double value;
        const char* expected;  // nullptr: any text that reads back
    } doubles[] = {
        {0.5, "0.5"},
        {1.0, "1"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.0, "0"},
        {1.0 / 3.0, nullptr},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {123456789.0, "123456789"},
        {std::numeric_limits<double>::max(), nullptr},
    };
    for (const auto& c : doubles) {
        const std::string t = text(c.value);
        // Exact equality is intended, since the shortest text must still lead back to the same
        // value. strtod does the reading, so a fault in from_chars can't hide one here.
        check(std::strtod(t.c_str(), nullptr) == c.value, "double " + t + " reads back");
        if (c.expected) check(t == c.expected, "double " + t + " is " + c.expected);
    }
    const struct {
        float value;
        const char* expected;
    } floats[] = {{0.1f, "0.1"},
                  {0.75f, "0.75"},
                  {1.f / 3.f, "0.33333334"},
                  {3.4028235e38f, "3.4028235e+38"}};
    for (const auto& c : floats) {
        const std::string t = text(c.value);
        // strtof, not strtod: "0.1" read as a double is not equal to 0.1f.
        check(std::strtof(t.c_str(), nullptr) == c.value, "float " + t + " reads back");
        check(t == c.expected, "float " + t + " is " + c.expected);
    }
    // "0.125" needs five characters and gets three; on this error the returned pointer must be the
    // end of the buffer.
    char tiny[3];
    const auto [end, ec] = std::to_chars(tiny, tiny + sizeof tiny, 0.125);
    check(ec == std::errc::value_too_large && end == tiny + sizeof tiny,
          "no room: value_too_large");
}

void fromCharsReadsWhatTheStandardReads() {
    const struct {
        const char* input;
        std::errc error;
        double value;
        // Zero when nothing matches, but a number out of range is still consumed whole: "1e999"
        // stops after 5.
        std::size_t used;  // characters read
    } cases[] = {
        {"2.5", std::errc(), 2.5, 3},
        {"1e3", std::errc(), 1000.0, 3},
        {"3.5xyz", std::errc(), 3.5, 3},
        {".5", std::errc(), 0.5, 2},
        {"-4", std::errc(), -4.0, 2},
        {"abc", std::errc::invalid_argument, 0.0, 0},
        {"+1", std::errc::invalid_argument, 0.0, 0},
        {" 1", std::errc::invalid_argument, 0.0, 0},
        {"", std::errc::invalid_argument, 0.0, 0},
        {"1e999", std::errc::result_out_of_range, 0.0, 5},
    };
    for (const auto& c : cases) {
        double value = 0.0;
        const char* first = c.input;
        const char* last = first + std::strlen(first);
        const auto [ptr, ec] = std::from_chars(first, last, value);
        const std::string what = std::string("from_chars \"") + c.input + "\"";
        check(ec == c.error, what + ": its error");
        // Compared on success only, so the 0.0 in the failing rows is just a filler.
        if (ec == std::errc()) check(value == c.value, what + ": its value");
        check(ptr == first + c.used, what + ": where it stops");
    }
    // Only the given characters are read, as in a part of a longer text.
    const char digits[] = "12345";
    float part = 0.f;
    // The range ends after "12" although more digits follow, so reading on would give 12345.
    const auto [ptr, ec] = std::from_chars(digits, digits + 2, part);
    check(ec == std::errc() && part == 12.f && ptr == digits + 2,
          "from_chars reads only its range");
}

void hangulTakesTheKoreanFace() {
    // Both edges of the syllable block are tried, with 0xD7A4 one past its end, then single
    // letters from two other blocks, and a Chinese and an accented Latin character that must stay
    // out.
    const struct {
        char32_t c;
        bool hangul;
    } cases[] = {{U'A', false},  {0xAC00, true}, {0xD7A3, true},  {0xD7A4, false},
                 {0x3131, true}, {0x1100, true}, {0x4E00, false}, {0x00E9, false}};
    // A failure names the character in decimal: 0xAC00 appears as 44032.
    for (const auto& c : cases)
        check(engine::web::isHangul(c.c) == c.hangul, "isHangul(" + std::to_string(c.c) + ")");
}

void onlyAPortraitTouchScreenFillsWithoutBars() {
    // Touch and portrait are both required: 640 x 960 fails for want of a coarse pointer, 844 x
    // 390 for its shape, and the square 500 x 500 does not count as portrait.
    const struct {
        double width, height;
        bool coarse, fills;
    } cases[] = {{390, 844, true, true},    {844, 390, true, false}, {640, 960, false, false},
                 {1280, 720, false, false}, {768, 1024, true, true}, {500, 500, true, false}};
    for (const auto& c : cases)
        check(engine::webFillsWithoutBorders(c.width, c.height, c.coarse) == c.fills,
              "fills " + std::to_string(c.width) + " x " + std::to_string(c.height));
}

}  // namespace

int main() {
    toCharsIsShortestAndReadsBack();
    fromCharsReadsWhatTheStandardReads();
    hangulTakesTheKoreanFace();
    onlyAPortraitTouchScreenFillsWithoutBars();
    std::printf("web support: %d passed, %d failed\n", gPassed, gFailed);
    // A single failed check makes the exit code 1, which is how the caller learns of it.
    return gFailed == 0 ? 0 : 1;
}
