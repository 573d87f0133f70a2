/*
 * Checks an obstacle whose bars run along the sides of a rhombus, one handing over to the next
 * anticlockwise. Slot codes 30 to 33 choose one runner or two, and the plain or the larger
 * rhombus; bars are then told apart by their start corner and read as active, as drawn and as
 * lethal. The obstacle takes its start from the shared random generator, so tests that need a
 * known start seed it just before making the obstacle. The last test folds the motion of whole
 * runs into digests.
 */
#include "game/obstacles/obstacle_rotate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "engine/core/ref.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

using A = ObstacleRotate::ANCHORTYPE;

class ObstacleRotateTest : public ObstacleKindFixture {
  protected:
    // The cast is unchecked, so only codes that give this kind, 30 to 33, belong here; 34 gives
    // null and is tried through spawnKind() instead.
    ObstacleRotate* make(std::int32_t slotType = 30, std::int32_t sizeType = 0) {
        return onField(static_cast<ObstacleRotate*>(spawnKind(spawnFor(slotType, sizeType))));
    }

    /// A single rhombus whose first run starts at `corner` (seeding the shared generator).
    ObstacleRotate* makeStartingAt(A corner) {
        // Looks for a seed whose first draw is the wanted corner, then seeds again to rewind the
        // generator, so that make() meets that same draw. This holds only while the obstacle's
        // first draw is intInRange(0, 3). The loop has no other way out, so corner must be one of
        // 0 to 3.
        for (std::uint64_t seed = 1;; ++seed) {
            engine::Random::seed(seed);
            if (engine::Random::intInRange(0, 3) != corner) continue;
            engine::Random::seed(seed);
            return make();
        }
    }

    static ObstaclePiece* barOf(const ObstacleRotate* rotate, A corner) {
        for (ObstaclePiece* p : rotate->getPieceNodes())
            if (p->getPlaceIndex() == corner) return p;
        return nullptr;
    }

    /// The start corners of the active bars, in the order left, right, top, bottom.
    static std::set<A> activeOf(const ObstacleRotate* rotate) {
        std::set<A> out;
        for (const ObstaclePiece* p : rotate->getPieceNodes())
            if (p->isActive()) out.insert(static_cast<A>(p->getPlaceIndex()));
        return out;
    }

    /// Bars that can be seen: shown and longer than nothing.
    static int shownOf(const ObstacleRotate* rotate) {
        int n = 0;
        for (const ObstaclePiece* p : rotate->getPieceNodes())
            if (p->isVisible() && p->getScaleX() > 0.f) ++n;
        return n;
    }

    /// A point of a bar's middle line as drawn, at fraction f of its length.
    static Vec2 drawnAt(const ObstaclePiece* p, float f) {
        // The conversion goes through the bar's own scale, skew and rotation, so the point follows
        // the bar as it grows and slides: f = 0 and f = 1 are its two ends.
        const engine::Size size = p->getContentSize();
        return p->convertToWorldSpace(Vec2(size.width * f, size.height * 0.5f));
    }

    /// Whether a small diamond (3 units each way) at c touches the obstacle.
    static bool touchesDot(ObstacleRotate* rotate, Vec2 c) {
        return rotate->isCollision(diamondAt(c, 3.f, 3.f).get(), c);
    }
};

}  // namespace

