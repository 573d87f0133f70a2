#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// FNV-1a, 64 bits: a fast hash of bytes for names and check sums (not against tampering).
/// Hashing a text in pieces, each call taking the last one's result as `hash`, gives what
/// hashing them joined gives.
inline constexpr std::uint64_t kFnv1aOffsetBasis = 14695981039346656037ull;
inline constexpr std::uint64_t kFnv1aPrime = 1099511628211ull;

[[nodiscard]] constexpr std::uint64_t fnv1a(std::string_view bytes,
                                            std::uint64_t hash = kFnv1aOffsetBasis) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnv1aPrime;
    }
    return hash;
}

}  // namespace engine
