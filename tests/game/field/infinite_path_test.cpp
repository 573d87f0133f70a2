// The endless path's slot rules with a scripted random source, and over many seeded paths.
#include "game/field/infinite_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/device.h"

namespace {

using Draw = std::pair<int, int>;

/// Answers the draws from a script, in order, and records every range asked for. A draw past
/// the end of the script fails the test.
class ScriptedSource {
  public:
    // The script is copied into a deque, because answers are taken one by one from the front.
    explicit ScriptedSource(std::vector<int> answers) : answers_(answers.begin(), answers.end()) {}

    // The returned path calls back into this object through the captured pointer, so the source
    // must outlive the path and must not be moved while the path is in use.
    InfinitePath path() {
        return InfinitePath([this](int low, int high) {
            // The range is recorded before the script is looked at, so an unscripted draw also
            // shows up in draws().
            draws_.emplace_back(low, high);
            if (answers_.empty()) {
                ADD_FAILURE() << "unscripted draw in [" << low << ", " << high << "]";
                // The low end is a valid answer, so the code under test can run on to its end
                // after the failure is noted.
                return low;
            }
            const int value = answers_.front();
            answers_.pop_front();
            return value;
        });
    }
    [[nodiscard]] const std::vector<Draw>& draws() const { return draws_; }
    [[nodiscard]] bool finished() const { return answers_.empty(); }

  private:
    std::deque<int> answers_;
    std::vector<Draw> draws_;
};

// Odd rows sit half a column to the right, so doubling the column gives whole numbers: (4, 9) is 9
// and (4, 10) is 8. On a diagonal this value changes by exactly one per row. Comparing with != 0
// also holds for negative odd rows, where the remainder is -1.
std::int32_t halfColumn(SlotCoord s) { return 2 * s.x + (s.y % 2 != 0 ? 1 : 0); }

}  // namespace

// GoogleTest finds this printer by argument-dependent lookup, which would not see it inside the
// unnamed namespace.
void PrintTo(const SlotCoord& s, std::ostream* out) { *out << "(" << s.x << ", " << s.y << ")"; }

TEST(InfinitePathTest, StartSlotDrawsTheRowThenAColumnOtherThanFour) {
    struct Case {
        std::vector<int> answers;
        SlotCoord slot;
        std::vector<Draw> draws;
    };
    // The row decides the column range: 1 to 7 on row 9, 1 to 8 on row 10. In the first case 9 is
    // the row, both 4s are refused and drawn again, and 2 is kept, which makes four draws.
    const Case table[] = {
        {{9, 4, 4, 2}, {2, 9}, {{9, 10}, {1, 7}, {1, 7}, {1, 7}}},
        {{10, 8}, {8, 10}, {{9, 10}, {1, 8}}},
        {{10, 4, 1}, {1, 10}, {{9, 10}, {1, 8}, {1, 8}}},
        {{9, 7}, {7, 9}, {{9, 10}, {1, 7}}},
    };
    for (const Case& t : table) {
        ScriptedSource source(t.answers);
        InfinitePath path = source.path();
        EXPECT_EQ(path.getRandomBeginSlot(), t.slot);
        EXPECT_EQ(source.draws(), t.draws);
        EXPECT_TRUE(source.finished());
    }
    // A source stuck on 4 does not hang the start.
    InfinitePath stuck([](int, int) { return 4; });
    // This source answers 4 for the row as well, outside 9 to 10, so only the column is checked.
    EXPECT_NE(stuck.getRandomBeginSlot().x, 4);
}

