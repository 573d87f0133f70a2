#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "game/common/lattice_direction.h"
#include "game/field/slot_coord.h"
#include "game/level/level_data.h"

/// The slot rules of the endless path: where it starts, which way each stretch runs, how far it
/// rises, what each new point brings (a plain point, a moving one, or an obstacle on the point
/// or on the stretch below it) and on which slot.
///
/// The path zigzags up the lattice. The half-column of a slot is 2 x + (y mod 2); one diagonal
/// step of one row changes it by 1. Every point keeps a half-column of 2 to 16, and every
/// stretch rises 8 to 14 rows (12 to 14 for slot types 23 and 50 where the border allows), less
/// than a full jump.
///
/// Every random number comes from the one source given at construction, in a fixed order
/// (listed on each operation), so a seeded run repeats exactly. The default source is the
/// engine's shared generator. Nothing here touches a node; the play field creates what the
/// answers describe, in the order it calls them. Not re-entrant through the source: a source
/// must not call back into the same path.
class InfinitePath {
  public:
    /// A uniform integer in [low, high], both included.
    using RandomSource = std::function<int(int low, int high)>;

    /// Points built when a run starts.
    static constexpr int kStartPointCount = 10;
    /// Points kept on the field: when one more is added, the oldest goes.
    static constexpr int kKeptPointCount = 15;
    /// The lowest and highest half-column of a point.
    static constexpr std::int32_t kMinHalfColumn = 2;
    static constexpr std::int32_t kMaxHalfColumn = 16;
    /// The least rise of a stretch, in rows; more for the long line obstacles (23 and 50).
    static constexpr std::int32_t kMinRiseRows = 8;
    static constexpr std::int32_t kMinLongRiseRows = 12;
    /// Size of every generated point and point obstacle, and of every line obstacle.
    static constexpr LevelData::SIZETYPE kPointSize = LevelData::SLOTSIZE_ML;
    static constexpr LevelData::SIZETYPE kLineObstacleSize = LevelData::SLOTSIZE_S;
    /// The level every generated node belongs to.
    static constexpr std::int32_t kLevel = 1;

    /// An empty source stands for the default.
    explicit InfinitePath(RandomSource source = {});

    /// The start slot: row 9 or 10, then a column in 1 to 7 (odd row) or 1 to 8 (even row),
    /// drawn again until it is not 4. Draws: the row, then the column once or more.
    [[nodiscard]] SlotCoord getRandomBeginSlot();

    /// The sideways way of the stretch leaving (x, y): toward the side it is farther from.
    /// Right for x < 4 and for x = 4 on an even row, left for x > 4; x = 4 on an odd row draws
    /// 0 or 1 (1 right, 0 left), the only case with a draw.
    [[nodiscard]] DIRTYPE getRandomNextDir(std::int32_t x, std::int32_t y);

    /// The border row: the highest (always even) row the diagonal from (x, y) toward dir
    /// reaches inside the half-columns 2 to 16; 0 for a dir other than left or right.
    [[nodiscard]] static std::int32_t getRandomNextMaxY(DIRTYPE dir, std::int32_t x,
                                                        std::int32_t y);

    /// Parity corrections that turn a number of rows into a number of columns: b when a and b
    /// are both even or both odd, otherwise b moved by one, the way the table of each states.
    [[nodiscard]] static std::int32_t getRandomFixedPrevY(std::int32_t a, std::int32_t b,
                                                          DIRTYPE dir);
    [[nodiscard]] static std::int32_t getRandomFixedNextY(std::int32_t a, std::int32_t b,
                                                          DIRTYPE dir);

    /// The slot of the point after (x, y) when it brings slot type `type`: on the diagonal
    /// toward `getRandomNextDir`, a random row from y + 8 (y + 12 for a long rise in the
    /// type's row: 23 and 50) up to the
    /// border row, or the border row itself when it is nearer. Draws: the way (only from
    /// column 4 on an odd row), then the row (always, even from a range of one).
    [[nodiscard]] SlotCoord getRandomNextSlot(std::int32_t x, std::int32_t y, std::int32_t type);

    /// The slot type of point number generatedCount (0 for the run's start point): one drawn
    /// from a list on every 4th point below 20 (6 types), every 3rd from 20 to 49 (7 types),
    /// every 2nd from 50 on (8 types), `SLOT_POINT` on the others and for a negative count.
    /// Draws: one, 1 to the list's length, on the listed points only.
    [[nodiscard]] LevelData::SLOTTYPE getRandomSlotType(std::int32_t generatedCount);

    /// Whether the slot type puts its obstacle on the new point's own slot rather than on the
    /// stretch below it: its row of the table of kinds says so (30, 32, 44, 60 to 63, 70).
    [[nodiscard]] static bool isRandomPointObstacle(std::int32_t type);

    /// The slot of a line obstacle of slot type `type` on the newest stretch: its row's back
    /// rows below the newest point (2 for 20 and 21, 4 for 23, 3 for 25, 27 and 50, 0 for any
    /// other type), on the
    /// diagonal back toward the point before it. `pathSlots` are the slots of the path in
    /// order, newest last; only the last two are read. Fewer than two give (0, 0). The
    /// obstacle's size plays no part.
    [[nodiscard]] static SlotCoord getRandomLineObstacleSlot(std::int32_t type,
                                                             std::span<const SlotCoord> pathSlots);

    /// What a generated obstacle is and where it goes.
    struct Obstacle {
        LevelData::SLOTTYPE slotType = LevelData::SLOT_POINT;
        LevelData::SIZETYPE sizeType = kPointSize;
        SlotCoord slot;
        /// True: it stands on the new point (placed at that point's centre); false: it lies on
        /// the stretch from the point before (placed at that point's position).
        bool onNewPoint = true;
    };
    /// One generated point with what it brings.
    struct Point {
        SlotCoord slot;
        /// The slot type the schedule gave the point (`SLOT_START` for the run's first).
        LevelData::SLOTTYPE slotType = LevelData::SLOT_POINT;
        /// The kind of point to build: `SLOT_START`, `SLOT_MOVING` or `SLOT_POINT`.
        LevelData::SLOTTYPE pointType = LevelData::SLOT_POINT;
        std::optional<Obstacle> obstacle;
    };

    /// The next point of the path, number generatedCount, after the newest point `newest`;
    /// without one, the run's start point (no obstacle). Draws: the slot type (drawn even for
    /// the start point, which then ignores it), then the slot (`getRandomBeginSlot` or
    /// `getRandomNextSlot`). The caller counts the points.
    [[nodiscard]] Point drawNextPoint(std::int32_t generatedCount, std::optional<SlotCoord> newest);

  private:
    int draw(int low, int high);

    RandomSource source_;
};
