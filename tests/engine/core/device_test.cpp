/*
 * Checks the platform-independent helpers for the device's language, web addresses and random
 * numbers. The first two are tables of cases run through parameterized tests, where each row
 * carries its input and the expected answer. The random tests share one static generator, so each
 * seeds it before drawing and does not depend on which tests ran earlier. Ranges are checked at
 * their edges, and the spread of the values by drawing often enough that a missing value or a
 * lopsided count would show.
 */
#include "engine/core/device.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/device_support.h"

namespace engine {
namespace {

// The short code is what normalizing must give, which may differ from a plain cut of the input:
// "ger" becomes "de", and "C", "POSIX" and the empty code become "en".
struct LanguageCase {
    const char* code;
    LanguageType language;
    const char* shortCode;
};

class LanguageFromCodeTest : public testing::TestWithParam<LanguageCase> {};

// Both functions are asked about the same row, so the language and its short code cannot drift
// apart. The message repeats the code because generated test names would show just an index.
TEST_P(LanguageFromCodeTest, MapsCodeToLanguage) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(languageFromCode(c.code), c.language) << "code '" << c.code << "'";
    EXPECT_EQ(normalizeLanguageCode(c.code), c.shortCode) << "code '" << c.code << "'";
}

// Territory, encoding and modifier are cut off, so "de_AT@euro" leaves "de", and a hyphen
// separates as well as an underscore, as in "es-419". Letter case does not matter. A language
// without its own enumerator gives Other but keeps its code, so "it_IT.UTF-8" still yields "it".
// Matching must compare the whole language part: a prefix test would take "kok_IN" for Korean and
// "dee" for German.
INSTANTIATE_TEST_SUITE_P(Codes, LanguageFromCodeTest,
                         testing::Values(LanguageCase{"en", LanguageType::English, "en"},
                                         LanguageCase{"ko_KR.UTF-8", LanguageType::Korean, "ko"},
                                         LanguageCase{"ko", LanguageType::Korean, "ko"},
                                         LanguageCase{"de", LanguageType::German, "de"},
                                         LanguageCase{"de_AT@euro", LanguageType::German, "de"},
                                         LanguageCase{"en_US", LanguageType::English, "en"},
                                         LanguageCase{"ja_JP.eucJP", LanguageType::Japanese, "ja"},
                                         LanguageCase{"zh_TW.Big5", LanguageType::Chinese, "zh"},
                                         LanguageCase{"fr_CA", LanguageType::French, "fr"},
                                         LanguageCase{"es-419", LanguageType::Spanish, "es"},
                                         LanguageCase{"KO_kr", LanguageType::Korean, "ko"},
                                         LanguageCase{"kor", LanguageType::Korean, "ko"},
                                         LanguageCase{"ger", LanguageType::German, "de"},
                                         LanguageCase{"C", LanguageType::English, "en"},
                                         LanguageCase{"C.UTF-8", LanguageType::English, "en"},
                                         LanguageCase{"POSIX", LanguageType::English, "en"},
                                         LanguageCase{"", LanguageType::English, "en"},
                                         LanguageCase{"it_IT.UTF-8", LanguageType::Other, "it"},
                                         LanguageCase{"pt_BR", LanguageType::Other, "pt"},
                                         // Near misses of known codes must not be taken for them.
                                         LanguageCase{"eng_x", LanguageType::English, "en"},
                                         LanguageCase{"kok_IN", LanguageType::Other, "kok"},
                                         LanguageCase{"dee", LanguageType::Other, "dee"}));

struct UrlCase {
    const char* url;
    bool accepted;
};

class WebUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(WebUrlTest, AcceptsOnlyHttpAndHttpsWithAHost) {
    EXPECT_EQ(isWebUrl(GetParam().url), GetParam().accepted) << "url '" << GetParam().url << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Urls, WebUrlTest,
    testing::Values(
        UrlCase{"https://example.com", true}, UrlCase{"http://example.com/path?q=1#top", true},
        UrlCase{"HTTPS://Example.com", true}, UrlCase{"HtTp://a", true},
        UrlCase{"https://example.com/$(id);echo", true},  // harmless without a shell
        UrlCase{"ftp://example.com", false}, UrlCase{"file:///etc/passwd", false},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"mailto:a@b.c", false},
        UrlCase{"example.com", false}, UrlCase{"", false}, UrlCase{"https://", false},
        UrlCase{"http:///etc", false}, UrlCase{"https:example.com", false},
        UrlCase{" https://example.com", false}, UrlCase{"https://exa mple.com", false},
        UrlCase{"https://example.com\n--help", false}, UrlCase{"https://example.com\t", false},
        UrlCase{"https://example.com\x7f", false}, UrlCase{"-https://example.com", false}));