TEST(InfinitePathTest, WayOfAStretchHeadsForTheFartherSide) {
    struct Case {
        SlotCoord from;
        std::vector<int> answers;
        DIRTYPE dir;
    };
    // Columns 1 to 8 on even rows and 1 to 7 on odd rows span half columns 2 to 16, with the
    // middle at 9. (3, 9) is 7 and goes right, (5, 9) is 11 and goes left. Only column 4 on an odd
    // row is exactly 9, and there a draw decides: 1 is right, 0 is left.
    const Case table[] = {
        {{1, 10}, {}, DIRECTION_RIGHT}, {{3, 9}, {}, DIRECTION_RIGHT},
        {{5, 9}, {}, DIRECTION_LEFT},   {{8, 24}, {}, DIRECTION_LEFT},
        {{4, 10}, {}, DIRECTION_RIGHT},  // column 4 on an even row: no draw
        {{4, 9}, {1}, DIRECTION_RIGHT}, {{4, 9}, {0}, DIRECTION_LEFT},
    };
    for (const Case& t : table) {
        ScriptedSource source(t.answers);
        InfinitePath path = source.path();
        EXPECT_EQ(path.getRandomNextDir(t.from.x, t.from.y), t.dir) << t.from.x << "," << t.from.y;
        EXPECT_EQ(source.draws().size(), t.answers.size());
        if (!t.answers.empty()) {
            EXPECT_EQ(source.draws().front(), Draw(0, 1));
        }
    }
}

TEST(InfinitePathTest, BorderRowAndParityCorrections) {
    struct Border {
        DIRTYPE dir;
        SlotCoord from;
        std::int32_t row;
    };
    // The border row is the starting row plus the half columns left to the edge, 16 going right
    // and 2 going left. (1, 10) is at 2, so 14 rows fit and the border is 24; (5, 19) is at 11, so
    // going left 9 rows fit and it is 28. A direction other than plain left or right gives 0.
    const Border borders[] = {
        {DIRECTION_RIGHT, {1, 10}, 24}, {DIRECTION_RIGHT, {4, 9}, 16},
        {DIRECTION_LEFT, {4, 9}, 16},   {DIRECTION_RIGHT, {4, 10}, 18},
        {DIRECTION_LEFT, {8, 24}, 38},  {DIRECTION_LEFT, {5, 19}, 28},
        {DIRECTION_NONE, {1, 10}, 0},   {DIRECTION_UP_LEFT, {5, 19}, 0},
    };
    for (const Border& t : borders)
        EXPECT_EQ(InfinitePath::getRandomNextMaxY(t.dir, t.from.x, t.from.y), t.row)
            << t.dir << " " << t.from.x << "," << t.from.y;

    struct Parity {
        std::int32_t a;
        std::int32_t b;
        DIRTYPE dir;
        std::int32_t prev;
        std::int32_t next;
    };
    // The second number is kept when both have the same parity; otherwise it moves by one to take
    // the parity of the first. The previous and next variants move opposite ways, and left and
    // right swap them: 5 and 10 going left give 9 and 11. No direction behaves like right here.
    const Parity parities[] = {
        {4, 10, DIRECTION_LEFT, 10, 10}, {5, 11, DIRECTION_RIGHT, 11, 11},  // same parity
        {5, 10, DIRECTION_LEFT, 9, 11},  {5, 10, DIRECTION_RIGHT, 11, 9},   // odd, even
        {4, 11, DIRECTION_LEFT, 12, 10}, {4, 11, DIRECTION_RIGHT, 10, 12},  // even, odd
        {4, 11, DIRECTION_NONE, 10, 12}, {-3, 2, DIRECTION_LEFT, 1, 3},     // negative odd
    };
    for (const Parity& t : parities) {
        EXPECT_EQ(InfinitePath::getRandomFixedPrevY(t.a, t.b, t.dir), t.prev) << t.a << " " << t.b;
        EXPECT_EQ(InfinitePath::getRandomFixedNextY(t.a, t.b, t.dir), t.next) << t.a << " " << t.b;
    }
}

