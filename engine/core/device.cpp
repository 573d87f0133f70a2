#include "engine/core/device.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/device_support.h"

namespace engine {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return lowerAscii(c); });
    return out;
}

// Three-letter ISO 639-2 codes (both the bibliographic and terminology forms) of the
// languages the engine names, so "kor" and "ko" mean the same.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kLongCodes{{
    {"eng", "en"},
    {"kor", "ko"},
    {"deu", "de"},
    {"ger", "de"},
    {"jpn", "ja"},
    {"zho", "zh"},
    {"chi", "zh"},
    {"fra", "fr"},
    {"fre", "fr"},
    {"spa", "es"},
}};

constexpr std::array<std::pair<std::string_view, LanguageType>, 7> kLanguages{{
    {"en", LanguageType::English},
    {"ko", LanguageType::Korean},
    {"de", LanguageType::German},
    {"ja", LanguageType::Japanese},
    {"zh", LanguageType::Chinese},
    {"fr", LanguageType::French},
    {"es", LanguageType::Spanish},
}};

}  // namespace

std::string normalizeLanguageCode(const std::string& code) {
    // "language[_territory][.codeset][@modifier]", or a BCP 47 tag such as "en-US".
    const std::size_t end = code.find_first_of("_.@-");
    std::string language = lowerAscii(std::string_view(code).substr(0, end));
    if (language.empty() || language == "c" || language == "posix") {
        return "en";
    }
    for (const auto& [longCode, shortCode] : kLongCodes) {
        if (language == longCode) {
            return std::string(shortCode);
        }
    }
    return language;
}

LanguageType languageFromCode(const std::string& code) {
    const std::string language = normalizeLanguageCode(code);
    for (const auto& [shortCode, type] : kLanguages) {
        if (language == shortCode) {
            return type;
        }
    }
    return LanguageType::Other;
}

bool isWebUrl(const std::string& url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;  // whitespace and control characters never belong in a URL
        }
    }
    std::size_t hostStart = 0;
    const std::string head = lowerAscii(std::string_view(url).substr(0, 8));
    if (head.starts_with("https://")) {
        hostStart = 8;
    } else if (head.starts_with("http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    // A host must follow the scheme: "https://" alone or "http:///path" open nothing.
    return hostStart < url.size() && url[hostStart] != '/' && url[hostStart] != '?' &&
           url[hostStart] != '#';
}

namespace {

struct SharedGenerator {
    std::mt19937_64 engine;
    bool seeded = false;
};

SharedGenerator& sharedGenerator() {
    static SharedGenerator shared;
    return shared;
}

}  // namespace

void Random::seed(std::uint64_t value) {
    SharedGenerator& shared = sharedGenerator();
    shared.engine.seed(value);
    shared.seeded = true;
}

std::mt19937_64& Random::generator() {
    SharedGenerator& shared = sharedGenerator();
    if (!shared.seeded) {
        std::random_device device;
        std::seed_seq sequence{device(), device(), device(), device()};
        shared.engine.seed(sequence);
        shared.seeded = true;
    }
    return shared.engine;
}

int Random::intInRange(int low, int high) {
    if (high <= low) {
        return low;
    }
    // Rejection sampling on the raw 64-bit output: unbiased, and the same sequence for a
    // given seed whatever the standard library (its distributions are not portable).
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) -
                                                          static_cast<std::int64_t>(low)) +
                               1;
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::mt19937_64& engine = generator();
    std::uint64_t draw = engine();
    while (draw >= limit) {
        draw = engine();
    }
    return static_cast<int>(static_cast<std::int64_t>(low) +
                            static_cast<std::int64_t>(draw % span));
}

float Random::unit() {
    // The top 24 bits fill a float's mantissa exactly, so the result is always below 1.
    return static_cast<float>(generator()() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace engine
