/*
 * Generates a zigzag path point by point: `drawNextPoint` picks a slot type, then a slot above the
 * newest point, then the obstacle that type brings, if any. Slots lie on a staggered grid where
 * odd rows sit half a column to the right, so a step of one row along the path is half a column
 * sideways, and the parity helpers keep that in whole numbers. The caller passes in the point
 * count and the newest slot; the object itself supplies the random source, so results depend on
 * the order of draws.
 */
#include "game/field/infinite_path.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "engine/core/device.h"
#include "game/obstacles/obstacle_kinds.h"

namespace {

/// The column the start slot never takes.
constexpr std::int32_t kAvoidedStartColumn = 4;
/// The column from which the way is chosen by the side farther away.
constexpr std::int32_t kMiddleColumn = 4;
/// Draws of the start column before giving up on a source that keeps answering 4.
constexpr int kMaxStartColumnDraws = 100;

bool isOdd(std::int32_t v) { return v % 2 != 0; }

/// The types drawn from, in draw order; the first 6 below point 20, the first 7 up to 49, all 8
/// from 50 on.
constexpr std::array<LevelData::SLOTTYPE, 8> kScheduleTypes = {
    LevelData::SLOT_HALF_2,    LevelData::SLOT_SPIKE,  LevelData::SLOT_ROTATE_0,
    LevelData::SLOT_CROSSLINE, LevelData::SLOT_LINE_0, LevelData::SLOT_LINE_7,
    LevelData::SLOT_LINE_3,    LevelData::SLOT_MOVING,
};

/// Rows an obstacle of the slot type lies below the newest point (its row's; 0 without one).
std::int32_t lineObstacleBackRows(std::int32_t type) {
    const ObstacleKindRow* kind = findObstacleKind(type);
    return kind ? kind->backRows : 0;
}

bool isLongRise(std::int32_t type) {
    const ObstacleKindRow* kind = findObstacleKind(type);
    return kind && kind->longRise;
}

}  // namespace

InfinitePath::InfinitePath(RandomSource source) : source_(std::move(source)) {
    // Tests the member, since the parameter has already been moved from.
    if (!source_) source_ = &engine::Random::intInRange;
}

// A reversed range gives `low`, and that test must come before `std::clamp`, which is undefined
// when its bounds are reversed. The source is called even then, so a draw is still used up.
int InfinitePath::draw(int low, int high) {
    const int value = source_(low, high);
    // A source that answers outside the range is held to it.
    return high < low ? low : std::clamp(value, low, high);
}

SlotCoord InfinitePath::getRandomBeginSlot() {
    // The row comes first because its parity sets the last column: 7 on row 9, 8 on row 10.
    const std::int32_t y = draw(9, 10);
    const std::int32_t highest = isOdd(y) ? 7 : 8;
    std::int32_t x = kAvoidedStartColumn;
    for (int i = 0; i < kMaxStartColumnDraws && x == kAvoidedStartColumn; ++i) x = draw(1, highest);
    if (x == kAvoidedStartColumn) x = kAvoidedStartColumn - 1;
    return {x, y};
}

// Column 4 of an odd row is the one place that uses a draw; on an even row it goes right without
// one.
DIRTYPE InfinitePath::getRandomNextDir(std::int32_t x, std::int32_t y) {
    if (x < kMiddleColumn) return DIRECTION_RIGHT;
    if (x > kMiddleColumn) return DIRECTION_LEFT;
    if (!isOdd(y)) return DIRECTION_RIGHT;
    return draw(0, 1) == 1 ? DIRECTION_RIGHT : DIRECTION_LEFT;
}

// The highest row reachable before the side border. `2 * x + odd` is the position in half columns,
// and as a row climbed costs one half column, the distance to the border is also the number of
// rows left.
std::int32_t InfinitePath::getRandomNextMaxY(DIRTYPE dir, std::int32_t x, std::int32_t y) {
    const std::int32_t odd = isOdd(y) ? 1 : 0;
    if (dir == DIRECTION_LEFT) return y + 2 * x - (kMinHalfColumn - odd);
    if (dir == DIRECTION_RIGHT) return y - 2 * x + (kMaxHalfColumn - odd);
    return 0;
}

// Moves `b` one row when its parity differs from `a`, so that half the row difference is the exact
// column change. The direction decides which way: from (2, 10) right to row 13, `b` becomes 11 and
// the column changes by 1; from (6, 10) left to row 13, it becomes 9 and the change is 2.
std::int32_t InfinitePath::getRandomFixedPrevY(std::int32_t a, std::int32_t b, DIRTYPE dir) {
    if (isOdd(a) == isOdd(b)) return b;
    const bool up = isOdd(a) ? dir != DIRECTION_LEFT : dir == DIRECTION_LEFT;
    return up ? b + 1 : b - 1;
}