TEST(InfinitePathTest, NextSlotLiesOnTheDiagonalTowardTheWay) {
    struct Case {
        SlotCoord from;
        std::int32_t type;
        std::vector<int> answers;
        SlotCoord slot;
        std::vector<Draw> draws;
    };
    // The rows run from 8 above the start, or 12 for the long obstacles, up to the border, and the
    // lower end is held to the border when that is nearer. The column follows from the row drawn:
    // from (1, 10), half column 2, row 19 is 9 rows up, so half column 11, which is column 5 on an
    // odd row. A range of a single row is still drawn and so needs its answer in the script.
    const Case table[] = {
        // From (1, 10): right, border 24, rows 18 to 24.
        {{1, 10}, LevelData::SLOT_POINT, {24}, {8, 24}, {{18, 24}}},
        {{1, 10}, LevelData::SLOT_POINT, {19}, {5, 19}, {{18, 24}}},
        // The long line obstacles rise at least 12 rows.
        {{1, 10}, LevelData::SLOT_LINE_3, {22}, {7, 22}, {{22, 24}}},
        {{1, 10}, LevelData::SLOT_CROSSLINE, {23}, {7, 23}, {{22, 24}}},
        // From (4, 9): either way; the border is nearer than 8 rows, so exactly up to it.
        {{4, 9}, LevelData::SLOT_POINT, {1, 16}, {8, 16}, {{0, 1}, {16, 16}}},
        {{4, 9}, LevelData::SLOT_POINT, {0, 16}, {1, 16}, {{0, 1}, {16, 16}}},
        // From (4, 10): always right, up to the border 18.
        {{4, 10}, LevelData::SLOT_POINT, {18}, {8, 18}, {{18, 18}}},
        // Going left from the right edge.
        {{8, 24}, LevelData::SLOT_POINT, {38}, {1, 38}, {{32, 38}}},
        {{8, 24}, LevelData::SLOT_POINT, {33}, {3, 33}, {{32, 38}}},
        // A long rise with the border nearer than 12 rows.
        {{3, 18}, LevelData::SLOT_CROSSLINE, {28}, {8, 28}, {{28, 28}}},
    };
    for (const Case& t : table) {
        ScriptedSource source(t.answers);
        InfinitePath path = source.path();
        const SlotCoord slot = path.getRandomNextSlot(t.from.x, t.from.y, t.type);
        EXPECT_EQ(slot, t.slot) << t.from.x << "," << t.from.y << " type " << t.type;
        EXPECT_EQ(source.draws(), t.draws) << t.from.x << "," << t.from.y << " type " << t.type;
        // One half column per row is what makes the stretch a true diagonal, whichever way it
        // goes.
        EXPECT_EQ(std::abs(halfColumn(slot) - halfColumn(t.from)), slot.y - t.from.y);
    }
}

TEST(InfinitePathTest, ScheduleDrawsOnItsStepsFromAGrowingList) {
    // The steps that draw, and from how many types.
    for (std::int32_t n = 0; n < 120; ++n) {
        // Each step gets a fresh script with one answer; on a step that does not draw it stays
        // unused, which is why the recorded draws are checked and not finished().
        ScriptedSource source({1});
        InfinitePath path = source.path();
        const LevelData::SLOTTYPE type = path.getRandomSlotType(n);
        std::optional<Draw> expected;
        if (n < 20 && n % 4 == 0) expected = Draw(1, 6);
        if (n >= 20 && n < 50 && n % 3 == 0) expected = Draw(1, 7);
        if (n >= 50 && n % 2 == 0) expected = Draw(1, 8);
        if (expected) {
            // The count has to stop the test here, since front() on an empty list is undefined.
            ASSERT_EQ(source.draws().size(), 1u) << n;
            EXPECT_EQ(source.draws().front(), *expected) << n;
            EXPECT_EQ(type, LevelData::SLOT_HALF_2) << n;
        } else {
            EXPECT_TRUE(source.draws().empty()) << n;
            EXPECT_EQ(type, LevelData::SLOT_POINT) << n;
        }
    }
    // Of the first ten points only 4 and 8 (and the start, which ignores it) draw.
    {
        ScriptedSource source({});
        InfinitePath path = source.path();
        // 20 is a multiple of 4 but already belongs to the stage that draws on multiples of 3, so
        // it stays a plain point. The negative multiple of 4 does not draw either.
        for (std::int32_t n : {1, 2, 3, 5, 6, 7, 9, 19, 20, 22, 49, 51, -4})
            EXPECT_EQ(path.getRandomSlotType(n), LevelData::SLOT_POINT) << n;
        EXPECT_TRUE(source.draws().empty());
    }
    // A draw of k gives the k-th type of the list.
    const LevelData::SLOTTYPE order[] = {
        LevelData::SLOT_HALF_2,    LevelData::SLOT_SPIKE,  LevelData::SLOT_ROTATE_0,
        LevelData::SLOT_CROSSLINE, LevelData::SLOT_LINE_0, LevelData::SLOT_LINE_7,
        LevelData::SLOT_LINE_3,    LevelData::SLOT_MOVING,
    };
    for (int k = 1; k <= 8; ++k) {
        // The first answer serves step 50, with eight types, and the second step 21, with seven.
        // Both lists share the same order, so the shorter one is the start of the longer. For k =
        // 8 the second answer is left over.
        ScriptedSource source({k, k});
        InfinitePath path = source.path();
        EXPECT_EQ(path.getRandomSlotType(50), order[k - 1]) << k;
        if (k <= 7) {
            EXPECT_EQ(path.getRandomSlotType(21), order[k - 1]) << k;
        }
    }
    // An answer outside the range is held to it.
    InfinitePath wild([](int, int) { return 99; });
    // Step 0 draws from 1 to 6, so 99 becomes 6 and picks the sixth type.
    EXPECT_EQ(wild.getRandomSlotType(0), LevelData::SLOT_LINE_7);
}

