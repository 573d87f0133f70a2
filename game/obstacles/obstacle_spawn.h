#pragma once

#include <cstdint>
#include <span>

#include "engine/core/math.h"

class ObstacleBase;
struct ObstacleKindRow;

/// Everything the level assembly knows when a slot code names an obstacle: with the row of
/// its kind (`ObstacleKindRow`), all a factory needs.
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

/// Makes one obstacle of a kind for a slot code: created, set up from its row and the spawn
/// (`prepareForSlot`: the row's flags, anchor (0.5, 0.5), content size = the slot, position =
/// the slot centre), `initialize`d with the row's variant and turned by its angle. The assembly
/// then sets its level, slot and target point, hides it and adds it to the field. Returns none
/// when the engine cannot make the node.
using ObstacleFactory = ObstacleBase* (*)(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);

/// One row of the table of kinds (`getObstacleKinds`): every attribute of a kind for a range of
/// slot types (both ends included). The level assembly spawns a slot code by looking its row
/// up and calling its factory; the infinite generator places what it draws by the same row.
struct ObstacleKindRow {
    std::int32_t firstSlotType = 0;
    std::int32_t lastSlotType = 0;
    ObstacleFactory create = nullptr;
    /// The pictures the kind needs (preloaded at start-up).
    std::span<const char* const> pictures{};
    /// The kind's own variant for these slot types: the line type of a line, the rotate type
    /// of a rotating rhombus, the half type of a half outline, the count of a count-down; 0
    /// for a kind that has none.
    std::int32_t variant = 0;
    /// The flags of `ObstacleBase::updatePrefs` (reverse play is the kind's own rule).
    bool overSize = false;
    bool playsByItself = true;  ///< auto play: it plays as soon as it is made
    bool collides = true;       ///< the contact test applies
    /// Infinite mode: put on the new point's own slot (true), or on the stretch below it.
    bool onNewPoint = false;
    /// Infinite mode: how many rows below the new point it lies on the stretch (0: none).
    std::int32_t backRows = 0;
    /// Infinite mode: the stretch it lies on rises at least 12 rows instead of 8.
    bool longRise = false;
};

/// Anchor (0.5, 0.5), content size = one slot, position = the slot's centre: where every kind
/// made from a slot code stands. Nothing for a null obstacle.
void placeOnSlot(ObstacleBase* obstacle, const ObstacleSpawn& spawn);
/// The row's flags (`updatePrefs` with over size, plays by itself, `reversePlay`, collides),
/// then `placeOnSlot`: what every factory does before the kind's `initialize`. Nothing for a
/// null obstacle.
void prepareForSlot(ObstacleBase* obstacle, const ObstacleKindRow& kind, const ObstacleSpawn& spawn,
                    bool reversePlay = false);
