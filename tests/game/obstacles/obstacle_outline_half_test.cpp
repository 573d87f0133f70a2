#include "game/obstacles/obstacle_outline_half.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/math.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

// Midpoints of the sides of the small rhombus around the slot at (200, 300): a piece of the
// player standing on one crosses that side only.
constexpr Vec2 kSideMid[4] = {
    {176.f, 286.128f}, {224.f, 286.128f}, {224.f, 313.872f}, {176.f, 313.872f}};

class ObstacleOutlineHalfTest : public ObstacleKindFixture {
  protected:
    /// Made as the factory does, but with the flags given (auto play off unless asked).
    ObstacleOutlineHalf* make(ObstacleOutlineHalf::HALFTYPE half, bool autoPlay, bool reverse) {
        ObstacleOutlineHalf* o = ObstacleOutlineHalf::create();
        o->updatePrefs(false, autoPlay, reverse, true);
        placeOnSlot(o, spawnFor(42));
        o->initialize(ObstacleBase::OBSTACLE_OUTLINE_HALF, half, ObstacleOutlineHalf::SIZE_S);
        return onField(o);
    }

    /// Which sides a piece of the player on each side's midpoint touches: "0.2." when it
    /// touches on sides 0 and 2.
    static std::string touchedSides(ObstacleBase* o) {
        std::string sides;
        for (int i = 0; i < 4; ++i) sides += touches(o, kSideMid[i]) ? char('0' + i) : '.';
        return sides;
    }
};

struct HalfSlotCase {
    std::int32_t slotType;
    ObstacleOutlineHalf::HALFTYPE half;
    bool overSize;
};

TEST_F(ObstacleOutlineHalfTest, SlotCodesGiveTheHalfTypeAndOverSize) {
    const HalfSlotCase cases[] = {
        {42, ObstacleOutlineHalf::HALF_DEFAULT, false},
        {43, ObstacleOutlineHalf::HALF_DEFAULT, true},
        {44, ObstacleOutlineHalf::HALF_ROTATE, false},
        {45, ObstacleOutlineHalf::HALF_ROTATE, true},
    };
    for (const HalfSlotCase& c : cases) {
        SCOPED_TRACE(c.slotType);
        auto* half = static_cast<ObstacleOutlineHalf*>(
            spawnKind(spawnFor(c.slotType, ObstacleOutlineHalf::SIZE_ML)));
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->getType(), ObstacleBase::OBSTACLE_OUTLINE_HALF);
        EXPECT_EQ(half->getHalfType(), c.half);
        EXPECT_EQ(half->getOverSize(), c.overSize);
        EXPECT_EQ(half->getSizeType(), ObstacleOutlineHalf::SIZE_ML);
        EXPECT_TRUE(half->getAutoPlay());
        EXPECT_FALSE(half->getReversePlay());
        EXPECT_TRUE(half->getEnableCollision());
        EXPECT_NEAR(half->getBound().size.width, kSlotSize.width * (c.overSize ? 3.25f : 3.f),
                    1e-3f);
    }
}

struct SwapCase {
    double at;
    const char* shown;
};

TEST_F(ObstacleOutlineHalfTest, OppositePairsSwapEveryTwoSeconds) {
    ObstacleBase* half = make(ObstacleOutlineHalf::HALF_DEFAULT, true, false);
    const SwapCase cases[] = {
        {0.0, "0.2."}, {1.9, "0.2."}, {2.1, ".1.3"}, {3.9, ".1.3"}, {4.1, "0.2."}, {6.1, ".1.3"},
    };
    double now = 0.0;
    for (const SwapCase& c : cases) {
        seconds(c.at - now);
        now = c.at;
        SCOPED_TRACE(c.at);
        EXPECT_EQ(shownPieces(half), c.shown);
        EXPECT_EQ(touchedSides(half), c.shown);
        EXPECT_FALSE(touches(half, kSlotCentre));
    }
}

TEST_F(ObstacleOutlineHalfTest, ReversePlayStartsWithTheOtherPair) {
    ObstacleBase* half = make(ObstacleOutlineHalf::HALF_DEFAULT, true, true);
    EXPECT_EQ(shownPieces(half), ".1.3");
    seconds(2.1);
    EXPECT_EQ(shownPieces(half), "0.2.");
}

TEST_F(ObstacleOutlineHalfTest, DisabledHidesAllAndResetGoesBackToTheStartPattern) {
    ObstacleBase* half = make(ObstacleOutlineHalf::HALF_DEFAULT, true, false);
    seconds(2.5);
    half->disableNode();
    EXPECT_EQ(shownPieces(half), "....");
    EXPECT_EQ(touchedSides(half), "....");
    seconds(2.0);
    EXPECT_EQ(shownPieces(half), "....");
    half->resetNodeAction();
    EXPECT_EQ(shownPieces(half), "0.2.");
    seconds(2.1);
    EXPECT_EQ(shownPieces(half), ".1.3");
}

/// The indices of the active sides.
std::vector<int> activeSides(const ObstacleBase* half) {
    std::vector<int> sides;
    for (const ObstaclePiece* piece : half->getPieceNodes())
        if (piece->isActive()) sides.push_back(piece->getIndex());
    return sides;
}

