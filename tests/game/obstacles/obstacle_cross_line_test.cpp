/*
 * Checks the cross obstacle: a grey bar along the slot's slanted axis and a cyan one across it,
 * which turn by quarters and are dangerous in every second pose. Contact goes by a rectangle round
 * the slot, tested against the corners and centre of the player's piece. Contact, the cyan bar's
 * active state and `isCrossActive` therefore have to agree, and the timed tests compare all three.
 * The turning direction is drawn at random on spawning, so a test that depends on it sets it and
 * lets a reset start the motion anew.
 */
#include "game/obstacles/obstacle_cross_line.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/device.h"
#include "engine/core/ref.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

class ObstacleCrossLineTest : public ObstacleKindFixture {
  protected:
    /// The cross of a size digit, the point before it at x `previousX`, on the field.
    ObstacleCrossLine* make(std::int32_t sizeType = 0, float previousX = 0.f) {
        // Where `previousX` lies against the slot's centre decides the lean: up to and including
        // the centre gives DIR_RIGHT and 30°, beyond it DIR_LEFT and -30°.
        ObstacleSpawn spawn = spawnFor(LevelData::SLOT_CROSSLINE, sizeType);
        spawn.previousCentre = Vec2(previousX, kSlotCentre.y - 100.f);
        // The cast is unchecked and relies on the cross-line slot type building an
        // `ObstacleCrossLine`.
        return onField(static_cast<ObstacleCrossLine*>(spawnKind(spawn)));
    }

    // The cyan bar is the one entry of the piece list; the grey one is reached through
    // `getBaseLine`. After `clearPieceNodes` the list is empty and this must not be called.
    static ObstaclePiece* bar(const ObstacleCrossLine* cross) {
        return cross->getPieceNodes().front();
    }
};

}  // namespace

TEST_F(ObstacleCrossLineTest, SlotCodesGiveTheLengthAndFaceThePointBefore) {
    // The unit of length, half the slot's height times nearly the square root of 3: 18.496 × 1.732
    // ≈ 32.035. Bars are 2, 3 or 4 units long, about 64.07, 96.11 and 128.14.
    constexpr float d = 36.992f * 0.5f * 1.732f;
    struct Case {
        std::int32_t sizeType;
        float previousX;
        ObstacleCrossLine::SIZETYPE size;
        float length;
        ObstacleCrossLine::DIRTYPE dir;
        float angle;
    };
    // Digits 0, 1 and 2 pick short, middle and long, while 3 and 4 fall back to short. The third
    // row is the tie, a point before it straight below the centre, which counts as right.
    const Case cases[] = {
        {0, 100.f, ObstacleCrossLine::SIZE_SHORT, 2.f * d, ObstacleCrossLine::DIR_RIGHT, 30.f},
        {1, 500.f, ObstacleCrossLine::SIZE_MIDDLE, 3.f * d, ObstacleCrossLine::DIR_LEFT, -30.f},
        {2, kSlotCentre.x, ObstacleCrossLine::SIZE_LONG, 4.f * d, ObstacleCrossLine::DIR_RIGHT,
         30.f},
        {3, 100.f, ObstacleCrossLine::SIZE_SHORT, 2.f * d, ObstacleCrossLine::DIR_RIGHT, 30.f},
        {4, 500.f, ObstacleCrossLine::SIZE_SHORT, 2.f * d, ObstacleCrossLine::DIR_LEFT, -30.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeType);
        ObstacleCrossLine* cross = make(c.sizeType, c.previousX);
        ASSERT_NE(cross, nullptr);
        EXPECT_EQ(cross->getType(), ObstacleBase::OBSTACLE_CROSS_LINE);
        EXPECT_EQ(cross->getSizeType(), c.size);
        EXPECT_EQ(cross->getDirType(), c.dir);
        EXPECT_FLOAT_EQ(cross->getRotation(), c.angle);
        EXPECT_FLOAT_EQ(cross->getSkewX(), c.angle);
        EXPECT_FALSE(cross->getOverSize());
        EXPECT_TRUE(cross->getAutoPlay());
        EXPECT_TRUE(cross->getEnableCollision());
        // The grey bar along the axis, the cyan one as long across it, below it.
        ASSERT_NE(cross->getBaseLine(), nullptr);
        EXPECT_NEAR(cross->getBaseLine()->getBoundingBox().size.width, c.length, 1e-3f);
        ASSERT_EQ(cross->getPieceNodes().size(), 1u);
        EXPECT_NEAR(bar(cross)->getContentSize().width, c.length, 1e-3f);
        EXPECT_FLOAT_EQ(bar(cross)->getRotation(), 90.f);
        EXPECT_LT(bar(cross)->getLocalZOrder(), cross->getBaseLine()->getLocalZOrder());
        EXPECT_TRUE(bar(cross)->isActive());
        EXPECT_TRUE(cross->isCrossActive());
    }
    // A slot type that no kind claims gives null rather than some default obstacle.
    EXPECT_EQ(spawnKind(spawnFor(51)), nullptr);
}

