// The autoplay's decisions: the charge and the hold for a jump, the rhythm read from a watch
// of the corridor, and whether a press now goes through.
#include "game/autoplay/autoplay_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/field/jump_path.h"

namespace {

constexpr float kFrame = 1.f / 60.f;  // seconds

/// A watch of `frames` frames in which check `check` fails for `on` frames of every `period`,
/// starting at frame `phase` of it.
std::vector<CorridorSample> squareWave(std::size_t frames, std::size_t period, std::size_t on,
                                       std::size_t phase, std::size_t check) {
    std::vector<CorridorSample> history(frames);
    for (std::size_t i = 0; i < frames; ++i) history[i][check] = (i + period - phase) % period < on;
    return history;
}

}  // namespace

TEST(AutoplayPlanTest, ChargeForTheNextJump) {
    // A rise of 6 rows is a charge of 1, whichever way it goes.
    EXPECT_FLOAT_EQ(getChargeForNextJump({2, 10}, {5, 16}, false, std::nullopt).value(), 1.f);
    EXPECT_FLOAT_EQ(getChargeForNextJump({5, 16}, {2, 10}, false, std::nullopt).value(), 1.f);
    // Through a hidden turn, the corner jump's charge.
    EXPECT_EQ(getChargeForNextJump({2, 10}, {4, 14}, true, SlotCoord{2, 18}),
              getChargeForCornerJump({2, 10}, {4, 14}, {2, 18}));
    // A hidden turn with nothing after it, or a jump beyond a full charge, has none.
    EXPECT_FALSE(getChargeForNextJump({2, 10}, {4, 14}, true, std::nullopt));
    EXPECT_FALSE(getChargeForNextJump({0, 0}, {10, 20}, false, std::nullopt));
}

TEST(AutoplayPlanTest, HoldFramesFollowTheRisingCharge) {
    struct Case {
        float charge;
        float frame;
        std::uint32_t frames;
    };
    for (const Case& c : {Case{1.5f, kFrame, 60}, Case{3.f, kFrame, 120},
                          Case{1.f / 6.f, kFrame, 7},  // 6.7 frames, to the nearest
                          Case{1.5f, 0.025f, 40},      // battery saving
                          Case{0.f, kFrame, 1},    // a press and its release never share a frame
                          Case{5.f, kFrame, 120},  // beyond the peak: the peak
                          Case{1.f, 0.f, 0}}) {
        EXPECT_EQ(getHoldFrames(c.charge, c.frame), c.frames) << c.charge << " at " << c.frame;
    }
}

TEST(AutoplayPlanTest, ASlidingDiscGoesOutAndBackAlongItsTrack) {
    // A track of 100 to the right, 5 s each way; the disc is 20 out.
    const engine::Vec2 track(100.f, 0.f);
    const engine::Vec2 at(20.f, 0.f);
    struct Case {
        bool outward;
        float ahead;
        float x;
    };
    for (const Case& c : {Case{true, 0.f, 20.f}, Case{true, 2.f, 60.f}, Case{true, 4.f, 100.f},
                          Case{true, 6.f, 60.f}, Case{true, 9.f, 0.f}, Case{true, 10.f, 20.f},
                          Case{false, 1.f, 0.f}, Case{false, 2.f, 20.f}, Case{false, 11.f, 0.f},
                          Case{true, -1.f, 20.f}}) {  // no way back in time
        const engine::Vec2 later = getSlidingDiscOffset(at, track, c.outward, c.ahead, 5.f);
        EXPECT_NEAR(later.x, c.x, 1e-3f) << c.outward << " " << c.ahead;
        EXPECT_NEAR(later.y, 0.f, 1e-3f);
    }
    // Without a track, or a time for its way, the disc stays home.
    EXPECT_EQ(getSlidingDiscOffset(at, engine::Vec2(), true, 1.f, 5.f), engine::Vec2());
    EXPECT_EQ(getSlidingDiscOffset(at, track, true, 1.f, 0.f), engine::Vec2());
}

TEST(AutoplayPlanTest, EachFailureTriesAnotherTiming) {
    std::set<std::uint32_t> watches;
    for (std::uint32_t failures = 0; failures < 12; ++failures) {
        const Temper temper = getTemper(failures, kFrame, 1.f);
        EXPECT_GE(temper.marginFrames, 2u);
        watches.insert(temper.watchFrames);
    }
    EXPECT_EQ(watches.size(), 12u) << "no two tries press after the same watch";
    EXPECT_EQ(getTemper(0, kFrame, 1.f).watchFrames, 60u);
    EXPECT_EQ(getTemper(0, kFrame, 5.f).watchFrames, 300u);
    EXPECT_EQ(getTemper(0, 0.f, 1.f).watchFrames, 0u);
}

