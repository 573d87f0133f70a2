/*
 * Builds line obstacles (slot codes 20 to 29) through the game's table of kinds, steps the clock
 * and reads their bars' place, turn, activity, visibility and colour. The spawn carries the point
 * and the obstacle before: the first decides which way a line faces, the second whether a single
 * bar plays mirrored. Once on the field a line plays without a call to playNodeAction, so the
 * times in the tests count from make(). Random lights and slices draw from one shared generator,
 * so tests that predict them seed it just before make().
 */
#include "game/obstacles/obstacle_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "engine/core/ref.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

class ObstacleLineTest : public ObstacleKindFixture {
  protected:
    /// A line slot's spawn, the point before at x `previousX`, the obstacle before `previous`.
    static ObstacleSpawn spawnAfter(std::int32_t slotType, float previousX,
                                    const ObstacleBase* previous) {
        ObstacleSpawn spawn = spawnFor(slotType);
        // Tests vary x alone; the point before stays 100 units below the slot's centre, at y =
        // 200.
        spawn.previousCentre = Vec2(previousX, kSlotCentre.y - 100.f);
        spawn.previousObstacle = previous;
        return spawn;
    }

    /// The line obstacle of a slot code, on the field.
    ObstacleLine* make(std::int32_t slotType, float previousX = 0.f,
                       const ObstacleBase* previous = nullptr) {
        // The cast is unchecked, so slotType must be a code whose factory makes an ObstacleLine,
        // 20 to 29. Null passes through both the cast and onField, so a test can still assert on
        // it.
        return onField(
            static_cast<ObstacleLine*>(spawnKind(spawnAfter(slotType, previousX, previous))));
    }

    // The index is not checked; it must be below the number of bars for the line's type, from one
    // for a single bar to five for the ordered lights.
    static ObstaclePiece* piece(const ObstacleLine* line, std::size_t i) {
        return line->getPieceNodes()[i];
    }

    /// Which bars are active, as a string of 0 and 1 in list order.
    static std::string activeOf(const ObstacleLine* line) {
        std::string out;
        for (const ObstaclePiece* p : line->getPieceNodes()) out += p->isActive() ? '1' : '0';
        return out;
    }

    /// The centre of a bar as drawn, in the field.
    static Vec2 drawnCentre(const ObstaclePiece* p) {
        // Half the content size is the middle in the bar's own coordinates, whatever its anchor.
        // The conversion then applies the bar's own turn and the line's turn and skew. The field
        // is a plain node at the origin, so world coordinates are field coordinates too.
        const engine::Size size = p->getContentSize();
        return p->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
    }

    /// Whether a small diamond (3 units each way) at c touches the obstacle.
    static bool touchesDot(ObstacleLine* line, Vec2 c) {
        // Far smaller than the player's 64 by 36.992 diamond, so a touch says where the lethal
        // part lies and not merely that it is near.
        return line->isCollision(diamondAt(c, 3.f, 3.f).get(), c);
    }
};

}  // namespace