// Seeding restarts the shared generator, so each call gives the sequence from its beginning,
// whatever was drawn before.
std::vector<int> draws(std::uint64_t seed, int count) {
    Random::seed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(Random::intInRange(0, 1000000));
    }
    return values;
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedOtherSequence) {
    const std::vector<int> first = draws(42, 50);
    EXPECT_EQ(draws(42, 50), first);
    // Fifty values out of about a million each make an accidental match between two seeds
    // practically impossible.
    EXPECT_NE(draws(43, 50), first);
}

TEST(RandomTest, IntInRangeCoversTheClosedRangeAndNothingElse) {
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = Random::intInRange(-3, 4);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 4);
        seen.insert(value);
    }
    // From -3 to 4 inclusive there are 4 - (-3) + 1 = 8 values. The loop has already ruled out
    // anything outside, so eight distinct ones mean that the range is fully covered.
    EXPECT_EQ(seen.size(), 8u);  // both ends included
}

// A reversed range such as 9 to 2 counts as empty and gives its first argument, so callers need
// not check the order themselves.
TEST(RandomTest, IntInRangeGivesLowForEmptyOrSingleRanges) {
    Random::seed(1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::intInRange(5, 5), 5);
        EXPECT_EQ(Random::intInRange(9, 2), 9);
    }
}

// The whole range holds 2^32 values, a count that does not fit in an int, so computing the width
// in int would overflow. Seeing both signs shows that the range did not collapse.
TEST(RandomTest, IntInRangeHandlesTheWholeIntRange) {
    Random::seed(3);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 200; ++i) {
        const int value = Random::intInRange(INT_MIN, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    for (int i = 0; i < 50; ++i) {
        // At the top of the range, adding an offset to the low end must not pass INT_MAX.
        const int value = Random::intInRange(INT_MAX - 1, INT_MAX);
        EXPECT_TRUE(value == INT_MAX - 1 || value == INT_MAX);
    }
}

// The tolerance of 500 is more than five standard deviations, wide enough for chance but narrow
// enough to catch a face that is clearly favoured.
TEST(RandomTest, IntInRangeIsRoughlyUniform) {
    Random::seed(11);
    std::vector<int> counts(6, 0);
    constexpr int kDraws = 60000;
    for (int i = 0; i < kDraws; ++i) {
        // Faces 1 to 6 become indices 0 to 5. A draw outside the range would index past the
        // vector.
        ++counts[static_cast<std::size_t>(Random::intInRange(1, 6) - 1)];
    }
    for (const int count : counts) {
        // 10000 expected per face; the standard deviation is about 91.
        EXPECT_NEAR(count, kDraws / 6, 500);
    }
}

TEST(RandomTest, UnitStaysInTheHalfOpenInterval) {
    Random::seed(5);
    // The two extremes start at the opposite ends, so the first draw replaces them.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float value = Random::unit();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // With 100000 draws some must land in the lowest and highest hundredth, which shows that the
    // values fill the interval and do not just stay inside it.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

TEST(RandomTest, ElementPicksEveryItemOfTheList) {
    Random::seed(9);
    const std::vector<std::string> items{"a", "b", "c"};
    std::set<std::string> seen;
    // Three hundred draws from three items make it practically impossible to miss one by chance.
    for (int i = 0; i < 300; ++i) {
        seen.insert(Random::element(items));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace engine
