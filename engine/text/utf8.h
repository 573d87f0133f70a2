#pragma once

#include <string>
#include <string_view>

namespace engine::text {

/// The replacement character that stands in for every byte that is not valid UTF-8.
inline constexpr char32_t kReplacementChar = 0xFFFD;

/// Decodes UTF-8 into code points. A bad byte (stray continuation, truncated or overlong
/// sequence, surrogate, value past U+10FFFF) becomes one U+FFFD and decoding goes on after it.
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace engine::text