TEST_F(ObstacleRotateTest, SlotCodesGiveTheKindAndTheRhombus) {
    struct Case {
        std::int32_t slotType, sizeType;
        ObstacleRotate::ROTATETYPE rotateType;
        bool overSize;
        ObstacleRotate::SIZETYPE size;
        float k;  // the rhombus is the slot times k
    };
    const Case cases[] = {
        {30, 0, ObstacleRotate::ROTATE_SINGLE, false, ObstacleRotate::SIZE_S, 1.5f},
        {31, 0, ObstacleRotate::ROTATE_SINGLE, true, ObstacleRotate::SIZE_S, 1.75f},
        {32, 1, ObstacleRotate::ROTATE_TWIN, false, ObstacleRotate::SIZE_M, 2.5f},
        {33, 2, ObstacleRotate::ROTATE_TWIN, true, ObstacleRotate::SIZE_L, 3.75f},
        {30, 4, ObstacleRotate::ROTATE_SINGLE, false, ObstacleRotate::SIZE_ML, 3.f},
        {31, 4, ObstacleRotate::ROTATE_SINGLE, true, ObstacleRotate::SIZE_ML, 3.25f},
        // Extra small keeps the slot, over size or not; unknown sizes read as extra small.
        {30, 3, ObstacleRotate::ROTATE_SINGLE, false, ObstacleRotate::SIZE_XS, 1.f},
        {33, 3, ObstacleRotate::ROTATE_TWIN, true, ObstacleRotate::SIZE_XS, 1.f},
        {30, 9, ObstacleRotate::ROTATE_SINGLE, false, ObstacleRotate::SIZE_XS, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slotType << " size " << c.sizeType);
        ObstacleRotate* rotate = make(c.slotType, c.sizeType);
        ASSERT_NE(rotate, nullptr);
        EXPECT_EQ(rotate->getType(), ObstacleBase::OBSTACLE_ROTATE);
        EXPECT_EQ(rotate->getRotateType(), c.rotateType);
        EXPECT_EQ(rotate->getOverSize(), c.overSize);
        EXPECT_EQ(rotate->getSizeType(), c.size);
        EXPECT_TRUE(rotate->getAutoPlay());
        EXPECT_FALSE(rotate->getReversePlay());
        EXPECT_TRUE(rotate->getEnableCollision());
        const engine::Rect bound = rotate->getBound();
        // The slot is 64 by 36.992, and the bound grows evenly about the slot's middle (32,
        // 18.496): for k = 1.5 it is 96 wide and reaches from x = -16 to 112.
        const float w = 64.f * c.k;
        const float h = 36.992f * c.k;
        EXPECT_NEAR(bound.size.width, w, 1e-3f);
        EXPECT_NEAR(bound.size.height, h, 1e-3f);
        EXPECT_NEAR(bound.getMidX(), 32.f, 1e-3f);
        EXPECT_NEAR(bound.getMidY(), 18.496f, 1e-3f);
        EXPECT_EQ(rotate->getAnchor(ObstacleRotate::ANCHOR_LEFT),
                  Vec2(bound.getMinX(), bound.getMidY()));
        EXPECT_EQ(rotate->getAnchor(ObstacleRotate::ANCHOR_TOP),
                  Vec2(bound.getMidX(), bound.getMaxY()));
        // Four bars resting on their corners, of no length, harmless.
        ASSERT_EQ(rotate->getPieceNodes().size(), 4u);
        // The pieces are stored in the order in which the bars take over from each other, not in
        // the order activeOf() lists them.
        const A starts[] = {ObstacleRotate::ANCHOR_LEFT, ObstacleRotate::ANCHOR_BOTTOM,
                            ObstacleRotate::ANCHOR_RIGHT, ObstacleRotate::ANCHOR_TOP};
        for (std::size_t i = 0; i < 4; ++i) {
            const ObstaclePiece* p = rotate->getPieceNodes()[i];
            EXPECT_EQ(p->getPlaceIndex(), starts[i]);
            // On its corner; the bar that runs first already a little before it.
            const Vec2 off = p->getPosition() - rotate->getAnchor(starts[i]);
            EXPECT_LT(std::sqrt(off.x * off.x + off.y * off.y), 0.03f * w);
            EXPECT_EQ(p->getScaleX(), 0.f);
            EXPECT_FALSE(p->isActive());
            EXPECT_FLOAT_EQ(p->getSkewX(), p->getRotation());
        }
        EXPECT_TRUE(activeOf(rotate).empty());
        // The diamond is larger than the rhombus of any case, at most 240 by 138.72, so only the
        // bars' inactivity keeps the two from colliding.
        EXPECT_FALSE(rotate->isCollision(diamondAt(kSlotCentre, 300.f, 200.f).get(), kSlotCentre));
    }
    EXPECT_EQ(spawnKind(spawnFor(34)), nullptr);
    EXPECT_EQ(ObstacleRotate::getTargetAnchor(ObstacleRotate::ANCHOR_TOP),
              ObstacleRotate::ANCHOR_LEFT);
}

