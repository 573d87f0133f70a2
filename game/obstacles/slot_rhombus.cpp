/*
 * Computes the diamond around a slot and builds the bars that outline it. The corners from
 * `getSlotRhombus` are in the order `createOutlineSide` walks, each side running from one corner
 * to the next. `getOutlineFactor` supplies the scale for outlines whose size comes from a size
 * type.
 */
#include "game/obstacles/slot_rhombus.h"

#include "game/common/geometry.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_piece.h"

using engine::Vec2;

namespace {

constexpr float kOverSizeFactor = 0.25f;  // added to the factor when over-size

}  // namespace

SlotRhombus getSlotRhombus(const engine::Size& content, float factor) {
    SlotRhombus r;
    r.bound.size = content * factor;
    // Half the difference in size centres the box; a factor above 1 makes the origin negative.
    // Content of 100 x 80 with factor 1.5 gives a box of 150 x 120 at (-25, -20).
    r.bound.origin = Vec2((content.width - r.bound.size.width) * 0.5f,
                          (content.height - r.bound.size.height) * 0.5f);
    const Vec2 o = r.bound.origin;
    const float w = r.bound.size.width;
    const float h = r.bound.size.height;
    r.corners = {Vec2(o.x, o.y + h * 0.5f), Vec2(o.x + w * 0.5f, o.y),
                 Vec2(o.x + w, o.y + h * 0.5f), Vec2(o.x + w * 0.5f, o.y + h)};
    return r;
}

float getOutlineFactor(std::int32_t sizeType, bool overSize) {
    float factor = 0.f;
    switch (sizeType) {
        case LevelData::SLOTSIZE_S:
            factor = 1.5f;
            break;
        case LevelData::SLOTSIZE_M:
            factor = 2.5f;
            break;
        case LevelData::SLOTSIZE_L:
            factor = 3.5f;
            break;
        case LevelData::SLOTSIZE_ML:
            factor = 3.0f;
            break;
        default:
            // Returns before the over-size quarter is added, so this case stays at 1 either way.
            return 1.f;  // XS: the slot itself
    }
    return overSize ? factor + kOverSizeFactor : factor;
}

ObstaclePiece* createOutlineSide(const std::array<Vec2, 4>& corners, std::int32_t index,
                                 float thickness, const Vec2& anchor) {
    if (index < 0 || index >= static_cast<std::int32_t>(corners.size())) return nullptr;
    ObstaclePiece* piece = ObstaclePiece::create();
    if (!piece) return nullptr;
    const Vec2 from = corners[static_cast<std::size_t>(index)];
    // The remainder closes the outline: side 3 runs from corner 3 back to corner 0.
    const Vec2 to = corners[static_cast<std::size_t>(index + 1) % corners.size()];
    const Vec2 side = to - from;
    const float length = side.length();
    const float angle = -getAngleDegree(from, to);
    piece->setContentSize(engine::Size(length, thickness));
    piece->setRotation(angle);
    piece->setSkewX(angle);
    piece->setAnchorPoint(anchor);
    // From (0, 50) to (50, 0), an anchor x of 0.5 places the bar at (25, 25).
    piece->setPosition(from + side * anchor.x);
    piece->initialize(index, ObstaclePiece::PIECE_BAR, ObstaclePiece::COLOR_PINK, true, false);
    piece->setPlaceIndex(index);
    return piece;
}
