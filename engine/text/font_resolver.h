#pragma once

#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

// fontconfig's configuration handle, kept out of this header.
struct _FcConfig;

namespace engine::text {

/// One face inside a font file (collections such as .ttc hold several).
struct FontFace {
    std::string file;
    int index = 0;

    bool operator==(const FontFace&) const = default;
};

/// Finds installed fonts through fontconfig: a family by name ("Arial" gives its
/// metric-compatible stand-in), the default sans face, a face for Korean, and a face that
/// covers a given code point. Every answer is cached.
///
/// Loading fontconfig's configuration and font list takes milliseconds: the first question
/// loads it, unless `startLoading` has started that on a thread of its own already (the
/// question then waits for it). Not safe to use from two threads at once.
class FontResolver {
  public:
    FontResolver() = default;
    /// Waits for the loading, if it is still going on.
    ~FontResolver();

    /// Starts loading the configuration and finding the default sans and Korean faces on a
    /// thread of its own, and returns at once; nothing when loading has started already
    /// (where no thread can be started, loads here and now). A process that forks (as SDL's
    /// video start-up may, to look for a session bus) should not do so while this runs: the
    /// child could inherit a lock the loading holds.
    void startLoading();
    FontResolver(const FontResolver&) = delete;
    FontResolver& operator=(const FontResolver&) = delete;

    /// The best installed match for a family name; an unknown name gives the default sans.
    std::optional<FontFace> family(const std::string& name);
    /// The system's default sans-serif face.
    std::optional<FontFace> sans();
    /// A sans face whose character set covers Hangul.
    std::optional<FontFace> korean();
    /// The preferred scalable face that contains `codePoint`, if any is installed.
    std::optional<FontFace> covering(char32_t codePoint);

  private:
    /// Loads the configuration and finds the faces every text asks for first.
    void load();
    /// Waits for the loading thread, or loads here and now when nothing has started it.
    void awaitLoad();
    // The answers, once loaded.
    std::optional<FontFace> findFamily(const std::string& name);
    std::optional<FontFace> findKorean();
    std::optional<FontFace> findCovering(char32_t codePoint);
    std::optional<FontFace> matchFamily(const std::string& name, const char* lang);

    std::thread loader_;
    bool loadStarted_ = false;
    _FcConfig* config_ = nullptr;
    std::unordered_map<std::string, std::optional<FontFace>> families_;
    std::optional<std::optional<FontFace>> korean_;
    std::unordered_map<char32_t, std::optional<FontFace>> covering_;
};

}  // namespace engine::text
