#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The most of a piece of outside input that a message or a trace line quotes.
inline constexpr std::size_t kExcerptBytes = 80;  // bytes
/// The most of a library's reason for a failure (SDL's error text, a decoder's) that a
/// message quotes.
inline constexpr std::size_t kReasonBytes = 200;  // bytes

/// `text` fit to be quoted on one line of a terminal: line breaks, tabs and the backslash
/// written as "\n", "\t" and "\\", every other control byte as "\xHH", and so is every byte
/// that is not part of well-formed UTF-8 (and the C1 controls); well-formed characters stay as
/// they are. Longer than `maxBytes`, it is cut there (before a character that would cross it)
/// and ends in "... (N bytes)". Never fails.
std::string readableExcerpt(std::string_view text, std::size_t maxBytes = kExcerptBytes);

}  // namespace engine
