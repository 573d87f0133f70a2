#pragma once

// Where the page puts the fonts its texts are set in, in the browser's file system: the
// sans face comes with the game's files (Liberation Sans, which has Arial's metrics); the
// Korean face (Nanum Gothic, 4.5 MB) is fetched and written there by the page before the
// game starts, and only when the game will speak Korean (see web/shell.js).
namespace engine::web {

inline constexpr const char* kSansFontFile = "/fonts/LiberationSans-Regular.ttf";
inline constexpr const char* kKoreanFontFile = "/fonts/NanumGothic.ttf";

/// Whether `codePoint` is Hangul (syllables, jamo, compatibility jamo), which only the
/// Korean face holds; the sans face covers every other character the game's texts use.
bool isHangul(char32_t codePoint);

}  // namespace engine::web