// The previous x is compared with the slot centre's x of 200: 100 faces right, 500 faces left, and
// an equal x counts as right. Facing right gives 30 degrees and left gives -30, except for codes
// 22 and 23, where the sign is swapped: 22 facing right lies at -30. Codes 28 and 29 make the same
// type of line as 20.
TEST_F(ObstacleLineTest, SlotCodesGiveTheLineTypeAndFaceThePointBefore) {
    struct Case {
        std::int32_t slotType;
        float previousX;  // left of the slot's centre unless greater
        ObstacleLine::LINETYPE lineType;
        ObstacleLine::DIRTYPE dir;
        float angle;
    };
    const Case cases[] = {
        {20, 100.f, ObstacleLine::TYPE_SINGLE, ObstacleLine::DIR_RIGHT, 30.f},
        {20, 500.f, ObstacleLine::TYPE_SINGLE, ObstacleLine::DIR_LEFT, -30.f},
        {20, kSlotCentre.x, ObstacleLine::TYPE_SINGLE, ObstacleLine::DIR_RIGHT, 30.f},
        {21, 100.f, ObstacleLine::TYPE_TWIN, ObstacleLine::DIR_RIGHT, 30.f},
        // The blinking and slicing bars lie the other way...
        {22, 100.f, ObstacleLine::TYPE_VERTICAL, ObstacleLine::DIR_RIGHT, -30.f},
        {23, 500.f, ObstacleLine::TYPE_SLICE, ObstacleLine::DIR_LEFT, 30.f},
        {24, 100.f, ObstacleLine::TYPE_LIGHT_ORDER, ObstacleLine::DIR_RIGHT, 30.f},
        {25, 500.f, ObstacleLine::TYPE_LIGHT_RANDOM, ObstacleLine::DIR_LEFT, -30.f},
        {26, 100.f, ObstacleLine::TYPE_LIGHT_SINGLE, ObstacleLine::DIR_RIGHT, 30.f},
        // ...but not the bars that start dangerous and turn harmless.
        {27, 100.f, ObstacleLine::TYPE_SLICE_ON, ObstacleLine::DIR_RIGHT, 30.f},
        {28, 100.f, ObstacleLine::TYPE_SINGLE, ObstacleLine::DIR_RIGHT, 30.f},
        {29, 500.f, ObstacleLine::TYPE_SINGLE, ObstacleLine::DIR_LEFT, -30.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotType);
        ObstacleLine* line = make(c.slotType, c.previousX);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getType(), ObstacleBase::OBSTACLE_LINE);
        EXPECT_EQ(line->getLineType(), c.lineType);
        EXPECT_EQ(line->getDirType(), c.dir);
        EXPECT_FLOAT_EQ(line->getRotation(), c.angle);
        // Turn and skew carry the same angle, so one column of the table serves both checks.
        EXPECT_FLOAT_EQ(line->getSkewX(), c.angle);
        EXPECT_FALSE(line->getOverSize());
        EXPECT_TRUE(line->getAutoPlay());
        EXPECT_FALSE(line->getReversePlay());
        EXPECT_TRUE(line->getEnableCollision());
        EXPECT_EQ(line->getPosition(), kSlotCentre);
        EXPECT_EQ(line->getContentSize(), kSlotSize);
    }
    // The codes just outside the range: 19 has no row and gives null, while 30 has a row with
    // another factory. The second check reads through the found row directly, so it relies on 30
    // staying in the table.
    EXPECT_EQ(spawnKind(spawnFor(19)), nullptr);
    EXPECT_NE(findObstacleKind(30)->create, &createObstacleLine);
}