TEST(AutoplayPlanTest, RhythmOfTheWatch) {
    // A bar that blocks 20 frames of every 90 repeats with 90 once seen over the overlap.
    const std::vector<CorridorSample> bar = squareWave(200, 90, 20, 5, 3);
    EXPECT_EQ(findRepeatPeriod(bar, 3, 45), 90u);
    EXPECT_TRUE(keepsRhythm(bar, 3, 90));
    EXPECT_FALSE(keepsRhythm(bar, 3, 0));
    // A check the bar never reaches is clear in every frame: it repeats at once.
    EXPECT_EQ(findRepeatPeriod(bar, 4, 45), 1u);
    // Each check has its own rhythm: a second bar on another check.
    std::vector<CorridorSample> two = bar;
    for (std::size_t i = 0; i < two.size(); ++i) two[i][7] = i % 50 < 10;
    EXPECT_EQ(findRepeatPeriod(two, 3, 45), 90u);
    EXPECT_EQ(findRepeatPeriod(two, 7, 45), 50u);
    // Too short a watch, or one step that never comes back, has no rhythm.
    EXPECT_FALSE(findRepeatPeriod(squareWave(40, 90, 20, 5, 3), 3, 45));
    std::vector<CorridorSample> step(120);
    for (std::size_t i = 60; i < 120; ++i) step[i][0] = true;
    EXPECT_FALSE(findRepeatPeriod(step, 0, 45));
    // A bar that shows once, for a frame, breaks the rhythm of a clear corridor.
    std::vector<CorridorSample> flash(120);
    flash[100][0] = true;
    EXPECT_FALSE(findRepeatPeriod(flash, 0, 45));
    EXPECT_FALSE(
        keepsRhythm(std::vector<CorridorSample>(flash.begin(), flash.begin() + 101), 0, 1));
    // A motion whose period is not a whole number of frames slips a frame at an edge now and
    // then; a change in the middle of a stretch is no slip.
    std::vector<CorridorSample> slipping = bar;
    slipping[185][3] = false;  // the bar comes a frame late
    EXPECT_EQ(findRepeatPeriod(slipping, 3, 45), 90u);
    std::vector<CorridorSample> broken = bar;
    broken[190][3] = false;
    EXPECT_FALSE(findRepeatPeriod(broken, 3, 45));
    EXPECT_FALSE(findRepeatPeriod(bar, kMaxCorridorChecks, 45)) << "no such check";
}

TEST(AutoplayPlanTest, FramesAheadFoldBackByPeriods) {
    // Period 10, failing on frames 0 to 2 of each period; the watch ends on frame 29 (9 of 10).
    const std::vector<CorridorSample> history = squareWave(30, 10, 3, 0, 1);
    struct Case {
        std::size_t ahead;
        bool failing;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, false},
                          Case{11, true}, Case{14, false}, Case{21, true}}) {
        EXPECT_EQ(isCheckFailingAhead(history, 10, 1, c.ahead), c.failing) << c.ahead;
    }
    EXPECT_FALSE(isCheckFailingAhead(history, 10, 0, 1)) << "another check";
    EXPECT_FALSE(isCheckFailingAhead(history, 0, 1, 1)) << "no period";
    EXPECT_FALSE(isCheckFailingAhead(history, 31, 1, 1)) << "a period beyond the watch";
    EXPECT_FALSE(isCheckFailingAhead({}, 10, 1, 1)) << "no watch";
}

