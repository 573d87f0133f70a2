/*
 * Turns slot coordinates into centre positions and sorts two positions into a diagonal direction,
 * using only the slot size.
 */
#include "game/field/slot_grid.h"

// With w = 40, column 3 stands at 140 on an even row and at 160 on an odd one.
float SlotGrid::getSlotPosX(std::int32_t x, bool odd) const {
    const float w = slotSize_.width;
    float pos = w * static_cast<float>(x) + w / 2.f;
    if (odd) pos += w / 2.f;
    return pos;
}

float SlotGrid::getSlotPosY(std::int32_t alignedY, bool odd) const {
    const float h = slotSize_.height;
    float pos = h * static_cast<float>(alignedY) + h / 2.f;
    if (odd) pos += h / 2.f;
    return pos;
}

DIRTYPE SlotGrid::getEdgeDir(const engine::Vec2& a, const engine::Vec2& b) {
    if (b.x > a.x && b.y > a.y) return DIRECTION_UP_RIGHT;
    if (b.x > a.x && b.y < a.y) return DIRECTION_DOWN_RIGHT;
    if (b.x < a.x && b.y > a.y) return DIRECTION_UP_LEFT;
    if (b.x < a.x && b.y < a.y) return DIRECTION_DOWN_LEFT;
    return DIRECTION_NONE;
}