TEST_F(ObstacleRotateTest, ABarCirclesAnticlockwiseHandingOverAfter1_5Seconds) {
    for (const A first : {ObstacleRotate::ANCHOR_LEFT, ObstacleRotate::ANCHOR_RIGHT,
                          ObstacleRotate::ANCHOR_TOP, ObstacleRotate::ANCHOR_BOTTOM}) {
        SCOPED_TRACE(first);
        ObstacleRotate* rotate = makeStartingAt(first);
        const A second = ObstacleRotate::getTargetAnchor(first);
        const A third = ObstacleRotate::getTargetAnchor(second);
        const A fourth = ObstacleRotate::getTargetAnchor(third);
        struct Sample {
            double at;
            std::set<A> active;
        };
        // Each bar lives 2 s and hands over at 1.5 s: round the rhombus in 6 s.
        const Sample samples[] = {
            {0.25, {first}},         {1.75, {first, second}}, {2.25, {second}},
            {3.25, {second, third}}, {4.25, {third}},         {5.75, {fourth}},
            {6.25, {fourth, first}}, {7.0, {first}},
        };
        double clock = 0.0;
        for (const Sample& s : samples) {
            seconds(s.at - clock);
            clock = s.at;
            EXPECT_EQ(activeOf(rotate), s.active) << s.at;
        }
        rotate->removeFromParent();
    }
}

TEST_F(ObstacleRotateTest, TwinBarsRunOnOppositeSides) {
    std::set<std::set<A>> pairs;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        engine::Random::seed(seed);
        // Foretells the pair from the draw that a twin makes first, 0 for left and right, 1 for
        // top and bottom, then rewinds the generator so that the obstacle meets the same draw.
        const bool leftRight = engine::Random::intInRange(0, 1) == 0;
        engine::Random::seed(seed);
        ObstacleRotate* twin = make(32);
        seconds(0.25);
        const std::set<A> expected =
            leftRight ? std::set<A>{ObstacleRotate::ANCHOR_LEFT, ObstacleRotate::ANCHOR_RIGHT}
                      : std::set<A>{ObstacleRotate::ANCHOR_TOP, ObstacleRotate::ANCHOR_BOTTOM};
        EXPECT_EQ(activeOf(twin), expected) << seed;
        pairs.insert(activeOf(twin));
        twin->removeFromParent();
    }
    // Both pairs must turn up among the six seeds, or only one branch of the choice would have
    // been tried.
    EXPECT_EQ(pairs.size(), 2u);
}

TEST_F(ObstacleRotateTest, AtMostTwoBarsShowForOneRunnerFourForTwo) {
    ObstacleRotate* single = make(30);
    ObstacleRotate* twin = make(33, 1);
    int mostSingle = 0;
    int mostTwin = 0;
    // Looks at each frame because neighbouring bars overlap only during the half second of a
    // handover; 13 s at 60 frames a second is a little over two rounds of 6 s.
    for (int frame = 0; frame < 13 * 60; ++frame) {
        platform_->step();
        mostSingle = std::max(mostSingle, shownOf(single));
        mostTwin = std::max(mostTwin, shownOf(twin));
    }
    EXPECT_EQ(mostSingle, 2);
    EXPECT_EQ(mostTwin, 4);
}