TEST_F(ObstacleOutlineHalfTest, RotatingShowsOneRandomSideAtATimeFromTheSharedGenerator) {
    constexpr std::uint64_t kSeed = 20240611;
    constexpr int kWindows = 12;

    // What the shared generator gives, drawn in the same order: the first side, then each
    // next one drawn again until it differs from the one before.
    engine::Random::seed(kSeed);
    std::vector<int> expected{engine::Random::intInRange(0, 3)};
    while (expected.size() < static_cast<std::size_t>(kWindows)) {
        int next = expected.back();
        while (next == expected.back()) next = engine::Random::intInRange(0, 3);
        expected.push_back(next);
    }

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        engine::Random::seed(kSeed);
        ObstacleOutlineHalf* half = make(ObstacleOutlineHalf::HALF_ROTATE, false, false);
        EXPECT_EQ(shownPieces(half), "....");  // none before it plays
        half->playNodeAction();
        std::vector<int> seen;
        seconds(1.0);
        for (int w = 0; w < kWindows; ++w) {
            const std::vector<int> now = activeSides(half);
            ASSERT_EQ(now.size(), 1u) << "window " << w;
            seen.push_back(now[0]);
            // Only the shown side kills.
            std::string sides = "....";
            sides[static_cast<std::size_t>(now[0])] = static_cast<char>('0' + now[0]);
            EXPECT_EQ(touchedSides(half), sides) << "window " << w;
            seconds(2.0);
        }
        EXPECT_EQ(seen, expected);
        half->removeFromParentAndCleanup(true);
    }
}

TEST_F(ObstacleOutlineHalfTest, RotatingShowsTheFirstSideAtOnceAndEndsOnReset) {
    ObstacleOutlineHalf* half = make(ObstacleOutlineHalf::HALF_ROTATE, true, false);
    EXPECT_EQ(activeSides(half).size(), 1u);  // shown on creation
    seconds(1.0);
    half->disableNode();
    EXPECT_EQ(shownPieces(half), "....");
    seconds(3.0);
    EXPECT_EQ(shownPieces(half), "....");  // the chain stopped with it
    half->resetNodeAction();
    EXPECT_EQ(activeSides(half).size(), 1u);
    // A side taken away while the chain runs ends the chain there, harmlessly.
    for (int i = 0; i < 3; ++i) half->removePieceNode(half->getPieceNodes().back());
    seconds(10.0);
    EXPECT_LE(half->getPieceNodes().size(), 1u);
}

struct RotationTimingCase {
    const char* name;
    std::vector<FrameRun> runs;
    int keepSides;        // sides left on after the first 300 frames
    bool playAgain;       // played again once they are taken away
    const char* changes;  // "frame:shown" each time what is shown changes ("=": ended)
};

// The rotation frame by frame, as it has always played: a side shows from the frame it comes
// until the frame its 2 s are used up (what is left of that frame is lost), the next one shows
// on that same frame; a next side taken away ends the rotation, and the last side left comes
// again after itself.
TEST_F(ObstacleOutlineHalfTest, RotationKeepsItsFrameByFrameTiming) {
    const float kSixtieth = 1.f / 60.f;
    const RotationTimingCase cases[] = {
        {"steady 60 Hz",
         {{1200, kSixtieth}},
         4,
         false,
         "0:0... 120:.1.. 240:...3 360:.1.. 480:..2. 600:...3 720:.1.. 840:...3 960:..2. 1080:.1.. "
         "1200:...3"},
        {"40 Hz with stalls",
         {{150, 1.f / 40.f}, {1, 0.25f}, {200, kSixtieth}, {3, 0.1f}, {400, 1.f / 40.f}},
         4,
         false,
         "0:0... 80:.1.. 151:...3 271:.1.. 369:..2. 449:...3 529:.1.. 609:...3 689:..2."},
        {"the next side taken away",
         {{900, kSixtieth}},
         2,
         false,
         "0:0... 120:.1.. 240:...3 300:.3 360:..="},
        {"two sides left, played again",
         {{900, kSixtieth}},
         2,
         true,
         "0:0... 120:.1.. 240:...3 300:.3 420:2. 540:.3 660:2. 780:.3 900:2."},
        {"one side left, played again",
         {{900, kSixtieth}},
         1,
         true,
         "0:0... 120:.1.. 240:...3 300:3"},
    };
    for (const RotationTimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random::seed(77);
        ObstacleOutlineHalf* half = make(ObstacleOutlineHalf::HALF_ROTATE, true, false);
        std::string changes;
        std::string last;
        int frame = 0;
        // What is shown, and "=" once no side has an action left (the rotation has ended).
        auto record = [&] {
            std::size_t running = 0;
            for (const ObstaclePiece* piece : half->getPieceNodes())
                running += piece->getNumberOfRunningActions();
            const std::string now = shownPieces(half) + (running ? "" : "=");
            if (now != last)
                changes += (changes.empty() ? "" : " ") + std::to_string(frame) + ":" + now;
            last = now;
        };
        stepThrough(
            c.runs, frame,
            [&](int at) {
                if (at != 300) return;
                while (half->getPieceNodes().size() > static_cast<std::size_t>(c.keepSides))
                    half->removePieceNode(half->getPieceNodes().front());
                if (c.playAgain) half->playNodeAction();
            },
            record);
        EXPECT_EQ(changes, c.changes);
        half->removeFromParentAndCleanup(true);
    }
}

}  // namespace
