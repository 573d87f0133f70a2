#include "game/field/obstacle_table.h"

namespace {

/// One row per kind: the slot types it covers, its factory, its pictures.
const std::vector<ObstacleKindRow>& kindRows() {
    static const std::vector<ObstacleKindRow> rows = {};
    return rows;
}

/// The kind that builds the dead line of a dead-line level.
constexpr DeadLineKind kDeadLineKind{};

}  // namespace

std::span<const ObstacleKindRow> getObstacleKinds() { return kindRows(); }

const ObstacleKindRow* findObstacleKind(std::span<const ObstacleKindRow> kinds,
                                        std::int32_t slotType) {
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
    pictures.insert(pictures.end(), deadLine.pictures.begin(), deadLine.pictures.end());
    return pictures;
}