TEST_F(ObstacleRotateTest, ARunningBarKillsAlongItsSideAsDrawn) {
    ObstacleRotate* rotate = makeStartingAt(ObstacleRotate::ANCHOR_LEFT);
    const Vec2 origin = rotate->getBoundingBox().origin;
    const Vec2 left = rotate->getAnchor(ObstacleRotate::ANCHOR_LEFT) + origin;
    const Vec2 bottom = rotate->getAnchor(ObstacleRotate::ANCHOR_BOTTOM) + origin;
    const Vec2 side = bottom - left;
    const float sideLength = std::sqrt(side.x * side.x + side.y * side.y);
    const Vec2 along = side * (1.f / sideLength);
    // A quarter turn of the unit vector along the side. Its dot product with a point's offset from
    // the left corner is the point's distance from the line of the side, wherever along it the
    // point lies.
    const Vec2 across(-along.y, along.x);
    for (const double at : {0.3, 1.0, 1.8}) {  // growing, sliding, shrinking
        // The samples are moments of the platform's clock, so they match the bar's age only as
        // long as nothing steps that clock before the obstacle is made.
        seconds(at - platform_->getClock());
        const ObstaclePiece* bar = barOf(rotate, ObstacleRotate::ANCHOR_LEFT);
        ASSERT_TRUE(bar->isActive()) << at;
        // The drawn bar lies on its side of the rhombus.
        for (const float f : {0.f, 1.f}) {
            const Vec2 d = drawnAt(bar, f) - left;
            EXPECT_NEAR(d.x * across.x + d.y * across.y, 0.f, 0.05f) << at;
        }
        // The dot reaches 3 units, so with half a bar's 3.7 it can touch up to 6.7 from the middle
        // line; 8 stays outside on both sides.
        const Vec2 middle = drawnAt(bar, 0.5f);
        EXPECT_TRUE(touchesDot(rotate, middle)) << at;
        // Half a bar's thickness is 3.7: 8 units off the side is clear, as is the side ahead.
        EXPECT_FALSE(touchesDot(rotate, middle + across * 8.f)) << at;
        EXPECT_FALSE(touchesDot(rotate, middle - across * 8.f)) << at;
        EXPECT_FALSE(touchesDot(rotate, drawnAt(bar, 1.f) + along * 8.f)) << at;
    }
}

TEST_F(ObstacleRotateTest, DisableHidesEveryBarAndResetRestsThemAndPlaysAgain) {
    ObstacleRotate* rotate = make(32);
    // 1.8 s falls in the handover from 1.5 to 2 s, so all four bars of the twin are running when
    // it is disabled.
    seconds(1.8);
    rotate->disableNode();
    EXPECT_TRUE(activeOf(rotate).empty());
    for (const ObstaclePiece* p : rotate->getPieceNodes()) EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(rotate->isCollision(diamondAt(kSlotCentre, 300.f, 200.f).get(), kSlotCentre));
    seconds(2.0);
    EXPECT_TRUE(activeOf(rotate).empty());

    rotate->resetNodeAction();
    for (const ObstaclePiece* p : rotate->getPieceNodes()) {
        // Although the reset starts play at once, a bar has no length and does no harm until time
        // moves on.
        EXPECT_EQ(p->getScaleX(), 0.f);
        EXPECT_FALSE(p->isActive());
        // Back on its corner (the two that run first already a little before it).
        const Vec2 off = p->getPosition() - rotate->getAnchor(static_cast<A>(p->getPlaceIndex()));
        EXPECT_LT(std::sqrt(off.x * off.x + off.y * off.y), 3.f);
        EXPECT_EQ(p->getBaseNode()->getColor(),
                  ObstaclePiece::getTypeColor(ObstaclePiece::COLOR_CYAN));
    }
    seconds(0.25);
    EXPECT_EQ(activeOf(rotate).size(), 2u);
    EXPECT_EQ(shownOf(rotate), 2);
}

