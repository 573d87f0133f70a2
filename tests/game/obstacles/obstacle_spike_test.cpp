/*
 * Puts a spike obstacle on the field and checks how it is built, when it is armed, what it touches
 * and how stopping, disabling and resetting change its cycle. The tests get the spike from one
 * helper, move the world's clock on by hand, then read the armed state, the hole's scale and the
 * height of the spike piece. Because moments are reached by adding durations, each check depends
 * on the waits before it. The last test reduces whole runs to digests, so a change in motion
 * between the sampled moments shows too.
 */
#include "game/obstacles/obstacle_spike.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

class ObstacleSpikeTest : public ObstacleKindFixture {
  protected:
    // The cast is unchecked, so it relies on slot code 70 yielding a spike; the first test
    // confirms the type.
    ObstacleSpike* make() { return onField(static_cast<ObstacleSpike*>(spawnKind(spawnFor(70)))); }
    // Needs at least one piece node, since back() on an empty list is undefined.
    static ObstaclePiece* spikeOf(const ObstacleSpike* spike) {
        return spike->getPieceNodes().back();
    }
    // The scale at which the hole's picture is as wide as the spike's bound, which is how far it
    // opens.
    static float openHoleScale(const ObstacleSpike* spike) {
        return spike->getBound().size.width / spike->getHole()->getContentSize().width;
    }
};

TEST_F(ObstacleSpikeTest, MadeFromItsSlotCodeWithTheSpikeInsideItsMask) {
    ObstacleSpike* spike = make();
    ASSERT_NE(spike, nullptr);
    EXPECT_EQ(spike->getType(), ObstacleBase::OBSTACLE_SPIKE);
    EXPECT_FALSE(spike->getOverSize());
    EXPECT_TRUE(spike->getAutoPlay());
    EXPECT_FALSE(spike->getReversePlay());
    EXPECT_TRUE(spike->getEnableCollision());
    EXPECT_EQ(pictureOf(spike->getHole()), ObstacleSpike::kHolePicture);
    EXPECT_EQ(spike->getHole()->getScale(), 0.f);
    ASSERT_NE(spike->getClipper(), nullptr);
    EXPECT_EQ(pictureOf(spike->getClipper()->getStencil()), ObstacleSpike::kMaskPicture);
    EXPECT_EQ(spike->getClipper()->getAlphaThreshold(), 0.f);
    ASSERT_EQ(spike->getPieceNodes().size(), 1u);
    EXPECT_EQ(spikeOf(spike)->getParent(), spike->getClipper());
    EXPECT_EQ(spikeOf(spike)->getPieceType(), ObstaclePiece::PIECE_SPIKE);
    EXPECT_EQ(spikeOf(spike)->getPositionY(), kSlotSize.height * -3.f);
}

TEST_F(ObstacleSpikeTest, BuiltAgainAfterItsSpikeWentItKeepsOneHoleAndOneMask) {
    ObstacleSpike* spike = make();
    ASSERT_NE(spike, nullptr);
    for (int round = 0; round < 3; ++round) {
        // The old piece has to go first, so that the single piece counted below can only come from
        // the new build.
        spike->removePieceNode(spikeOf(spike));
        ASSERT_TRUE(spike->getPieceNodes().empty());
        spike->createPieceNodes();
        ASSERT_EQ(spike->getPieceNodes().size(), 1u);
        // The piece hangs under the mask's clipper, not under the obstacle, so it is not among
        // these two.
        EXPECT_EQ(spike->getChildrenCount(), 2u) << "the hole and the mask, once each";
        EXPECT_EQ(spike->getHole()->getParent(), spike);
        EXPECT_EQ(spikeOf(spike)->getParent(), spike->getClipper());
    }
}

struct WindowCase {
    double at;  // seconds since it was made
    bool armed;
    bool holeOpen;
};