TEST_F(ObstacleLineTest, EachLineTypeLaysOutItsTrackAndBars) {
    // d = 36.992 × 0.5 × 1.732 = 32.035. Just made and playing: the random light is already
    // lit, the first of the ordered lights comes on with the first frame.
    struct Case {
        std::int32_t slotType;
        // Length of the track in units of d, the factor that also scales the bars.
        float trackUnits;
        bool trackShown;
        std::size_t bars;
        float barWidth;
        std::size_t active;
        // Compared for active bars. Rows 23 and 24 start with none active, so there the check
        // falls on the gray of the waiting bars.
        ObstaclePiece::COLORTYPE activeColor;
    };
    // With d = 32.035 the single bar's track is 7 × 32.035 = 224.24 long and its bar 0.15 of that,
    // 33.64. Slices and ordered lights share their whole track evenly: three slices on 128.14 get
    // 42.71 each, five lights on 192.21 get 38.44.
    constexpr float d = 36.992f * 0.5f * 1.732f;
    const Case cases[] = {
        {20, 7.f, true, 1, 7.f * d * 0.15f, 1, ObstaclePiece::COLOR_CYAN},
        {21, 7.f, true, 2, 7.f * d * 0.15f, 2, ObstaclePiece::COLOR_CYAN},
        {22, 4.f, false, 1, 4.f * d, 1, ObstaclePiece::COLOR_PINK},
        {23, 4.f, false, 3, 4.f * d / 3.f, 0, ObstaclePiece::COLOR_PINK},
        {27, 4.f, false, 3, 4.f * d / 3.f, 3, ObstaclePiece::COLOR_GREEN},
        {24, 6.f, false, 5, 6.f * d / 5.f, 0, ObstaclePiece::COLOR_GREEN},
        {25, 6.f, false, 5, 6.f * d / 5.f, 1, ObstaclePiece::COLOR_PINK},
        {26, 7.f, true, 1, 7.f * d / 5.f, 1, ObstaclePiece::COLOR_CYAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotType);
        ObstacleLine* line = make(c.slotType);
        EXPECT_NEAR(line->getSizeX(), c.trackUnits * d, 1e-3f);
        ASSERT_NE(line->getBaseLine(), nullptr);
        // The track node exists for every type here, even where it is hidden, so its width can be
        // checked in all rows.
        EXPECT_EQ(line->getBaseLine()->isVisible(), c.trackShown);
        EXPECT_NEAR(line->getBaseLine()->getBoundingBox().size.width, c.trackUnits * d, 1e-3f);
        ASSERT_EQ(line->getPieceNodes().size(), c.bars);
        EXPECT_NEAR(piece(line, 0)->getContentSize().width, c.barWidth, 1e-3f);
        const std::string active = activeOf(line);
        EXPECT_EQ(static_cast<std::size_t>(std::count(active.begin(), active.end(), '1')),
                  c.active);
        // Inactive bars are still shown at this point, in gray; colour, not visibility, tells the
        // player which ones are harmless.
        for (const ObstaclePiece* bar : line->getPieceNodes()) {
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->getBaseNode()->getColor(),
                      ObstaclePiece::getTypeColor(bar->isActive() ? c.activeColor
                                                                  : ObstaclePiece::COLOR_GRAY));
        }
    }
}

TEST_F(ObstacleLineTest, ASingleBarPlaysMirroredOnlyAfterAnotherSingleBar) {
    // A plain ObstacleBase with nothing but a type: the factory has to look at the type before it
    // treats the previous obstacle as a line.
    engine::RefPtr<ObstacleBase> rotating(ObstacleBase::create());
    rotating->setType(ObstacleBase::OBSTACLE_ROTATE);
    engine::RefPtr<ObstacleLine> single(make(20));
    engine::RefPtr<ObstacleLine> lastKind(make(29));
    engine::RefPtr<ObstacleLine> twin(make(21));
    engine::RefPtr<ObstacleLine> lightSingle(make(26));
    struct Case {
        std::int32_t slotType;
        const ObstacleBase* previous;
        bool reverse;
    };
    // Both the new line and the previous one must be of TYPE_SINGLE. The line type counts, not the
    // code, so 28 after 29 is mirrored. A twin or a light single breaks the rule on either side:
    // 21 after a single plays forwards, and so does 20 after 26.
    const Case cases[] = {
        {20, nullptr, false},      {20, single.get(), true},       {28, lastKind.get(), true},
        {20, twin.get(), false},   {20, rotating.get(), false},    {21, single.get(), false},
        {26, single.get(), false}, {20, lightSingle.get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotType);
        EXPECT_EQ(make(c.slotType, 0.f, c.previous)->getReversePlay(), c.reverse);
    }
}

/// With the catalogue, which lives on, built before the leak baseline.
class LineCatalogueTest : public ObstacleLineTest {
  protected:
    void setUpWorld() override {
        ObstacleLineTest::setUpWorld();
        LevelManager::getInstance()->initManager();
    }
};