TEST_F(ObstacleRotateTest, ResetFromInsideABarsOwnRunIsSafe) {
    ObstacleRotate* rotate = makeStartingAt(ObstacleRotate::ANCHOR_TOP);
    ObstaclePiece* bar = barOf(rotate, ObstacleRotate::ANCHOR_TOP);
    // The bar itself runs the call, 1.6 s in, while the next bar is already out: resetNodeAction()
    // is entered from an action of one of the bars it resets, and must cope with that action being
    // still under way. The lambda holds a bare pointer, so the obstacle has to stay alive until
    // then.
    bar->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.6f),
         engine::CallFunc::create([rotate] { rotate->resetNodeAction(); })}));
    seconds(1.65);
    // Only 0.05 s have passed since the reset. Had the old chain lived on, the bar begun at 1.5 s
    // would be active here too.
    EXPECT_EQ(activeOf(rotate).size(), 1u);
    seconds(12.0);  // the chain goes on round and round
    // None active would mean that the chain had broken, and three or more that a second chain runs
    // beside it.
    EXPECT_LE(activeOf(rotate).size(), 2u);
    EXPECT_GE(activeOf(rotate).size(), 1u);
}

namespace {

/// A moment of a run where the test steps in: after `frame` frames, `what` is done.
using Step = MotionStep;

struct RotateMotionCase {
    const char* name;
    std::int32_t slotType, sizeType;
    std::vector<FrameRun> runs;
    std::vector<std::pair<int, Step>> steps;
    const char* digest;  // of every bar's place, length, activity and visibility, each frame
};

}  // namespace

// Every bar's motion frame by frame, as it has always played, at 40 and 60 Hz, with stalls,
// a reset and a disabling in the middle.
TEST_F(ObstacleRotateTest, BarsKeepTheirFrameByFrameMotion) {
    const float kSixtieth = 1.f / 60.f;
    // 1200 frames at 60 Hz are 20 s, more than three rounds. The run with stalls mixes frames of
    // 0.025, 0.25, 1/60 and 0.1 s, to cover uneven steps. In the third case play comes back at
    // frame 760, one second after the disabling at 700.
    const RotateMotionCase cases[] = {
        {"single, 60 Hz", 30, 0, {{1200, kSixtieth}}, {}, "ee7eedeacc905dfe"},
        {"twin, 40 Hz with stalls",
         32,
         1,
         {{150, 1.f / 40.f}, {1, 0.25f}, {200, kSixtieth}, {3, 0.1f}, {400, 1.f / 40.f}},
         {},
         "c837b500ced5d230"},
        {"single, reset and disabled",
         31,
         4,
         {{1200, kSixtieth}},
         {{200, Step::Reset}, {700, Step::Disable}, {760, Step::Play}},
         "ddf7461ff5057457"},
        {"twin, reset", 33, 2, {{900, kSixtieth}}, {{250, Step::Reset}}, "daa5ddab9cb51ad3"},
    };
    for (const RotateMotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before make(), where the start is drawn: another seed could give another
        // motion and so another digest.
        engine::Random::seed(5);
        ObstacleRotate* rotate = make(c.slotType, c.sizeType);
        ASSERT_NE(rotate, nullptr);
        MotionDigest digest;
        int frame = 0;
        // The digest is taken over this text, so its format and the order of the bars count as
        // much as the values. Lengths and places are rounded to four decimals, and the frame
        // number ties each line to its moment, so the same motion a frame later gives another
        // digest.
        auto record = [&] {
            char line[96];
            for (const ObstaclePiece* p : rotate->getPieceNodes()) {
                std::snprintf(line, sizeof line, "%d %d: %.4f %.4f %.4f %d%d", frame,
                              p->getPlaceIndex(), p->getPositionX(), p->getPositionY(),
                              p->getScaleX(), p->isActive(), p->isVisible());
                digest.add(line);
            }
        };
        stepThrough(
            c.runs, frame, [&](int now) { applyStepsAt(c.steps, now, rotate); }, record);
        EXPECT_EQ(digest.hex(), c.digest);
        // Taken off together with its actions, so that it does not play on beside the next case.
        rotate->removeFromParentAndCleanup(true);
    }
}
