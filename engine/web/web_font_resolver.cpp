// The font lookup of the browser build: there is no fontconfig and no installed font, only
// the faces the page brings (web_fonts.h). Every family name is the sans face; the Korean
// face is there when the page fetched it. Same interface as the desktop's
// engine/text/font_resolver.cpp, which this build leaves out.

#include <sys/stat.h>

#include "engine/text/font_resolver.h"
#include "engine/web/web_fonts.h"

namespace engine::web {

bool isHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xD7B0 && c <= 0xD7FF);
}

namespace {

std::optional<text::FontFace> faceIfPresent(const char* file) {
    struct stat info {};
    if (stat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return std::nullopt;
    return text::FontFace{file, 0};
}

}  // namespace

}  // namespace engine::web

namespace engine::text {

// Nothing to load: the answers are files that are there or not.
void FontResolver::startLoading() { loadStarted_ = true; }

// fontconfig's handle stays null: there is no fontconfig here.
FontResolver::~FontResolver() { (void)config_; }

void FontResolver::load() { loadStarted_ = true; }

void FontResolver::awaitLoad() { loadStarted_ = true; }

std::optional<FontFace> FontResolver::matchFamily(const std::string&, const char*) {
    return web::faceIfPresent(web::kSansFontFile);
}

std::optional<FontFace> FontResolver::family(const std::string& name) { return findFamily(name); }

std::optional<FontFace> FontResolver::sans() { return family("sans-serif"); }

std::optional<FontFace> FontResolver::korean() { return findKorean(); }

std::optional<FontFace> FontResolver::covering(char32_t codePoint) {
    return findCovering(codePoint);
}

std::optional<FontFace> FontResolver::findFamily(const std::string& name) {
    const std::string key = name.empty() ? std::string("sans-serif") : name;
    if (auto it = families_.find(key); it != families_.end()) return it->second;
    auto face = matchFamily(key, nullptr);
    families_.emplace(key, face);
    return face;
}

std::optional<FontFace> FontResolver::findKorean() {
    if (!korean_) korean_ = web::faceIfPresent(web::kKoreanFontFile);
    return *korean_;
}

std::optional<FontFace> FontResolver::findCovering(char32_t codePoint) {
    if (auto it = covering_.find(codePoint); it != covering_.end()) return it->second;
    const std::optional<FontFace> face =
        web::isHangul(codePoint) ? findKorean() : web::faceIfPresent(web::kSansFontFile);
    covering_.emplace(codePoint, face);
    return face;
}

}  // namespace engine::text
