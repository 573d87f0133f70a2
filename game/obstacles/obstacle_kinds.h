#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "game/obstacles/obstacle_spawn.h"

class ObstacleBase;
class ObstacleDeadline;

/// The table of obstacle kinds: one row per range of slot types (both ends included) that
/// holds every attribute of the kind for them (`ObstacleKindRow`: factory, pictures, variant,
/// flags, where the infinite generator places it), in the order of the slot types. Spawning a
/// slot code is a look-up here; a slot type that no row covers builds nothing. A new kind is
/// its file in game/obstacles and its rows in obstacle_kinds.cpp.
[[nodiscard]] std::span<const ObstacleKindRow> getObstacleKinds();
/// The first row of `kinds` that covers the slot type, or none.
[[nodiscard]] const ObstacleKindRow* findObstacleKind(std::span<const ObstacleKindRow> kinds,
                                                      std::int32_t slotType);
/// The row of the game's table for the slot type, or none.
[[nodiscard]] const ObstacleKindRow* findObstacleKind(std::int32_t slotType);

/// Makes the dead line of a level over its band (the level's rectangle in the play field's
/// coordinates, from the centre of its start slot to the centre of its goal slot): anchor
/// (0, 0), content size and position from the band, flags set (`updatePrefs`), initialised,
/// given its level. The field then adds it. None when the engine cannot make the node.
using DeadLineFactory = ObstacleDeadline* (*)(const engine::Rect& band, std::int32_t level);

/// The dead line's kind: its factory (none while the game has none: a dead-line level then
/// has no dead line) and its pictures.
struct DeadLineKind {
    DeadLineFactory create = nullptr;
    std::span<const char* const> pictures;
};
[[nodiscard]] const DeadLineKind& getDeadLineKind();

/// Every picture the kinds need, each once, in the order the table's rows and then the dead
/// line name them: what the start-up adds to the pictures it preloads.
[[nodiscard]] std::vector<const char*> getObstaclePictures();