TEST_F(ObstacleCrossLineTest, ReversePlayIsOneDrawOfTheSharedGenerator) {
    std::set<bool> seen;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        engine::Random::seed(seed);
        const bool reverse = engine::Random::intInRange(0, 1) == 1;
        seen.insert(reverse);
        // Seeding again with the same value makes the spawn's first draw repeat the one above. A
        // draw taken before the direction, or a different generator, would upset the match.
        engine::Random::seed(seed);
        ObstacleCrossLine* cross = make();
        EXPECT_EQ(cross->getReversePlay(), reverse) << seed;
        cross->removeFromParent();
    }
    // Both directions have to turn up among the eight seeds, or a cross with a fixed direction
    // might pass.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ObstacleCrossLineTest, TurnsAQuarterEvery2_2SecondsDangerousEverySecondPose) {
    ObstacleCrossLine* clockwise = make();
    // Overrides the direction drawn on spawning; the reset then starts the motion from the first
    // pose, so both crosses share one time zero.
    clockwise->setReversePlay(false);
    clockwise->resetNodeAction();
    ObstacleCrossLine* anticlockwise = make();
    anticlockwise->setReversePlay(true);
    anticlockwise->resetNodeAction();
    struct Sample {
        double at;
        bool dangerous;
        float bar, grey;  // clockwise rotations; the other turns as far the other way
    };
    // The bars stay 90° apart and their angles add up without wrapping: by 9.5 s four quarters are
    // done (4 × 2.2 = 8.8), so the cyan bar stands at 90 + 360 = 450. The sample at 2.1 s falls
    // half way through the first turn, at 135, where the cross still counts as dangerous.
    const Sample samples[] = {
        {1.0, true, 90.f, 0.f},    {2.1, true, 135.f, 45.f},   {3.0, false, 180.f, 90.f},
        {5.0, true, 270.f, 180.f}, {7.0, false, 360.f, 270.f}, {9.5, true, 450.f, 360.f},
    };
    double clock = 0.0;
    for (const Sample& s : samples) {
        // Sample times count from the start, so only the difference is stepped.
        seconds(s.at - clock);
        clock = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(clockwise->isCrossActive(), s.dangerous);
        EXPECT_EQ(bar(clockwise)->isActive(), s.dangerous);
        EXPECT_EQ(touches(clockwise, kSlotCentre), s.dangerous);
        EXPECT_NEAR(bar(clockwise)->getRotation(), s.bar, 0.01f);
        EXPECT_NEAR(clockwise->getBaseLine()->getRotation(), s.grey, 0.01f);
        EXPECT_EQ(anticlockwise->isCrossActive(), s.dangerous);
        // Both start at 90 and move apart by the same amount, so the mirrored angle is 90 - (bar -
        // 90) = 180 - bar: 45 against 135 at 2.1 s.
        EXPECT_NEAR(bar(anticlockwise)->getRotation(), 180.f - s.bar, 0.01f);
        EXPECT_NEAR(anticlockwise->getBaseLine()->getRotation(), -s.grey, 0.01f);
    }
}

