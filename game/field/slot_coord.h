#pragma once

#include <cstdint>

/// A slot of the field's lattice: column x and row y (rows are half a slot high, odd rows
/// shifted half a slot to the right).
struct SlotCoord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    constexpr bool operator==(const SlotCoord&) const = default;
};
