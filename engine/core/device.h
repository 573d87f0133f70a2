#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

/// Languages the engine can name; anything else the platform reports is `Other`.
enum class LanguageType { English, Korean, German, Japanese, Chinese, French, Spanish, Other };

/// Services of the device the game runs on. The headless implementation records every call;
/// the desktop one opens URLs in the browser and reads the language from the environment.
class Device {
  public:
    virtual ~Device() = default;

    virtual LanguageType getCurrentLanguage() = 0;
    /// The two-letter code behind `getCurrentLanguage` ("en", "ko", ...).
    virtual std::string getCurrentLanguageCode() = 0;
    /// Opens an http or https URL; returns false (and does nothing) for anything else.
    virtual bool openURL(const std::string& url) = 0;
    virtual void vibrate(float seconds) = 0;
};

/// Maps a two-letter (or longer POSIX) language code such as "ko_KR.UTF-8" to a language.
LanguageType languageFromCode(const std::string& code);

/// The engine's one shared random generator (uniform, seedable for reproducible runs).
class Random {
  public:
    static void seed(std::uint64_t value);
    /// Uniform integer in the closed range [low, high]; low when high < low.
    static int intInRange(int low, int high);
    /// Uniform float in [0, 1).
    static float unit();
    /// A uniformly chosen element; the list must not be empty.
    template <typename T>
    static const T& element(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(intInRange(0, static_cast<int>(items.size()) - 1))];
    }
    static std::mt19937_64& generator();
};

}  // namespace engine