TEST(InfinitePathTest, PointObstacleKinds) {
    const std::set<int> onPoint = {30, 32, 44, 60, 61, 62, 63, 70};
    // Scanning the whole range also catches a kind that is wrongly accepted, not only one that is
    // missing.
    for (int type = -1; type <= 100; ++type)
        EXPECT_EQ(InfinitePath::isRandomPointObstacle(type), onPoint.count(type) == 1) << type;
}

TEST(InfinitePathTest, LineObstacleSlotsOnTheNewestStretch) {
    struct Case {
        std::vector<SlotCoord> path;
        std::int32_t type;
        SlotCoord slot;
    };
    const std::vector<SlotCoord> rising = {{1, 10}, {8, 24}};
    const std::vector<SlotCoord> mirrored = {{8, 10}, {1, 24}};
    // The slot is found by going back down the last stretch from its newest point, by a number of
    // rows that depends on the type: 2 for SLOT_LINE_0, 3 for SLOT_LINE_7, 4 for SLOT_LINE_3. On
    // the rising path, 2 rows back from (8, 24) is row 22 and half column 14, so column 7. On the
    // mirrored path the same step leads right, to column 2.
    const Case table[] = {
        {rising, LevelData::SLOT_LINE_0, {7, 22}},
        {rising, LevelData::SLOT_LINE_7, {6, 21}},
        {rising, LevelData::SLOT_LINE_3, {6, 20}},
        {rising, LevelData::SLOT_CROSSLINE, {6, 21}},
        {rising, LevelData::SLOT_LINE_1, {7, 22}},
        {rising, LevelData::SLOT_LINE_5, {6, 21}},
        {rising, LevelData::SLOT_SPIKE, {8, 24}},  // no rows back: the newest slot
        {mirrored, LevelData::SLOT_LINE_0, {2, 22}},
        {mirrored, LevelData::SLOT_LINE_7, {2, 21}},
        {{{0, 0}, {1, 10}, {8, 24}}, LevelData::SLOT_LINE_7, {6, 21}},  // only the last two count
        {{{5, 19}, {1, 27}}, LevelData::SLOT_LINE_7, {3, 24}},          // from an odd row
        {{{8, 24}}, LevelData::SLOT_LINE_0, {0, 0}},                    // fewer than two points
        {{}, LevelData::SLOT_LINE_0, {0, 0}},
    };
    for (const Case& t : table)
        EXPECT_EQ(InfinitePath::getRandomLineObstacleSlot(t.type, t.path), t.slot) << t.type;
}