// The hole opens before the spike arms and closes after it disarms. The last rows repeat earlier
// ones 4.4 s later: 6.9 matches 2.5, 7.1 matches 2.7, 9.0 matches 4.6 and 9.2 matches 4.8.
TEST_F(ObstacleSpikeTest, ArmedFromTheRiseToTheEndOfTheSinkingEveryFourPointFourSeconds) {
    ObstacleSpike* spike = make();
    const WindowCase cases[] = {
        {0.0, false, false}, {0.2, false, false}, {2.5, false, true}, {2.7, true, true},
        {3.0, true, true},   {4.6, true, true},   {4.8, false, true}, {5.1, false, false},
        {6.6, false, false}, {6.9, false, true},  {7.1, true, true},  {9.0, true, true},
        {9.2, false, true},
    };
    double now = 0.0;
    for (const WindowCase& c : cases) {
        // seconds() takes a duration, so the step from 2.5 to 2.7 moves the clock on by 0.2.
        seconds(c.at - now);
        now = c.at;
        SCOPED_TRACE(c.at);
        EXPECT_EQ(spike->isArmed(), c.armed);
        EXPECT_EQ(touches(spike, kSlotCentre), c.armed);
        if (c.holeOpen)
            EXPECT_GT(spike->getHole()->getScale(), 0.f);
        else
            EXPECT_EQ(spike->getHole()->getScale(), 0.f);
        if (c.at == 3.0) {  // up, fully out of its open hole
            EXPECT_NEAR(spikeOf(spike)->getPositionY(), kSlotSize.height * 0.5f, 1e-3f);
            EXPECT_NEAR(spike->getHole()->getScale(), openHoleScale(spike), 1e-4f);
        }
    }
}

struct CornerCase {
    const char* what;
    Vec2 centre;
    bool touched;
};

// A centre at x 120 puts the right corner on 152, exactly the rhombus's left corner, and that does
// not count; at 121 the corner is at 153, inside.
TEST_F(ObstacleSpikeTest, WhileArmedACornerStrictlyInsideTheRhombusIsTouched) {
    ObstacleSpike* spike = make();
    seconds(3.0);
    ASSERT_TRUE(spike->isArmed());
    // The rhombus runs from (152, 300) to (248, 300) and from (200, 272.256) to (200, 327.744).
    const CornerCase cases[] = {
        {"standing on it", kSlotCentre, true},
        {"bottom corner inside its top", {200.f, 345.f}, true},
        {"bottom corner above its top", {200.f, 347.f}, false},
        {"right corner on its left corner", {120.f, 300.f}, false},
        {"right corner just inside", {121.f, 300.f}, true},
    };
    for (const CornerCase& c : cases) EXPECT_EQ(touches(spike, c.centre), c.touched) << c.what;

    // A polygon round the whole rhombus overlaps it, but no corner is inside.
    engine::RefPtr<PointArray> around(PointArray::create(4));
    // These corners lie 200 units from the centre (200, 300), far beyond the rhombus's half width
    // of 48 and half height of 27.744.
    for (Vec2 p : {Vec2(0.f, 300.f), Vec2(200.f, 500.f), Vec2(400.f, 300.f), Vec2(200.f, 100.f)})
        around->addPoint(p);
    EXPECT_FALSE(spike->isCollision(around.get(), kSlotCentre));
}

// The spike stays armed while it sinks, so it is still armed 0.2 s after the stop and no longer at
// 0.4 s. The last check falls at 13.4 s, which is 4.6 s into a cycle had it run on, a moment when
// it would be armed.
TEST_F(ObstacleSpikeTest, StoppedWhileUpSinksDisarmsAndStaysDown) {
    ObstacleSpike* spike = make();
    seconds(3.0);
    spike->stopNodeAction();
    seconds(0.2);
    EXPECT_TRUE(spike->isArmed());
    seconds(0.2);
    EXPECT_FALSE(spike->isArmed());
    seconds(10.0);
    EXPECT_FALSE(spike->isArmed());
    EXPECT_EQ(spike->getHole()->getScale(), 0.f);
}

