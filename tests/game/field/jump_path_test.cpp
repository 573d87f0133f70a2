// The straight and corner jumps as positions and durations, and the charge that lands a jump.
#include "game/field/jump_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/ref.h"
#include "game/level/level_manager.h"

using engine::Size;
using engine::Vec2;

namespace {

/// The slot of a field 640 wide.
constexpr Size kSlot{64.f, 36.992f};

/// Where a point (and the piece on it) stands on slot (x, y): the slot centre less h / 2.
Vec2 standPos(SlotCoord s) {
    const float odd = s.y % 2 != 0 ? 1.f : 0.f;
    const float x =
        kSlot.width * static_cast<float>(s.x) + kSlot.width / 2.f + odd * kSlot.width / 2.f;
    const float y =
        kSlot.height * static_cast<float>((s.y - s.y % 2) / 2) + odd * kSlot.height / 2.f;
    return {x, y};
}

JumpStop stopOn(SlotCoord s) { return {standPos(s), s}; }

void expectNear(const Vec2& a, const Vec2& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

}  // namespace

TEST(JumpPathTest, FullJumpIsNineSlotsAcrossAndNineUp) {
    // Slot (9, 18) centre less slot (0, 0) centre.
    expectNear(getFullJumpVector(kSlot), standPos({9, 18}) - standPos({0, 0}), "full jump");
}

TEST(JumpPathTest, StraightJumpCoversTheChargesShareInAsManySeconds) {
    const Vec2 piece = standPos({0, 0});
    struct Case {
        float charge;
        Vec2 move;
    };
    const Case table[] = {
        {1.f, {192.f, 110.976f}},  {3.f, {576.f, 332.928f}},
        {1.5f, {288.f, 166.464f}}, {0.f, {0.f, 0.f}},
        {5.f, {576.f, 332.928f}},  // held to a full jump
        {-1.f, {0.f, 0.f}},        {std::numeric_limits<float>::quiet_NaN(), {0.f, 0.f}},
    };
    for (const Case& t : table) {
        const JumpPlan plan = getStraightJump(piece, {0, 0}, {9, 18}, kSlot, t.charge);
        ASSERT_EQ(plan.legCount, 1u);
        expectNear(plan.finalDestination(), piece + t.move, "destination");
        const float seconds = std::isnan(t.charge) ? 0.f : std::fmin(std::fmax(t.charge, 0.f), 3.f);
        EXPECT_FLOAT_EQ(plan.totalSeconds(), seconds) << t.charge;
    }
}

TEST(JumpPathTest, StraightJumpTurnsTowardTheTargetsSide) {
    const SlotCoord from{4, 20};
    const Vec2 piece = standPos(from);
    const Vec2 d = getFullJumpVector(kSlot) * (1.f / 3.f);
    struct Case {
        SlotCoord to;
        Vec2 sign;
    };
    const Case table[] = {
        {{6, 24}, {1.f, 1.f}},    // right and up
        {{2, 24}, {-1.f, 1.f}},   // a smaller column and a larger row: left and up
        {{6, 16}, {1.f, -1.f}},   // right and down
        {{2, 16}, {-1.f, -1.f}},  // left and down
        {{4, 20}, {1.f, 1.f}},    // the same column and row go right and up
        {{4, 14}, {1.f, -1.f}},   //
        {{1, 20}, {-1.f, 1.f}},   //
    };
    for (const Case& t : table) {
        const JumpPlan plan = getStraightJump(piece, from, t.to, kSlot, 1.f);
        expectNear(plan.finalDestination(), piece + Vec2(d.x * t.sign.x, d.y * t.sign.y), "side");
    }
}

TEST(JumpPathTest, ASlotWithoutAreaGivesNoJump) {
    const Vec2 piece{100.f, 50.f};
    for (const Size slot : {Size{0.f, 0.f}, Size{64.f, 0.f}, Size{-64.f, 36.f}}) {
        const JumpPlan straight = getStraightJump(piece, {0, 0}, {9, 18}, slot, 2.f);
        EXPECT_EQ(straight.finalDestination(), piece);
        EXPECT_EQ(straight.totalSeconds(), 0.f);
        const JumpPlan corner =
            getCornerJump(piece, {piece, {1, 18}}, {{150.f, 90.f}, {4, 25}}, {7, 20}, slot, 2.f);
        EXPECT_EQ(corner.finalDestination(), piece);
        EXPECT_EQ(corner.totalSeconds(), 0.f);
    }
}

// A turn of the fixed levels: from (1, 18) up 7 rows to the hidden (4, 25), then down 5 rows to
// (7, 20); and the same turn mirrored, going left.
class CornerJumpTest : public ::testing::TestWithParam<bool> {
  protected:
    /// The slot, or its mirror image across the field (half-column h becomes 18 - h).
    SlotCoord slot(SlotCoord s) const {
        return GetParam() ? SlotCoord{9 - s.x - (s.y % 2 != 0 ? 1 : 0), s.y} : s;
    }
    float side() const { return GetParam() ? -1.f : 1.f; }
};

TEST_P(CornerJumpTest, TheFourWaysAChargeMeetsTheTurn) {
    const JumpStop cur = stopOn(slot({1, 18}));
    const JumpStop turn = stopOn(slot({4, 25}));
    const SlotCoord target = slot({7, 20});
    const Vec2 full = getFullJumpVector(kSlot);
    // The charge that reaches the turn: 7 half-slots sideways.
    const float v = (3.f / full.x) * std::fabs(turn.position.x - cur.position.x);
    EXPECT_NEAR(v, 7.f / 6.f, 1e-6f);

    // Short of the turn: up and toward it, for the share of the way to the turn.
    {
        const float c = 0.5f;
        const JumpPlan plan = getCornerJump(cur.position, cur, turn, target, kSlot, c);
        ASSERT_EQ(plan.legCount, 1u);
        const Vec2 d = full * (c / 3.f);
        expectNear(plan.finalDestination(), cur.position + Vec2(side() * d.x, d.y), "short");
        const float t = turn.position.distance(cur.position);
        EXPECT_NEAR(plan.totalSeconds(), c * t / d.length(), 1e-5f);
    }
    // Exactly at the turn: to it in v seconds, and a second move of no length.
    {
        const JumpPlan plan = getCornerJump(cur.position, cur, turn, target, kSlot, v);
        ASSERT_EQ(plan.legCount, 2u);
        expectNear(plan.legs[0].destination, turn.position, "at the turn");
        EXPECT_FLOAT_EQ(plan.legs[0].seconds, v);
        expectNear(plan.finalDestination(), turn.position, "at the turn");
        EXPECT_FLOAT_EQ(plan.legs[1].seconds, 0.f);
    }
    // Past the turn: on toward the target, here down to its slot, c seconds in all.
    {
        const JumpPlan plan = getCornerJump(cur.position, cur, turn, target, kSlot, 2.f);
        ASSERT_EQ(plan.legCount, 2u);
        expectNear(plan.legs[0].destination, turn.position, "past: first leg");
        EXPECT_NEAR(plan.legs[0].seconds, 7.f / 6.f, 1e-6f);
        EXPECT_NEAR(plan.legs[1].seconds, 5.f / 6.f, 1e-6f);
        expectNear(plan.finalDestination(), standPos(target), "past: lands on the target");
        EXPECT_FLOAT_EQ(plan.totalSeconds(), 2.f);
    }
    // No charge: a jump of no length that lasts no time (never a duration of 0 / 0).
    {
        const JumpPlan plan = getCornerJump(cur.position, cur, turn, target, kSlot, 0.f);
        ASSERT_EQ(plan.legCount, 1u);
        EXPECT_EQ(plan.finalDestination(), cur.position);
        EXPECT_EQ(plan.totalSeconds(), 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(RightAndMirrored, CornerJumpTest, ::testing::Bool());

TEST(JumpPathTest, ShortOfATurnTheJumpHeadsForTheTurnNotTheTarget) {
    // Right and up to the turn (6, 14), then back left past the start to (1, 24).
    const JumpStop cur = stopOn({4, 10});
    const JumpStop turn = stopOn({6, 14});
    const JumpPlan plan = getCornerJump(cur.position, cur, turn, {1, 24}, kSlot, 0.5f);
    ASSERT_EQ(plan.legCount, 1u);
    EXPECT_GT(plan.finalDestination().x, cur.position.x);
    EXPECT_GT(plan.finalDestination().y, cur.position.y);

    // A turn below the start (level 63: from (6, 22) down to the turn (3, 17), then up to (1, 22)):
    // short of it the piece goes down and left, toward it.
    const JumpStop high = stopOn({6, 22});
    const JumpStop low = stopOn({3, 17});
    const JumpPlan down = getCornerJump(high.position, high, low, {1, 22}, kSlot, 0.5f);
    ASSERT_EQ(down.legCount, 1u);
    const Vec2 d = getFullJumpVector(kSlot) * (0.5f / 3.f);
    expectNear(down.finalDestination(), high.position - d, "short of a turn below");
}

TEST(JumpPathTest, TheChargeForATargetLandsOnIt) {
    struct Straight {
        SlotCoord from;
        SlotCoord to;
        float charge;
    };
    const Straight straights[] = {
        {{1, 10}, {8, 24}, 14.f / 6.f}, {{8, 24}, {1, 38}, 14.f / 6.f},
        {{5, 19}, {1, 27}, 8.f / 6.f},  {{8, 24}, {5, 19}, 5.f / 6.f},
        {{0, 0}, {9, 18}, 3.f},         {{3, 7}, {3, 7}, 0.f},
    };
    for (const Straight& t : straights) {
        const std::optional<float> c = getChargeForStraightJump(t.from, t.to);
        ASSERT_TRUE(c.has_value());
        EXPECT_NEAR(*c, t.charge, 1e-6f);
        const JumpPlan plan = getStraightJump(standPos(t.from), t.from, t.to, kSlot, *c);
        expectNear(plan.finalDestination(), standPos(t.to), "straight round trip");
    }
    struct Corner {
        SlotCoord from;
        SlotCoord turn;
        SlotCoord to;
    };
    const Corner corners[] = {
        {{1, 18}, {4, 25}, {7, 20}},                               // down after the turn
        {{8, 18}, {4, 25}, {2, 20}},                               // mirrored
        {{1, 9}, {4, 15}, {2, 19}},                                // up, then up and back left
        {{6, 10}, {3, 16}, {6, 22}}, {{4, 10}, {6, 14}, {1, 24}},  // back past the start
    };
    for (const Corner& t : corners) {
        const std::optional<float> c = getChargeForCornerJump(t.from, t.turn, t.to);
        ASSERT_TRUE(c.has_value());
        const JumpPlan plan =
            getCornerJump(standPos(t.from), stopOn(t.from), stopOn(t.turn), t.to, kSlot, *c);
        ASSERT_EQ(plan.legCount, 2u);
        expectNear(plan.finalDestination(), standPos(t.to), "corner round trip");
    }
    // Beyond a full jump nothing lands.
    EXPECT_FALSE(getChargeForStraightJump({0, 0}, {10, 20}).has_value());
    EXPECT_FALSE(getChargeForCornerJump({1, 10}, {8, 24}, {7, 29}).has_value());
}

// Every stretch of the fixed levels, straight or through a hidden turn, lands on its next
// point with the charge worked out for it.
TEST(JumpPathTest, EveryJumpOfTheFixedLevelsLandsWithItsCharge) {
    LevelManager* levels = LevelManager::getInstance();
    levels->initManager();
    int jumps = 0;
    for (int level = 1; level <= 90; ++level) {
        const LevelData* data = levels->getData(1, level);
        ASSERT_NE(data, nullptr) << level;
        std::vector<LevelData::SlotCode> points;
        for (int i = 0; i < data->count; ++i) {
            const LevelData::SlotCode code = data->getSlotCode(i);
            if (LevelData::isPointSlot(code.slotType) && code.slotType != LevelData::SLOT_PATH)
                points.push_back(code);
        }
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const SlotCoord from{points[i].x, points[i].y};
            if (points[i].slotType == LevelData::SLOT_HIDDEN) continue;
            std::optional<float> c;
            JumpPlan plan;
            SlotCoord to{points[i + 1].x, points[i + 1].y};
            if (points[i + 1].slotType == LevelData::SLOT_HIDDEN) {
                ASSERT_LT(i + 2, points.size()) << "level " << level << " ends on a turn";
                const SlotCoord turn = to;
                to = {points[i + 2].x, points[i + 2].y};
                c = getChargeForCornerJump(from, turn, to);
                ASSERT_TRUE(c.has_value()) << "level " << level << " point " << i;
                plan = getCornerJump(standPos(from), stopOn(from), stopOn(turn), to, kSlot, *c);
            } else {
                c = getChargeForStraightJump(from, to);
                ASSERT_TRUE(c.has_value()) << "level " << level << " point " << i;
                plan = getStraightJump(standPos(from), from, to, kSlot, *c);
            }
            EXPECT_NEAR(plan.finalDestination().x, standPos(to).x, 1e-2f)
                << "level " << level << " point " << i;
            EXPECT_NEAR(plan.finalDestination().y, standPos(to).y, 1e-2f)
                << "level " << level << " point " << i;
            ++jumps;
        }
    }
    EXPECT_GT(jumps, 90);
    // The records the catalogue let go of are released here, not in a later test.
    engine::AutoreleasePool::current().drain();
}
