/*
 * Gives a new obstacle its row's flags and its place on the slot, ahead of its `initialize`.
 */
#include "game/obstacles/obstacle_spawn.h"

#include "game/obstacles/obstacle_base.h"

void placeOnSlot(ObstacleBase* obstacle, const ObstacleSpawn& spawn) {
    if (!obstacle) return;
    obstacle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    obstacle->setContentSize(spawn.slotSize);
    obstacle->setPosition(spawn.slotCentre);
}

void prepareForSlot(ObstacleBase* obstacle, const ObstacleKindRow& kind, const ObstacleSpawn& spawn,
                    bool reversePlay) {
    // Tested here too, because the flags are set before `placeOnSlot` makes its own test.
    if (!obstacle) return;
    obstacle->updatePrefs(kind.overSize, kind.playsByItself, reversePlay, kind.collides);
    placeOnSlot(obstacle, spawn);
}