TEST_F(ObstacleCrossLineTest, TheRegionIsTheSlantedSlotsBoxWidened) {
    // The slot (64 × 36.992) slanted by 30° either way has a box of 92.418 × 53.357 about its
    // centre; 15 % of its width and 10 % of its height more on every side.
    for (const float previousX : {0.f, 600.f}) {
        ObstacleCrossLine* cross = make(0, previousX);
        const LethalRegion region = cross->getContactRegion();
        // Half the box plus the margin: 46.209 + 0.15 × 92.418 ≈ 60.07 across and 26.679 + 0.1 ×
        // 53.357 ≈ 32.01 up.
        const Vec2 bl = kSlotCentre + Vec2(-60.0715f, -32.0144f);
        const Vec2 tr = kSlotCentre + Vec2(60.0715f, 32.0144f);
        // The order is part of the check: bottom left, top left, top right, bottom right. The
        // border point below relies on corners 2 and 3 being the right edge.
        const Vec2 expected[] = {bl, Vec2(bl.x, tr.y), tr, Vec2(tr.x, bl.y)};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(region.corners[i].x, expected[i].x, 1e-3f) << previousX << " " << i;
            EXPECT_NEAR(region.corners[i].y, expected[i].y, 1e-3f) << previousX << " " << i;
        }
        EXPECT_TRUE(region.includesCentre);

        struct Case {
            const char* what;
            Vec2 p;
            bool inside;
        };
        // Taken from the region's own corners and not from the rounded numbers above, so that it
        // lies on the edge itself.
        const Vec2 border = (region.corners[2] + region.corners[3]) * 0.5f;
        // The pairs sit on either side of an edge: 59.9 and 60.3 round 60.07, 31.9 and 32.2 round
        // 32.01. The border itself counts as outside.
        const Case cases[] = {
            // A point on the diagonal, the slot's centre among them, is inside.
            {"centre", kSlotCentre, true},
            {"on the diagonal", bl + (tr - bl) * 0.25f, true},
            {"near the right edge", kSlotCentre + Vec2(59.9f, 0.f), true},
            {"past the right edge", kSlotCentre + Vec2(60.3f, 0.f), false},
            {"near the top", kSlotCentre + Vec2(0.f, 31.9f), true},
            {"past the top", kSlotCentre + Vec2(0.f, 32.2f), false},
            {"on the border", border, false},
            {"on a corner", region.corners[1], false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(cross->isContainPoint(c.p), c.inside) << previousX << " " << c.what;

        // A piece larger than the region, all four corners outside, is caught by its centre.
        EXPECT_TRUE(cross->isCollision(diamondAt(kSlotCentre, 70.f, 40.f).get(), kSlotCentre));
        // At 140 even the left corner, 70 nearer, lies outside the edge at 60.07.
        const Vec2 away = kSlotCentre + Vec2(140.f, 0.f);
        EXPECT_FALSE(cross->isCollision(diamondAt(away, 70.f, 40.f).get(), away));
        // A corner inside is enough, the centre outside.
        const Vec2 beside = kSlotCentre + Vec2(90.f, 0.f);
        EXPECT_TRUE(touches(cross, beside));
        cross->removeFromParent();
    }
}

// A reset puts the cross back in its dangerous pose, and dangerous it is: from any phase, with
// or without a disable before it, pose and danger agree at every rest that follows.
TEST_F(ObstacleCrossLineTest, AResetPutsBackTheDangerousPoseAndItsDanger) {
    struct Case {
        double resetAt;  // seconds after the cross starts to turn
        bool disabledFirst;
    };
    // At 1.0 and 5.0 s the cross rests dangerous and at 3.0 s harmless, so the reset has to keep
    // the danger in some cases and bring it back in others.
    const Case cases[] = {{1.0, false}, {3.0, false}, {5.0, false},
                          {1.0, true},  {3.0, true},  {5.0, true}};
    for (const Case& c : cases) {
        ObstacleCrossLine* cross = make();
        cross->setReversePlay(false);
        seconds(c.resetAt);
        if (c.disabledFirst) {
            cross->disableNode();
            EXPECT_FALSE(cross->isCrossActive());
            EXPECT_FALSE(touches(cross, kSlotCentre));
            const float frozen = bar(cross)->getRotation();
            // Longer than the 2.2 s of one quarter, so a cross that still ran would have turned.
            seconds(3.0);
            EXPECT_FLOAT_EQ(bar(cross)->getRotation(), frozen);
        }
        cross->resetNodeAction();
        // Read before any time passes: the reset sets the angles at once instead of turning back
        // to them.
        EXPECT_FLOAT_EQ(bar(cross)->getRotation(), 90.f);
        EXPECT_FLOAT_EQ(cross->getBaseLine()->getRotation(), 0.f);
        EXPECT_TRUE(bar(cross)->isVisible());
        EXPECT_EQ(bar(cross)->getBaseNode()->getColor(),
                  ObstaclePiece::getTypeColor(ObstaclePiece::COLOR_CYAN));
        struct Sample {
            double at;
            bool dangerous;
        };
        const Sample samples[] = {
            {0.0, true}, {1.0, true}, {3.0, false}, {5.0, true}, {7.0, false}};
        double clock = 0.0;
        for (const Sample& s : samples) {
            seconds(s.at - clock);
            clock = s.at;
            // Contact, the bar's state and the cross's own flag are asked separately because they
            // could drift apart, for instance if a reset at 3.0 s put back the pose but kept the
            // harmless state of that phase.
            EXPECT_EQ(touches(cross, kSlotCentre), s.dangerous) << c.resetAt << " " << s.at;
            EXPECT_EQ(bar(cross)->isActive(), s.dangerous) << "the pose, " << s.at;
            EXPECT_EQ(cross->isCrossActive(), s.dangerous) << s.at;
        }
        cross->removeFromParentAndCleanup(true);
    }
}

TEST_F(ObstacleCrossLineTest, StopFreezesMidTurnAndClearingTakesBothBars) {
    ObstacleCrossLine* cross = make();
    cross->setReversePlay(false);
    cross->resetNodeAction();
    // Half way through the first turn, at about 135°, so the stop has to hold an angle that is no
    // resting pose.
    seconds(2.1);
    cross->stopNodeAction();
    const float bar0 = bar(cross)->getRotation();
    const float grey = cross->getBaseLine()->getRotation();
    EXPECT_GT(bar0, 100.f);
    seconds(1.0);
    EXPECT_FLOAT_EQ(bar(cross)->getRotation(), bar0);
    EXPECT_FLOAT_EQ(cross->getBaseLine()->getRotation(), grey);

    cross->clearPieceNodes();
    EXPECT_TRUE(cross->getPieceNodes().empty());
    // The grey bar is not in the piece list, so clearing has to remove it separately and forget
    // its pointer.
    EXPECT_EQ(cross->getBaseLine(), nullptr);
    EXPECT_EQ(cross->getChildrenCount(), 0u);
}