TEST(InfinitePathTest, NextPointBringsItsObstacleOnThePointOrTheStretch) {
    // The start: the schedule's draw comes first and is ignored, then the start slot.
    {
        // 5 answers the schedule's draw at step 0, 10 is the row and 2 the column.
        ScriptedSource source({5, 10, 2});
        InfinitePath path = source.path();
        const InfinitePath::Point start = path.drawNextPoint(0, std::nullopt);
        EXPECT_EQ(start.slot, (SlotCoord{2, 10}));
        EXPECT_EQ(start.slotType, LevelData::SLOT_START);
        EXPECT_EQ(start.pointType, LevelData::SLOT_START);
        EXPECT_FALSE(start.obstacle.has_value());
        EXPECT_EQ(source.draws(), (std::vector<Draw>{{1, 6}, {9, 10}, {1, 8}}));
    }
    struct Case {
        std::int32_t n;
        std::vector<int> answers;  // the schedule's draw (if any), then the row
        LevelData::SLOTTYPE pointType;
        std::optional<InfinitePath::Obstacle> obstacle;
    };
    // (1, 10) lies left of the middle, so the way is right without a draw and the scripts below
    // hold no answer for it.
    const SlotCoord from{1, 10};
    const SlotCoord to{8, 24};
    // The type must be drawn before the row because it sets the least rise. Row 24 is the border
    // and is allowed for every type, so each case ends on the same slot.
    const Case table[] = {
        {1, {24}, LevelData::SLOT_POINT, std::nullopt},
        {4,
         {1, 24},
         LevelData::SLOT_POINT,
         InfinitePath::Obstacle{LevelData::SLOT_HALF_2, LevelData::SLOTSIZE_ML, to, true}},
        {8,
         {2, 24},
         LevelData::SLOT_POINT,
         InfinitePath::Obstacle{LevelData::SLOT_SPIKE, LevelData::SLOTSIZE_ML, to, true}},
        {12,
         {5, 24},
         LevelData::SLOT_POINT,
         InfinitePath::Obstacle{LevelData::SLOT_LINE_0, LevelData::SLOTSIZE_S, {7, 22}, false}},
        {21,
         {7, 24},
         LevelData::SLOT_POINT,
         InfinitePath::Obstacle{LevelData::SLOT_LINE_3, LevelData::SLOTSIZE_S, {6, 20}, false}},
        {16,
         {4, 24},
         LevelData::SLOT_POINT,
         InfinitePath::Obstacle{LevelData::SLOT_CROSSLINE, LevelData::SLOTSIZE_S, {6, 21}, false}},
        {50, {8, 24}, LevelData::SLOT_MOVING, std::nullopt},  // a moving point, no obstacle
    };
    for (const Case& t : table) {
        ScriptedSource source(t.answers);
        InfinitePath path = source.path();
        const InfinitePath::Point point = path.drawNextPoint(t.n, from);
        EXPECT_EQ(point.slot, to) << t.n;
        EXPECT_EQ(point.pointType, t.pointType) << t.n;
        // Both must agree before the obstacle is read below, since reading an empty optional is
        // undefined.
        ASSERT_EQ(point.obstacle.has_value(), t.obstacle.has_value()) << t.n;
        if (t.obstacle) {
            EXPECT_EQ(point.obstacle->slotType, t.obstacle->slotType) << t.n;
            EXPECT_EQ(point.obstacle->sizeType, t.obstacle->sizeType) << t.n;
            EXPECT_EQ(point.obstacle->slot, t.obstacle->slot) << t.n;
            EXPECT_EQ(point.obstacle->onNewPoint, t.obstacle->onNewPoint) << t.n;
        }
        EXPECT_TRUE(source.finished()) << t.n;
    }
}

namespace {

/// A path of `count` points from the engine's shared generator after seeding it.
std::vector<InfinitePath::Point> seededPath(std::uint64_t seed, int count) {
    // The generator is shared, so seeding must come before the first draw, and its state carries
    // over to whatever draws next.
    engine::Random::seed(seed);
    InfinitePath path;
    std::vector<InfinitePath::Point> points;
    std::optional<SlotCoord> newest;
    for (int n = 0; n < count; ++n) {
        // The first call passes no newest slot and gives the start; each later point is drawn from
        // the slot before it.
        points.push_back(path.drawNextPoint(n, newest));
        newest = points.back().slot;
    }
    return points;
}

}  // namespace

