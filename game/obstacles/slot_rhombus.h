#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"

class ObstaclePiece;

/// The rhombus (diamond) drawn around a slot: its bounding box inside the obstacle, a factor
/// times the obstacle's content size and centred on it, and its four corners in the
/// obstacle's coordinates, in the order left, bottom, right, top.
struct SlotRhombus {
    engine::Rect bound;
    std::array<engine::Vec2, 4> corners{};
};

[[nodiscard]] SlotRhombus getSlotRhombus(const engine::Size& content, float factor);

/// The factor of the rhombus of an outline, or of the bars running around one, for its size type
/// (S 1.5, M 2.5, L 3.5, ML 3.0, a quarter more when over-size; XS, and any value not named, the
/// content size itself, 1, over-size or not).
[[nodiscard]] float getOutlineFactor(std::int32_t sizeType, bool overSize);

/// Side `index` (0 to 3) of an outline: a pink bar on the side from corner index to corner
/// index + 1, as long as that side and `thickness` thick, turned and skewed by the side's
/// direction (so its ends lie along the axes), anchored at `anchor` and placed at the point of
/// the side that anchor names (the start corner for (0, 0.5), the midpoint for (0.5, 0.5)).
/// Initialised with a shifted segment and its place index = index; not added to anything.
/// None when the engine cannot make it.
[[nodiscard]] ObstaclePiece* createOutlineSide(const std::array<engine::Vec2, 4>& corners,
                                               std::int32_t index, float thickness,
                                               const engine::Vec2& anchor);