TEST_F(ObstacleSpikeTest, DisabledIsHarmlessAtOnce) {
    ObstacleSpike* spike = make();
    seconds(3.0);
    // Unlike a stop, this disarms with no time passing. The check 10 s later would fall 4.2 s into
    // a running cycle, inside the armed window.
    spike->disableNode();
    EXPECT_FALSE(spike->isArmed());
    EXPECT_FALSE(touches(spike, kSlotCentre));
    seconds(10.0);
    EXPECT_FALSE(spike->isArmed());
}

TEST_F(ObstacleSpikeTest, ResetWhileUpHidesAtOnceAndStartsTheCycleAgain) {
    ObstacleSpike* spike = make();
    seconds(3.0);
    // The height and the hole jump back at once, but the armed state lasts until the sinking is
    // over. The next rise then arms between 2.5 and 2.7 s, the same marks as after creation.
    spike->resetNodeAction();
    EXPECT_EQ(spikeOf(spike)->getPositionY(), kSlotSize.height * -3.f);
    EXPECT_EQ(spike->getHole()->getScale(), 0.f);
    EXPECT_TRUE(spike->isArmed());  // until its first sinking ends
    seconds(0.2);
    EXPECT_TRUE(spike->isArmed());
    seconds(0.2);
    EXPECT_FALSE(spike->isArmed());
    seconds(2.1);  // 2.5 s after the reset
    EXPECT_FALSE(spike->isArmed());
    seconds(0.2);
    EXPECT_TRUE(spike->isArmed());
}

/// A moment of a run where the test steps in.
using Step = MotionStep;

struct SpikeMotionCase {
    const char* name;
    // Frame counts with their frame length in seconds, played in order: 1200 frames of a sixtieth
    // make 20 s, over four cycles.
    std::vector<FrameRun> runs;
    std::vector<std::pair<int, Step>> steps;  // after so many frames, this is done
    const char* digest;  // of the spike's height, activity, arming and the hole, each frame
};

// The spike and its hole frame by frame, as they have always moved, at 40 and 60 Hz, with
// stalls, stopped, played again, reset and disabled in the middle.
TEST_F(ObstacleSpikeTest, KeepsItsFrameByFrameMotion) {
    const float kSixtieth = 1.f / 60.f;
    const SpikeMotionCase cases[] = {
        {"60 Hz", {{1200, kSixtieth}}, {}, "705affe8e6debd62"},
        {"40 Hz with stalls",
         {{150, 1.f / 40.f}, {1, 0.25f}, {200, kSixtieth}, {3, 0.1f}, {400, 1.f / 40.f}},
         {},
         "35ed2970f10ff2e8"},
        {"stopped up, played again, reset, disabled",
         {{1200, kSixtieth}},
         {{170, Step::Stop}, {400, Step::Play}, {700, Step::Reset}, {1000, Step::Disable}},
         "0f4ad994190b04a7"},
    };
    for (const SpikeMotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObstacleSpike* spike = make();
        ASSERT_NE(spike, nullptr);
        MotionDigest digest;
        int frame = 0;
        auto record = [&] {
            const ObstaclePiece* p = spikeOf(spike);
            char line[96];
            // Four decimals go into the digest, so changing this format changes the recorded
            // values even if the motion stays the same.
            std::snprintf(line, sizeof line, "%d: %.4f %.4f %d%d %.4f", frame, p->getPositionX(),
                          p->getPositionY(), p->isActive(), spike->isArmed(),
                          spike->getHole()->getScale());
            digest.add(line);
        };
        stepThrough(
            c.runs, frame, [&](int now) { applyStepsAt(c.steps, now, spike); }, record);
        EXPECT_EQ(digest.hex(), c.digest);
        // Each case makes its own spike, so this one leaves the scene before the next is added.
        spike->removeFromParentAndCleanup(true);
    }
}

}  // namespace