// The same correction for walking down from row `a` to row `b`, so the direction test is mirrored.
std::int32_t InfinitePath::getRandomFixedNextY(std::int32_t a, std::int32_t b, DIRTYPE dir) {
    if (isOdd(a) == isOdd(b)) return b;
    const bool up = isOdd(a) ? dir == DIRECTION_LEFT : dir != DIRECTION_LEFT;
    return up ? b + 1 : b - 1;
}

SlotCoord InfinitePath::getRandomNextSlot(std::int32_t x, std::int32_t y, std::int32_t type) {
    const DIRTYPE dir = getRandomNextDir(x, y);
    const std::int32_t border = getRandomNextMaxY(dir, x, y);
    std::int32_t lowest = y + (isLongRise(type) ? kMinLongRiseRows : kMinRiseRows);
    // Close to the border the minimum rise gives way, which keeps the range from being reversed.
    if (border < lowest) lowest = border;
    const std::int32_t newY = draw(lowest, border);
    const std::int32_t dx = (newY - getRandomFixedPrevY(newY, y, dir)) / 2;
    return {dir == DIRECTION_RIGHT ? x + dx : x - dx, newY};
}

LevelData::SLOTTYPE InfinitePath::getRandomSlotType(std::int32_t generatedCount) {
    const std::int32_t n = generatedCount;
    std::size_t count = 0;
    if (n >= 0 && n < 20) {
        if (n % 4 == 0) count = 6;
    } else if (n >= 20 && n < 50) {
        if (n % 3 == 0) count = 7;
    } else if (n >= 50) {
        if (n % 2 == 0) count = 8;
    }
    // Off-beat counts, and negative ones, give a plain point without a draw. Count 16 draws from 6
    // types, 21 from 7 and 52 from 8.
    if (count == 0) return LevelData::SLOT_POINT;
    const int k = draw(1, static_cast<int>(count));
    return kScheduleTypes[static_cast<std::size_t>(k - 1)];
}

bool InfinitePath::isRandomPointObstacle(std::int32_t type) {
    const ObstacleKindRow* kind = findObstacleKind(type);
    return kind && kind->onNewPoint;
}

SlotCoord InfinitePath::getRandomLineObstacleSlot(std::int32_t type,
                                                  std::span<const SlotCoord> pathSlots) {
    if (pathSlots.size() < 2) return {0, 0};
    const SlotCoord last = pathSlots[pathSlots.size() - 1];
    const SlotCoord prev = pathSlots[pathSlots.size() - 2];
    const std::int32_t row = last.y - lineObstacleBackRows(type);
    // The way from the newest point back toward the one before it.
    const DIRTYPE dir = prev.x < last.x ? DIRECTION_LEFT : DIRECTION_RIGHT;
    // With the newest point at (3, 13), the previous one to its left and 3 rows back, row 10 is
    // corrected to 11, `d` is 1 and the obstacle lands on (2, 10), on the line between them.
    const std::int32_t d = (last.y - getRandomFixedNextY(last.y, row, dir)) / 2;
    return {dir == DIRECTION_RIGHT ? last.x + d : last.x - d, row};
}

InfinitePath::Point InfinitePath::drawNextPoint(std::int32_t generatedCount,
                                                std::optional<SlotCoord> newest) {
    Point point;
    // Drawn before the slot because a long-rise type raises the minimum climb. The start point
    // discards the result, yet the draw still happens when the count is on the beat, as 0 is.
    point.slotType = getRandomSlotType(generatedCount);
    if (!newest) {
        point.slot = getRandomBeginSlot();
        point.slotType = LevelData::SLOT_START;
        point.pointType = LevelData::SLOT_START;
        return point;
    }
    point.slot = getRandomNextSlot(newest->x, newest->y, point.slotType);
    point.pointType =
        point.slotType == LevelData::SLOT_MOVING ? LevelData::SLOT_MOVING : LevelData::SLOT_POINT;
    if (!findObstacleKind(point.slotType)) return point;  // a point of its own, no obstacle
    if (isRandomPointObstacle(point.slotType)) {
        point.obstacle = Obstacle{point.slotType, kPointSize, point.slot, true};
    } else {
        // Older point first: `getRandomLineObstacleSlot` takes the last entry as the newest.
        const std::array<SlotCoord, 2> stretch = {*newest, point.slot};
        point.obstacle = Obstacle{point.slotType, kLineObstacleSize,
                                  getRandomLineObstacleSlot(point.slotType, stretch), false};
    }
    return point;
}