TEST_F(LineCatalogueTest, OnlyLevels7And31And57MirrorABar) {
    // The obstacles of the levels one after the other, as the field appends them; the kinds
    // other than lines only need their type.
    const LevelManager* levels = LevelManager::getInstance();
    // One list for all 90 levels, not cleared between them, so a level's first obstacle has the
    // last one of an earlier level before it. The list also keeps the previous obstacle alive
    // while the next factory reads it.
    engine::RefVector<ObstacleBase> appended;
    std::set<std::int32_t> mirrored;
    for (std::int32_t level = 1; level <= 90; ++level) {
        const LevelData* data = levels->getData(1, level);
        ASSERT_NE(data, nullptr);
        for (int i = 0; i < data->count; ++i) {
            const LevelData::SlotCode code = data->getSlotCode(i);
            // Point slots add nothing to the list, so two single bars with only points between
            // them still count as neighbours.
            if (LevelData::isPointSlot(code.slotType)) continue;
            const ObstacleBase* previous = appended.empty() ? nullptr : appended.back();
            const ObstacleKindRow* kind = findObstacleKind(code.slotType);
            ObstacleBase* obstacle = nullptr;
            if (kind && kind->create == &createObstacleLine)
                obstacle = kind->create(*kind, spawnAfter(code.slotType, 0.f, previous));
            // Kinds other than lines, and codes without a row, become a bare obstacle typed as a
            // spike. That is enough: a previous obstacle that is not a line leaves the next bar
            // unmirrored, so its exact kind does not matter.
            if (!obstacle) {
                obstacle = ObstacleBase::create();
                obstacle->setType(ObstacleBase::OBSTACLE_SPIKE);
            }
            // Notes the level of the mirrored bar itself, the second of its pair.
            if (obstacle->getReversePlay()) mirrored.insert(level);
            appended.pushBack(obstacle);
        }
    }
    EXPECT_EQ(mirrored, (std::set<std::int32_t>{7, 31, 57}));
}

TEST_F(ObstacleLineTest, SlidingBarsRunTheTrackEndToEnd) {
    // Track of 7 d = 224.24 centred on the slot: from -80.12 to 144.12; a bar 33.64 long.
    constexpr float kNear = -80.12f;
    // A bar's x is its left end, so it stops one bar length short of the track's end: 144.12 -
    // 33.64 = 110.48. The run from kNear to kFar is therefore 190.6 long.
    constexpr float kFar = 144.12f - 33.64f;
    ObstacleLine* single = make(20);
    ObstacleLine* mirrored = make(20, 0.f, single);
    ObstacleLine* twin = make(21);
    struct Sample {
        double at;  // seconds since play
        float single, mirrored, twin0, twin1;
    };
    // A single bar crosses in 2.25 s and a twin in 2.75 s, at constant speed and turning back
    // without a pause. The expected values weight the two ends by time: after 1.5 s the single bar
    // is at (-80.12 × 0.75 + 110.48 × 1.5) ÷ 2.25 = 46.95. By 2.75 s it is 0.5 s into its way
    // back, at 68.12. The mirrored bar and the twin's second bar start from the far end.
    const Sample samples[] = {
        {0.0, kNear, kFar, kNear, kFar},
        {1.5, (kNear * 0.75f + kFar * 1.5f) / 2.25f, (kFar * 0.75f + kNear * 1.5f) / 2.25f,
         (kNear * 1.25f + kFar * 1.5f) / 2.75f, (kFar * 1.25f + kNear * 1.5f) / 2.75f},
        {2.25, kFar, kNear, (kNear * 0.5f + kFar * 2.25f) / 2.75f,
         (kFar * 0.5f + kNear * 2.25f) / 2.75f},
        {2.75, (kFar * 1.75f + kNear * 0.5f) / 2.25f, (kNear * 1.75f + kFar * 0.5f) / 2.25f, kFar,
         kNear},
        {4.5, kNear, kFar, (kFar * 1.0f + kNear * 1.75f) / 2.75f,
         (kNear * 1.0f + kFar * 1.75f) / 2.75f},
    };
    double clock = 0.0;
    for (const Sample& s : samples) {
        // Sample times count from the start while seconds() plays a length of time, so just the
        // difference is played. The rows have to stay in rising order.
        seconds(s.at - clock);
        clock = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(piece(single, 0)->getPositionX(), s.single, 0.05f);
        EXPECT_NEAR(piece(mirrored, 0)->getPositionX(), s.mirrored, 0.05f);
        EXPECT_NEAR(piece(twin, 0)->getPositionX(), s.twin0, 0.05f);
        EXPECT_NEAR(piece(twin, 1)->getPositionX(), s.twin1, 0.05f);
        EXPECT_EQ(activeOf(single) + activeOf(twin), "111");
    }
}

