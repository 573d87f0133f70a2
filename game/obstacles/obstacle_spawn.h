#pragma once

#include <cstdint>
#include <span>

#include "engine/core/math.h"

class ObstacleBase;

/// Everything the level assembly knows when a slot code names an obstacle: the kind's factory
/// decodes the rest (line type, count, over-size, rotate or half type, size) from the slot type
/// and size type itself.
struct ObstacleSpawn {
    std::int32_t level = 0;
    std::int32_t slotType = 0;  ///< the code's kind digits (20 to 99)
    std::int32_t sizeType = 0;  ///< the code's size digit (a `LevelData::SIZETYPE`)
    std::int32_t x = 0;         ///< slot column
    std::int32_t y = 0;         ///< slot row, on the field (level offset applied)
    engine::Vec2 slotCentre;    ///< centre of the slot on the field
    engine::Size slotSize;      ///< one slot (w, h)
    /// Centre of the point built just before the obstacle in the level's codes, (0, 0) when
    /// none was: which side the obstacle faces.
    engine::Vec2 previousCentre;
    /// The obstacle appended to the field just before this one, or none (not owned).
    const ObstacleBase* previousObstacle = nullptr;
};

/// Makes one obstacle of a kind for a slot code: created, flags set (`updatePrefs`), anchor
/// (0.5, 0.5), content size = the slot, position = the slot centre, `initialize`d and turned by
/// its angle. The assembly then sets its level, slot and target point, hides it and adds it to
/// the field. Returns none when the engine cannot make the node.
using ObstacleFactory = ObstacleBase* (*)(const ObstacleSpawn& spawn);

/// One row of the assembly's table of kinds: the slot types it covers (both ends included),
/// its factory and the pictures it needs (preloaded at start-up).
struct ObstacleKindRow {
    std::int32_t firstSlotType;
    std::int32_t lastSlotType;
    ObstacleFactory create;
    std::span<const char* const> pictures;
};

/// Anchor (0.5, 0.5), content size = one slot, position = the slot's centre: where every kind
/// made from a slot code stands. Nothing for a null obstacle.
void placeOnSlot(ObstacleBase* obstacle, const ObstacleSpawn& spawn);
