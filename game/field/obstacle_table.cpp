/*
 * Maps slot types to the factories and pictures of the obstacle kinds and gathers the picture
 * names for preloading. The rows live in one table that getObstacleKinds hands out as a span and
 * findObstacleKind searches in order. The dead line has a descriptor of its own with a different
 * factory type, so a search through the table does not return it.
 */
#include "game/field/obstacle_table.h"

#include "game/level/level_data.h"
#include "game/obstacles/obstacle_cross_line.h"
#include "game/obstacles/obstacle_deadcount.h"
#include "game/obstacles/obstacle_deadline.h"
#include "game/obstacles/obstacle_line.h"
#include "game/obstacles/obstacle_outline.h"
#include "game/obstacles/obstacle_outline_half.h"
#include "game/obstacles/obstacle_rotate.h"
#include "game/obstacles/obstacle_spike.h"

namespace {

/// One row per kind: the slot types it covers, its factory, its pictures.
const std::vector<ObstacleKindRow>& kindRows() {
    // Built on the first call and kept until the program ends, so spans and row pointers taken
    // from it stay valid. The row with an empty picture list adds nothing to the preload.
    static const std::vector<ObstacleKindRow> rows = {
        {ObstacleLine::kFirstSlotType, ObstacleLine::kLastSlotType, createObstacleLine,
         ObstacleLine::kPictures},
        {ObstacleRotate::kFirstSlotType, ObstacleRotate::kLastSlotType, createObstacleRotate,
         ObstacleRotate::kPictures},
        {LevelData::SLOT_OUTLINE_0, LevelData::SLOT_OUTLINE_1, createObstacleOutline,
         ObstacleOutline::kPictures},
        {LevelData::SLOT_HALF_0, LevelData::SLOT_HALF_3, createObstacleOutlineHalf,
         ObstacleOutlineHalf::kPictures},
        {ObstacleCrossLine::kSlotType, ObstacleCrossLine::kSlotType, createObstacleCrossLine,
         ObstacleCrossLine::kPictures},
        {LevelData::SLOT_DEADCOUNT_0, LevelData::SLOT_DEADCOUNT_3, createObstacleDeadcount, {}},
        {LevelData::SLOT_SPIKE, LevelData::SLOT_SPIKE, createObstacleSpike,
         ObstacleSpike::kPictures},
    };
    return rows;
}

/// The kind that builds the dead line of a dead-line level.
constexpr DeadLineKind kDeadLineKind{createObstacleDeadline, ObstacleDeadline::kPictures};

}  // namespace

std::span<const ObstacleKindRow> getObstacleKinds() { return kindRows(); }

const ObstacleKindRow* findObstacleKind(std::span<const ObstacleKindRow> kinds,
                                        std::int32_t slotType) {
    // Both ends belong to the range: a row from 3 to 5 covers 3, 4 and 5. If ranges overlap, the
    // earlier row wins. The returned pointer refers into the caller's span and lives as long as
    // its storage.
    for (const ObstacleKindRow& row : kinds)
        if (slotType >= row.firstSlotType && slotType <= row.lastSlotType) return &row;
    return nullptr;
}

const DeadLineKind& getDeadLineKind() { return kDeadLineKind; }

std::vector<const char*> getObstaclePictures() {
    std::vector<const char*> pictures;
    for (const ObstacleKindRow& row : getObstacleKinds())
        pictures.insert(pictures.end(), row.pictures.begin(), row.pictures.end());
    const DeadLineKind& deadLine = getDeadLineKind();
    // Names are appended as they come, so a picture shared by two kinds appears twice.
    pictures.insert(pictures.end(), deadLine.pictures.begin(), deadLine.pictures.end());
    return pictures;
}
