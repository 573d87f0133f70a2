/*
 * Checks the table that turns a slot code into an obstacle against a second mapping written out by
 * hand. Codes 0 to 99 are looked up, counted and made one by one, so a gap, an overlap or a wrong
 * factory shows at its own code. The list of pictures is checked apart, for repeats and exact
 * contents.
 */
#include "game/obstacles/obstacle_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "game/obstacles/obstacle_base.h"
#include "obstacle_kind_fixture.h"

namespace {

using ObstacleKindsTest = ObstacleKindFixture;

/// The kind a slot code makes, by its first digits; none for the others.
ObstacleBase::OBSTACLETYPE kindOfCode(std::int32_t slotType) {
    if (slotType >= 20 && slotType <= 29) return ObstacleBase::OBSTACLE_LINE;
    if (slotType >= 30 && slotType <= 33) return ObstacleBase::OBSTACLE_ROTATE;
    if (slotType == 40 || slotType == 41) return ObstacleBase::OBSTACLE_OUTLINE;
    if (slotType >= 42 && slotType <= 45) return ObstacleBase::OBSTACLE_OUTLINE_HALF;
    if (slotType == 50) return ObstacleBase::OBSTACLE_CROSS_LINE;
    if (slotType >= 60 && slotType <= 63) return ObstacleBase::OBSTACLE_DEAD_COUNT;
    if (slotType == 70) return ObstacleBase::OBSTACLE_SPIKE;
    return ObstacleBase::OBSTACLE_NONE;
}

TEST_F(ObstacleKindsTest, EverySlotTypeHasAtMostOneRowAndSpawnsItsKind) {
    for (std::int32_t slotType = 0; slotType <= 99; ++slotType) {
        SCOPED_TRACE(slotType);
        int rows = 0;
        // Counts over the whole table, because a lookup could still succeed with two overlapping
        // ranges and hide the second row.
        for (const ObstacleKindRow& row : getObstacleKinds())
            if (slotType >= row.firstSlotType && slotType <= row.lastSlotType) ++rows;
        const ObstacleBase::OBSTACLETYPE expected = kindOfCode(slotType);
        EXPECT_EQ(rows, expected == ObstacleBase::OBSTACLE_NONE ? 0 : 1);
        // A code without a row gives null, which the next check reads as OBSTACLE_NONE; 46 is one
        // such code.
        engine::RefPtr<ObstacleBase> made = spawnKind(spawnFor(slotType));
        EXPECT_EQ(made ? made->getType() : ObstacleBase::OBSTACLE_NONE, expected);
    }
}

TEST_F(ObstacleKindsTest, PicturesAreListedOnceEach) {
    std::set<std::string> seen;
    const std::vector<const char*> pictures = getObstaclePictures();
    for (const char* picture : pictures) EXPECT_TRUE(seen.insert(picture).second) << picture;
    // A set has no list order, so the first picture is checked separately.
    EXPECT_EQ(seen, (std::set<std::string>{"line_base.png", "obstacle_spike.png",
                                           "player_spawn.png", "player_mask.png"}));
    EXPECT_EQ(std::string_view(pictures.front()), "line_base.png");
}

}  // namespace
