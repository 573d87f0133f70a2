#pragma once

#include <string>

namespace engine {

/// Reduces a language or POSIX locale code to the engine's short code: "ko_KR.UTF-8" → "ko",
/// "DE" → "de", "kor" → "ko". The C/POSIX locale and an empty code mean English ("en").
std::string normalizeLanguageCode(const std::string& code);

/// True for an absolute http:// or https:// URL (scheme in any case) with a host part and
/// without whitespace or control characters: the only URLs a device hands to a browser.
bool isWebUrl(const std::string& url);

}  // namespace engine
