/*
 * Turns questions about families, Korean and single code points into fontconfig searches, and
 * reduces each result to a file path and a face index. The public questions first pass through
 * awaitLoad, which joins the loading thread or loads on the spot, and then call the private find
 * functions, which keep their answers, failures included. The caches and the configuration have no
 * lock: the loading thread fills them first, and the join hands them over to the caller. If the
 * configuration does not load, each question is answered with nullopt.
 */
#include "engine/text/font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace engine::text {

namespace {

// First syllable of the Hangul block: a face that has it is taken to cover Korean.
constexpr char32_t kHangulProbe = 0xAC00;

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The path belongs to the pattern, so it is copied into the FontFace before the caller lets the
// pattern go. A pattern without a file gives nullopt, one without an index counts as face 0.
std::optional<FontFace> faceOf(const FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return std::nullopt;
    }
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return FontFace{reinterpret_cast<const char*>(file), index};
}

// The character set stays the pattern's own and is not released here.
bool covers(const FcPattern* font, char32_t codePoint) {
    FcCharSet* charset = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch &&
           FcCharSetHasChar(charset, codePoint) == FcTrue;
}

// A font that does not state the property counts as not scalable.
bool isScalable(const FcPattern* font) {
    FcBool scalable = FcFalse;
    return FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable == FcTrue;
}

}  // namespace

void FontResolver::startLoading() {
    if (loadStarted_) return;
    loadStarted_ = true;
    try {
        // Set before the thread starts, loadStarted_ is not touched by the thread itself. When the
        // constructor throws, loader_ stays not joinable, so awaitLoad has nothing to join.
        loader_ = std::thread([this] { load(); });
    } catch (const std::system_error&) {
        load();
    }
}

FontResolver::~FontResolver() {
    // The join has to come first, since the thread may still be using config_, and destroying a
    // joinable std::thread ends the program.
    if (loader_.joinable()) loader_.join();
    if (config_ != nullptr) FcConfigDestroy(config_);
}

// May run on the loading thread, so it calls the find functions directly: going through family()
// or korean() would reach awaitLoad, and the thread would try to join itself.
void FontResolver::load() {
    config_ = FcInitLoadConfigAndFonts();
    if (config_ == nullptr) {
        std::fprintf(stderr, "engine_text: fontconfig could not load its configuration\n");
        return;
    }
    (void)findFamily("sans-serif");
    (void)findKorean();
}

void FontResolver::awaitLoad() {
    if (!loadStarted_) {
        loadStarted_ = true;
        load();
    }
    // After the first join the thread is no longer joinable, so later questions pass straight
    // through.
    if (loader_.joinable()) loader_.join();
}

std::optional<FontFace> FontResolver::matchFamily(const std::string& name, const char* lang) {
    if (config_ == nullptr) return std::nullopt;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (lang != nullptr) {
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    }
    // The configuration's rules (aliases, preferred families) are applied before the defaults fill
    // what is left open; fontconfig expects both steps before a match.
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
    if (!match || result != FcResultMatch) return std::nullopt;
    return faceOf(match.get());
}

std::optional<FontFace> FontResolver::family(const std::string& name) {
    awaitLoad();
    return findFamily(name);
}

std::optional<FontFace> FontResolver::sans() { return family("sans-serif"); }

std::optional<FontFace> FontResolver::korean() {
    awaitLoad();
    return findKorean();
}

std::optional<FontFace> FontResolver::covering(char32_t codePoint) {
    awaitLoad();
    return findCovering(codePoint);
}

std::optional<FontFace> FontResolver::findFamily(const std::string& name) {
    // An empty name shares the entry of the default sans, which load() has already filled.
    const std::string key = name.empty() ? std::string("sans-serif") : name;
    if (auto it = families_.find(key); it != families_.end()) return it->second;
    auto face = matchFamily(key, nullptr);
    families_.emplace(key, face);
    return face;
}

std::optional<FontFace> FontResolver::findKorean() {
    // The outer optional tells whether the search has been made, the inner one whether it found a
    // face, so a failed search is not repeated.
    if (korean_) return *korean_;
    std::optional<FontFace> face;
    if (config_ != nullptr) {
        PatternPtr pattern(FcPatternCreate());
        if (pattern) {
            FcPatternAddString(pattern.get(), FC_FAMILY,
                               reinterpret_cast<const FcChar8*>("sans-serif"));
            FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
            FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
            FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
            FcDefaultSubstitute(pattern.get());
            FcResult result = FcResultNoMatch;
            PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
            // A match is only the nearest font, not a promise that it has the language, hence the
            // check for a Hangul syllable.
            if (match && result == FcResultMatch && covers(match.get(), kHangulProbe)) {
                face = faceOf(match.get());
            }
        }
    }
    // The language match can land on a face without Hangul when no Korean font is
    // configured as such; asking for the character itself still finds one.
    if (!face) face = findCovering(kHangulProbe);
    korean_ = face;
    return face;
}

std::optional<FontFace> FontResolver::findCovering(char32_t codePoint) {
    if (auto it = covering_.find(codePoint); it != covering_.end()) return it->second;
    std::optional<FontFace> face;
    if (config_ != nullptr) {
        PatternPtr pattern(FcPatternCreate());
        FcCharSet* charset = FcCharSetCreate();
        if (pattern && charset != nullptr) {
            FcCharSetAddChar(charset, codePoint);
            FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset);
            FcPatternAddString(pattern.get(), FC_FAMILY,
                               reinterpret_cast<const FcChar8*>("sans-serif"));
            FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
            FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
            FcDefaultSubstitute(pattern.get());
            FcResult result = FcResultNoMatch;
            // The sorted list ranks every installed font; the first one that really holds
            // the character wins.
            FontSetPtr fonts(FcFontSort(config_, pattern.get(), FcFalse, nullptr, &result));
            for (int i = 0; fonts && i < fonts->nfont && !face; ++i) {
                const FcPattern* font = fonts->fonts[i];
                // The pattern's wishes only influence the ranking, so both properties are tested
                // again on each font.
                if (isScalable(font) && covers(font, codePoint)) face = faceOf(font);
            }
        }
        // The pattern holds its own reference to the set; this releases the one made here, also
        // when the pattern could not be created.
        if (charset != nullptr) FcCharSetDestroy(charset);
    }
    covering_.emplace(codePoint, face);
    return face;
}

}  // namespace engine::text