TEST_F(ObstacleLineTest, SwitchingBarsFollowTheirTimings) {
    // The four lines are made with no frame between them, so one clock serves them all.
    ObstacleLine* vertical = make(22);
    ObstacleLine* slice = make(23);
    ObstacleLine* sliceOn = make(27);
    ObstacleLine* lights = make(24);
    struct Sample {
        double at;
        const char *vertical, *slice, *sliceOn, *lights;
    };
    // Blink: 2 s on, 2 s off. Slices 0.1 s apart: upright and switched from 2.2 s, level
    // and back from 4.4 s. Lights 0.15 s apart from 0, all off at 1.1 s, again from 2.6 s.
    const Sample samples[] = {
        {0.07, "1", "000", "111", "10000"}, {0.25, "1", "000", "111", "11000"},
        {0.55, "1", "000", "111", "11110"}, {1.0, "1", "000", "111", "11111"},
        {1.5, "1", "000", "111", "00000"},  {2.25, "0", "100", "011", "00000"},
        {2.7, "0", "111", "000", "10000"},  {3.9, "0", "111", "000", "00000"},
        {4.45, "1", "011", "100", "00000"}, {4.9, "1", "000", "111", "00000"},
        {6.1, "0", "000", "111", "11111"},
    };
    double clock = 0.0;
    for (const Sample& s : samples) {
        seconds(s.at - clock);
        clock = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(activeOf(vertical), s.vertical);
        // The blinking bar disappears while it is off, so its visibility has to follow its
        // activity.
        EXPECT_EQ(piece(vertical, 0)->isVisible(), s.vertical[0] == '1');
        EXPECT_EQ(activeOf(slice), s.slice);
        EXPECT_EQ(activeOf(sliceOn), s.sliceOn);
        EXPECT_EQ(activeOf(lights), s.lights);
    }
}

TEST_F(ObstacleLineTest, ARandomLightIsAloneAndDrawnFromTheSharedGenerator) {
    // The draws are made once to learn the answers, then the seed is set again so that the line
    // gets the same ones. The range and the order must match what the line asks for, and nothing
    // else may draw from the generator in between.
    engine::Random::seed(77);
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(engine::Random::intInRange(0, 4));
    engine::Random::seed(77);
    ObstacleLine* lights = make(25);
    // The first wait of 1 s puts the checks in the middle of the phases: lit at 1, 5, 9 and 13 s,
    // dark at 3, 7, 11 and 15 s.
    for (int round = 0; round < 4; ++round) {
        // Lit for 2 s, then 2 s dark; each round draws the next light.
        seconds(round == 0 ? 1.0 : 2.0);
        std::string lit(5, '0');
        lit[static_cast<std::size_t>(drawn[static_cast<std::size_t>(round)])] = '1';
        EXPECT_EQ(activeOf(lights), lit) << "round " << round;
        seconds(2.0);
        EXPECT_EQ(activeOf(lights), "00000") << "round " << round;
    }
    // Never two at once, whatever the frame.
    for (int frame = 0; frame < 600; ++frame) {
        platform_->step();
        const std::string active = activeOf(lights);
        // At most one rather than exactly one, since the dark phases have none.
        EXPECT_LE(std::count(active.begin(), active.end(), '1'), 1) << frame;
    }
}