TEST(AutoplayPlanTest, PressWaitsForTheCorridorToClear) {
    // A jump held 10 frames and flying 20; flight check 5 (reached 15 frames after the press)
    // is blocked for 10 frames of every 60, every other check is clear.
    const JumpChecks jump{10, 20};
    std::vector<std::size_t> periods(kMaxCorridorChecks, 1);
    periods[5] = 60;
    auto watchWithBlockAt = [](std::size_t framesAheadOfLast) {
        // Blocked from `framesAheadOfLast` to 9 frames later, one period ahead of the watch.
        const std::size_t frames = 120;
        const std::size_t phase = (frames - 1 + framesAheadOfLast) % 60;
        return squareWave(frames, 60, 10, phase, 5);
    };
    EXPECT_FALSE(isPressSafe(watchWithBlockAt(10), periods, jump, 0)) << "the bar is there at 15";
    EXPECT_TRUE(isPressSafe(watchWithBlockAt(16), periods, jump, 0)) << "it comes just after";
    EXPECT_FALSE(isPressSafe(watchWithBlockAt(16), periods, jump, 2)) << "too close for the margin";
    EXPECT_TRUE(isPressSafe(watchWithBlockAt(30), periods, jump, 2));

    // The standing check covers the whole hold, the landing the end of the flight.
    std::vector<std::size_t> standingPeriods(kMaxCorridorChecks, 1);
    standingPeriods[0] = 60;
    const std::vector<CorridorSample> standing = squareWave(120, 60, 1, (119 + 7) % 60, 0);
    EXPECT_FALSE(isPressSafe(standing, standingPeriods, jump, 0));
    std::vector<std::size_t> landingPeriods(kMaxCorridorChecks, 1);
    landingPeriods[21] = 60;
    const std::vector<CorridorSample> landing = squareWave(120, 60, 1, (119 + 30) % 60, 21);
    EXPECT_FALSE(isPressSafe(landing, landingPeriods, jump, 0));
    EXPECT_TRUE(isPressSafe(landing, landingPeriods, JumpChecks{10, 19}, 0))
        << "a shorter flight does not read check 21";

    // A check whose rhythm is not known yet, or checks that do not fit a sample, are never
    // safe.
    std::vector<std::size_t> unknown = periods;
    unknown[12] = 0;
    EXPECT_FALSE(isPressSafe(watchWithBlockAt(30), unknown, jump, 2));
    EXPECT_FALSE(isPressSafe(watchWithBlockAt(30), {}, jump, 2));
    EXPECT_FALSE(isPressSafe(std::vector<CorridorSample>(120), periods,
                             JumpChecks{10, kMaxCorridorChecks}, 0));
}

TEST(AutoplayPlanTest, APressLaterAndAPieceStandingThereMeanwhile) {
    // The same jump pressed some frames from now, with the piece standing on its point from an
    // earlier frame on (it lands there first): the flight is read that much later, and the
    // standing check over the whole wait as well.
    const JumpChecks jump{10, 20};
    std::vector<std::size_t> periods(kMaxCorridorChecks, 1);
    periods[5] = 60;
    // Flight check 5 blocked for 10 frames from 15 frames past the last sample on.
    const std::vector<CorridorSample> bar = squareWave(120, 60, 10, (119 + 15) % 60, 5);
    EXPECT_FALSE(isPressSafe(bar, periods, jump, 0, 0)) << "check 5 is read at 15";
    EXPECT_TRUE(isPressSafe(bar, periods, jump, 0, 10)) << "pressed 10 later, at 25";
    EXPECT_FALSE(isPressSafe(bar, periods, jump, 0, 60)) << "a period later it is back";

    std::vector<std::size_t> standingPeriods(kMaxCorridorChecks, 1);
    standingPeriods[0] = 60;
    // Something under the point 5 frames from now, for one frame.
    const std::vector<CorridorSample> spike = squareWave(120, 60, 1, (119 + 5) % 60, 0);
    EXPECT_TRUE(isPressSafe(spike, standingPeriods, jump, 0, 20, 20)) << "gone by the landing";
    EXPECT_FALSE(isPressSafe(spike, standingPeriods, jump, 0, 20, 2)) << "standing there at 5";
    const std::vector<CorridorSample> duringHold = squareWave(120, 60, 1, (119 + 25) % 60, 0);
    EXPECT_FALSE(isPressSafe(duringHold, standingPeriods, jump, 0, 20, 30))
        << "a piece stands there from its press on at the latest";
}

TEST(AutoplayPlanTest, AWayOpenForAFrameOrTwoIsReadAsShut) {
    struct Case {
        const char* frames;  // '#' blocked, '.' clear, oldest first
        const char* read;    // once each frame has been added
    };
    const Case cases[] = {
        {"#.#", "###"},
        {"#..#", "####"},
        {"#...#", "#...#"},
        {".#.", ".#."},
        {"##.##..##", "#########"},
        {"#.", "#."},
        {"..#", "..#"},
        {"#.#..#...#", "######...#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        std::vector<CorridorSample> history;
        for (const char* f = c.frames; *f; ++f) {
            history.emplace_back();
            history.back()[3] = *f == '#';
            closeFlickers(history);
        }
        std::string read;
        for (const CorridorSample& sample : history) read += sample[3] ? '#' : '.';
        EXPECT_EQ(read, c.read);
        for (const CorridorSample& sample : history) EXPECT_FALSE(sample[2]) << "other checks";
    }
}
