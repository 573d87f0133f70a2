#pragma once

// The floating-point std::to_chars and std::from_chars of C++17, which the libc++ of
// Emscripten 3.1.6 does not have, for the browser build only (cmake/Web.cmake puts this file
// before every source). to_chars writes the shortest text that reads back as the same value,
// fixed or scientific, as the standard's does; from_chars reads what strtod reads in the "C"
// locale, without a leading '+' or white space, as the standard's does.

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

namespace ll_web_charconv {

template <typename T>
inline T readBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return static_cast<T>(std::strtod(text, nullptr));
}

/// The fewest significant digits that read back as `value`, then the shorter of the fixed and
/// the scientific form with them (fixed when both are as long), as the standard's plain
/// to_chars chooses.
template <typename T>
inline to_chars_result shortest(char* first, char* last, T value) {
    char scientific[48];
    char fixed[400];
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                      static_cast<double>(value));
        if (readBack<T>(scientific) == value) break;
    }
    if (digits > 17) digits = 17;
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    const char* text = std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
    const std::size_t length = std::strlen(text);
    if (static_cast<std::ptrdiff_t>(length) > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, errc()};
}

template <typename T>
inline from_chars_result parse(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    char text[128];
    const std::size_t length = static_cast<std::size_t>(last - first) < sizeof text - 1
                                   ? static_cast<std::size_t>(last - first)
                                   : sizeof text - 1;
    std::memcpy(text, first, length);
    text[length] = '\0';
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text, &end);
    if (end == text) return {first, errc::invalid_argument};
    const char* stop = first + (end - text);
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = static_cast<T>(read);
    return {stop, errc()};
}

}  // namespace ll_web_charconv

inline to_chars_result to_chars(char* first, char* last, double value) {
    return ll_web_charconv::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return ll_web_charconv::shortest(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return ll_web_charconv::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return ll_web_charconv::parse(first, last, value);
}

}  // namespace std

#endif