// A draw of 1 turns a bar to 90 degrees and 0 to -90, one draw per bar in list order. Several
// seeds are tried so that the result does not hang on one run of draws.
TEST_F(ObstacleLineTest, SliceBarsTurnToTheSideTheyDrawInTheirOrder) {
    for (const std::uint64_t seed : {3u, 4u, 5u}) {
        engine::Random::seed(seed);
        std::vector<float> sides;
        for (int i = 0; i < 3; ++i)
            sides.push_back(engine::Random::intInRange(0, 1) == 1 ? 90.f : -90.f);
        engine::Random::seed(seed);
        ObstacleLine* slice = make(23);
        // The last of the three bars turns at 2.4 s, so all are upright by now. The later wait of
        // 4.4 s is one full cycle and ends at 6.9 s, after the second turn of the last bar at 6.8
        // s.
        seconds(2.5);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(piece(slice, i)->getRotation(), sides[i]) << seed << " bar " << i;
        // Each keeps its side on the next turn.
        seconds(4.4);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(piece(slice, i)->getRotation(), sides[i]) << seed << " bar " << i;
        // Takes the line off the field, so the next seed starts with nothing still playing from
        // this one.
        slice->removeFromParent();
    }
}

TEST_F(ObstacleLineTest, WhatKillsIsTheDrawnMiddleOfAnActiveBar) {
    struct Case {
        std::int32_t slotType;
        double at;
        bool active;
    };
    // The times fall inside known phases: the blinking bar is on at 1 s and off at 3 s, slices are
    // off at 1 s and on at 3 s, and the sliceOn bars are the reverse.
    const Case cases[] = {
        {20, 0.0, true},  {20, 1.0, true}, {26, 1.0, true}, {22, 1.0, true},  {22, 3.0, false},
        {23, 1.0, false}, {23, 3.0, true}, {27, 1.0, true}, {27, 3.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slotType << " at " << c.at);
        for (const float previousX : {0.f, 600.f}) {  // turned both ways
            ObstacleLine* line = make(c.slotType, previousX);
            seconds(c.at);
            // Stopping freezes the bar where it is without changing its activity, so the place
            // read next is the one the touches are tested against.
            line->stopNodeAction();
            ObstaclePiece* bar = piece(line, 0);
            ASSERT_EQ(bar->isActive(), c.active);
            const Vec2 centre = drawnCentre(bar);
            EXPECT_EQ(touchesDot(line, centre), c.active);
            // 9 units off the middle line, along the bar's own vertical as drawn, is clear.
            const Vec2 up =
                bar->convertToWorldSpace(Vec2(bar->getContentSize().width * 0.5f,
                                              bar->getContentSize().height * 0.5f + 1.f)) -
                centre;
            // Turn and skew can change the length of that one-unit step, so it is scaled to 9
            // units as drawn. A step that came out 1.2 long, for instance, would be multiplied by
            // 7.5.
            const float length = std::sqrt(up.x * up.x + up.y * up.y);
            EXPECT_FALSE(touchesDot(line, centre + up * (9.f / length)));
            EXPECT_FALSE(touchesDot(line, centre - up * (9.f / length)));
            line->removeFromParent();
        }
    }
}