// 120 points take each path through all three stages of the schedule, which change at 20 and 50.
TEST(InfinitePathTest, SeededPathsStayInsideTheFieldAndRiseEightToFourteenRows) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        const std::vector<InfinitePath::Point> points = seededPath(seed, 120);
        const SlotCoord start = points.front().slot;
        // Without column 4 no start lies on the middle, half column 9, where the border is only 7
        // rows away. Later points cannot reach it either: a stretch going right ends at 10 or
        // more, one going left at 8 or less. The least rise of 8 below rests on this.
        EXPECT_NE(start.x, 4) << seed;
        EXPECT_TRUE(start.y == 9 || start.y == 10) << seed;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const InfinitePath::Point& p = points[i];
            EXPECT_GE(halfColumn(p.slot), InfinitePath::kMinHalfColumn) << seed << " #" << i;
            EXPECT_LE(halfColumn(p.slot), InfinitePath::kMaxHalfColumn) << seed << " #" << i;
            if (i == 0) continue;
            const SlotCoord prev = points[i - 1].slot;
            const std::int32_t rise = p.slot.y - prev.y;
            EXPECT_GE(rise, 8) << seed << " #" << i;
            // 14 is the full width, from half column 2 to 16.
            EXPECT_LE(rise, 14) << seed << " #" << i;
            EXPECT_EQ(std::abs(halfColumn(p.slot) - halfColumn(prev)), rise) << seed << " #" << i;
            // The long line obstacles rise 12 rows unless the border is nearer.
            if (p.slotType == LevelData::SLOT_LINE_3 || p.slotType == LevelData::SLOT_CROSSLINE) {
                // Comparing columns is enough to tell the way, since a rise of at least 8 half
                // columns outweighs the half-column shift between rows. From (3, 18) going right
                // the room is 10, so 10 rows are accepted and not 12.
                const std::int32_t room =
                    InfinitePath::getRandomNextMaxY(
                        prev.x < p.slot.x ? DIRECTION_RIGHT : DIRECTION_LEFT, prev.x, prev.y) -
                    prev.y;
                EXPECT_GE(rise, std::min(12, room)) << seed << " #" << i;
            }
            // Only points 4 and 8 of the first ten bring an obstacle.
            if (i < 10 && i != 4 && i != 8) {
                EXPECT_FALSE(p.obstacle.has_value()) << seed << " #" << i;
            }
            // A stretch obstacle lies on the diagonal between its two points.
            if (p.obstacle && !p.obstacle->onNewPoint) {
                // The types placed on a stretch sit 2 to 4 rows below the new point, and a stretch
                // rises at least 8, so the obstacle's row falls strictly between the two.
                const SlotCoord o = p.obstacle->slot;
                EXPECT_GT(o.y, prev.y) << seed << " #" << i;
                EXPECT_LT(o.y, p.slot.y) << seed << " #" << i;
                EXPECT_EQ(std::abs(halfColumn(p.slot) - halfColumn(o)), p.slot.y - o.y)
                    << seed << " #" << i;
            }
        }
        EXPECT_FALSE(points.front().obstacle.has_value());
    }
}

TEST(InfinitePathTest, TheSameSeedGivesTheSamePath) {
    const auto a = seededPath(7, 60);
    const auto b = seededPath(7, 60);
    const auto c = seededPath(8, 60);
    // Slots are compared together with the drawn types, so two paths that differ only in their
    // schedule draws count as different.
    auto slots = [](const std::vector<InfinitePath::Point>& points) {
        std::vector<std::pair<SlotCoord, int>> out;
        for (const auto& p : points) out.emplace_back(p.slot, p.slotType);
        return out;
    };
    EXPECT_EQ(slots(a), slots(b));
    EXPECT_NE(slots(a), slots(c));
}