TEST_F(ObstacleLineTest, ResetPutsEveryBarBackShownAndPlaysAgain) {
    ObstacleLine* single = make(20);
    ObstacleLine* vertical = make(22);
    ObstacleLine* slice = make(23);
    ObstacleLine* lights = make(24);
    const float start = piece(single, 0)->getPositionX();
    seconds(3.0);  // the single bar has moved, the vertical one is hidden, slices are upright
    ASSERT_FALSE(piece(vertical, 0)->isVisible());
    ASSERT_EQ(activeOf(slice), "111");
    // All four are stopped before any is reset, so the reset has to work on bars that were frozen
    // part-way and not just on playing ones.
    for (ObstacleLine* line : {single, vertical, slice, lights}) line->stopNodeAction();
    for (ObstacleLine* line : {single, vertical, slice, lights}) line->resetNodeAction();

    EXPECT_FLOAT_EQ(piece(single, 0)->getPositionX(), start);
    // A bar frozen mid-blink comes back shown: never an invisible, dangerous bar.
    EXPECT_TRUE(piece(vertical, 0)->isVisible());
    EXPECT_EQ(activeOf(vertical), "1");
    EXPECT_TRUE(touchesDot(vertical, drawnCentre(piece(vertical, 0))));
    EXPECT_EQ(activeOf(slice), "000");
    for (const ObstaclePiece* bar : slice->getPieceNodes()) {
        EXPECT_FLOAT_EQ(bar->getRotation(), 0.f);
        EXPECT_EQ(bar->getBaseNode()->getColor(),
                  ObstaclePiece::getTypeColor(ObstaclePiece::COLOR_GRAY));
    }
    // Even the first ordered light is dark right after a reset; it comes on with the next frame,
    // as it does on a new line.
    EXPECT_EQ(activeOf(lights), "00000");

    // Playing again from the start.
    seconds(1.0);
    // No play call came after the reset, so the movement shows that the reset itself starts the
    // bars again. In 1 s a single bar covers about 190.6 ÷ 2.25 = 85 units, well over the 10 asked
    // for.
    EXPECT_GT(piece(single, 0)->getPositionX(), start + 10.f);
    EXPECT_EQ(activeOf(lights), "11111");
    // Now 3 s after the reset, inside the dark phase from 2 to 4 s; the blink has started over
    // instead of carrying on from where it was stopped.
    seconds(2.0);
    EXPECT_FALSE(piece(vertical, 0)->isVisible());
}

TEST_F(ObstacleLineTest, DisableFreezesAndKeepsTheBarsAsTheyAre) {
    ObstacleLine* single = make(20);
    ObstacleLine* slice = make(23);
    seconds(3.0);
    single->disableNode();
    slice->disableNode();
    const Vec2 at = piece(single, 0)->getPosition();
    const float turned = piece(slice, 0)->getRotation();
    // Left playing, the slices would have gone level and gray from 4.4 s on, so finding them
    // upright, active and pink at 6 s shows that they are frozen. Disabling a line does not switch
    // its bars off.
    seconds(3.0);
    EXPECT_EQ(piece(single, 0)->getPosition(), at);
    EXPECT_EQ(activeOf(single), "1");
    EXPECT_FLOAT_EQ(piece(slice, 0)->getRotation(), turned);
    EXPECT_EQ(activeOf(slice), "111");
    EXPECT_EQ(piece(slice, 0)->getBaseNode()->getColor(),
              ObstaclePiece::getTypeColor(ObstaclePiece::COLOR_PINK));
}

TEST_F(ObstacleLineTest, CallBacksThatStopOrRemoveTheirOwnBarAreSafe) {
    // Rounds of lights end inside the last light's own action, which the next round stops.
    ObstacleLine* lights = make(24);
    // Two changes of round, at 2.6 and 5.2 s, have happened by now. The third round is 1 s old,
    // past its fifth light at 0.6 s and short of its end at 1.1 s.
    seconds(6.2);
    EXPECT_EQ(activeOf(lights), "11111");  // the third round, all on

    // A reset from inside a slice bar's own call-back stops that very action.
    ObstacleLine* slice = make(23);
    ObstaclePiece* bar = piece(slice, 0);
    // Due at 2.5 s, when the three slices are upright, so the reset has something to undo. This
    // sequence runs on the bar itself and is therefore still executing when the reset stops the
    // bar's actions.
    bar->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.5f),
         engine::CallFunc::create([slice] { slice->resetNodeAction(); })}));
    seconds(2.6);
    EXPECT_EQ(activeOf(slice), "000");
    EXPECT_FLOAT_EQ(bar->getRotation(), 0.f);

    // The field lets go of an obstacle from inside one of its bar's call-backs.
    ObstacleLine* twin = make(21);
    // The MoveBy after the call matters: the sequence still has a step to go when the bar's line
    // leaves the field, and must not carry on with a bar that may be gone.
    piece(twin, 1)->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.5f),
                                  engine::CallFunc::create([twin] { twin->removeFromParent(); }),
                                  engine::MoveBy::create(0.5f, Vec2(1.f, 0.f))}));
    seconds(1.0);
    // The lights and the slice remain. The field is counted because twin must not be read any more
    // once the field has let go of it.
    EXPECT_EQ(field_->getChildrenCount(), 2u);
}

namespace {

struct LineMotionCase {
    std::int32_t slotType;
    std::vector<FrameRun> runs;
    int resetAt;         // frame of a reset in the middle (none: 0)
    const char* digest;  // of every bar's place, turn, activity and visibility, each frame
};

}  // namespace

// Every kind of line frame by frame, as it has always played: at 60 Hz with a reset in the
// middle, and at 40 Hz with stalls.
TEST_F(ObstacleLineTest, EveryKindKeepsItsFrameByFrameMotion) {
    const float kSixtieth = 1.f / 60.f;
    // These runs add up to 754 frames and about 17.6 s. The 0.25 s frame is longer than the 0.15 s
    // between lights and the 0.1 s between slices, so several switches can fall due in one step.
    const std::vector<FrameRun> stalls = {
        {150, 1.f / 40.f}, {1, 0.25f}, {200, kSixtieth}, {3, 0.1f}, {400, 1.f / 40.f}};
    const LineMotionCase cases[] = {
        {20, {{900, kSixtieth}}, 400, "989ae877bbd1ef34"}, {21, stalls, 0, "9532b9b9a9f1508d"},
        {22, {{900, kSixtieth}}, 400, "562cbbfdaf4f0838"}, {23, stalls, 0, "e2c671a4ef9f1b04"},
        {24, {{900, kSixtieth}}, 400, "858434026cee4373"}, {24, stalls, 0, "73c48847d0a373f7"},
        {25, {{900, kSixtieth}}, 400, "da826b29ea904f21"}, {25, stalls, 0, "0a74ffd707c5cf3c"},
        {26, {{900, kSixtieth}}, 400, "319fbc64f8479c1e"}, {27, stalls, 0, "a351df6d39698f45"},
    };
    for (const LineMotionCase& c : cases) {
        SCOPED_TRACE(c.slotType);
        // Seeded for each case, so a digest does not depend on how many numbers the earlier cases
        // drew.
        engine::Random::seed(9);
        ObstacleLine* line = make(c.slotType);
        ASSERT_NE(line, nullptr);
        MotionDigest digest;
        int frame = 0;
        auto record = [&] {
            char text[112];
            for (const ObstaclePiece* p : line->getPieceNodes()) {
                // Places and turns are rounded to four decimals, so the digest follows this exact
                // format: changing the text, its order or its precision changes every expected
                // value.
                std::snprintf(text, sizeof text, "%d %d: %.4f %.4f %.4f %d%d", frame, p->getIndex(),
                              p->getPositionX(), p->getPositionY(), p->getRotation(), p->isActive(),
                              p->isVisible());
                digest.add(text);
            }
        };
        stepThrough(
            c.runs, frame,
            [&](int at) {
                // Frames reach this call numbered from 1, so a resetAt of 0 matches none. The
                // reset comes before the record, so frame 400 is recorded already reset.
                if (at == c.resetAt) line->resetNodeAction();
            },
            record);
        // A mismatch names the slot code through the trace but not the frame or the bar.
        EXPECT_EQ(digest.hex(), c.digest);
        // A line left on the field would go on playing through the next case. A leftover random
        // light would also draw from the generator and upset the digest of the second case for
        // code 25.
        line->removeFromParentAndCleanup(true);
    }
}
