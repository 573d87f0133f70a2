// Real time into whole steps of the frame interval: the same play at any refresh rate.
#include "engine/core/frame_stepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::FrameStepper;

/// Game steps of `interval` run in each of the passes, given the real time of each.
std::vector<int> stepsPerPass(FrameStepper& stepper, const std::vector<double>& passes,
                              double interval) {
    std::vector<int> steps;
    for (double seconds : passes) {
        stepper.beginPass(seconds);
        int n = 0;
        while (stepper.nextStep(interval, true)) ++n;
        steps.push_back(n);
    }
    return steps;
}

struct Display {
    double hz;
    double interval;
};

class FrameStepperDisplays : public ::testing::TestWithParam<Display> {};

// Ten seconds of passes, one a refresh, make ten seconds of steps.
TEST_P(FrameStepperDisplays, TenSecondsAreTheSameStepsAtAnyRefresh) {
    const Display d = GetParam();
    FrameStepper stepper;
    const std::vector<double> passes(static_cast<std::size_t>(std::lround(10.0 * d.hz)),
                                     1.0 / d.hz);
    const std::vector<int> steps = stepsPerPass(stepper, passes, d.interval);
    int total = 0;
    int most = 0;
    for (int n : steps) {
        total += n;
        most = std::max(most, n);
    }
    EXPECT_NEAR(total, 10.0 / d.interval, 1.0);
    // No pass runs more steps than its real time holds.
    EXPECT_LE(most, static_cast<int>(std::ceil(1.0 / (d.hz * d.interval))));
}

INSTANTIATE_TEST_SUITE_P(Refresh, FrameStepperDisplays,
                         ::testing::Values(Display{40.0, 1.0 / 60.0}, Display{60.0, 1.0 / 60.0},
                                           Display{59.94, 1.0 / 60.0}, Display{144.0, 1.0 / 60.0},
                                           Display{40.0, 0.025}, Display{60.0, 0.025},
                                           Display{144.0, 0.025}));

TEST(FrameStepperTest, TimerJitterStillGivesOneStepAPass) {
    const double interval = 1.0 / 60.0;
    std::vector<double> passes;
    for (int i = 0; i < 120; ++i) passes.push_back(interval * (i % 2 == 0 ? 0.97 : 1.03));
    FrameStepper stepper;
    for (int n : stepsPerPass(stepper, passes, interval)) EXPECT_EQ(n, 1);
}

TEST(FrameStepperTest, AfterAStallAFewStepsCatchUpAndTheRestIsDropped) {
    const double interval = 1.0 / 60.0;
    FrameStepper stepper;
    const std::vector<int> steps = stepsPerPass(stepper, {1.0, interval, interval}, interval);
    EXPECT_EQ(steps, (std::vector<int>{FrameStepper::kMaxCatchUpSteps, 1, 1}));
    EXPECT_NEAR(stepper.getBacklog(), 0.0, 1e-9);
}

TEST(FrameStepperTest, TheClockAloneIsNotHeldBack) {
    // In the background only the clock steps: a long wait is every interval of it.
    FrameStepper stepper;
    stepper.beginPass(0.1);
    int ticks = 0;
    while (stepper.nextStep(0.01, false)) ++ticks;
    EXPECT_EQ(ticks, 10);
}

TEST(FrameStepperTest, TellsHowLongUntilTheNextStep) {
    FrameStepper stepper;
    EXPECT_DOUBLE_EQ(stepper.secondsUntilDue(0.025), 0.025);
    stepper.beginPass(0.03);
    EXPECT_EQ(stepper.secondsUntilDue(0.025), 0.0);
    ASSERT_TRUE(stepper.nextStep(0.025, true));
    EXPECT_NEAR(stepper.secondsUntilDue(0.025), 0.02, 1e-12);
}

TEST(FrameStepperTest, BadTimesAndIntervalsMakeNoSteps) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    FrameStepper stepper;
    for (double seconds : {-1.0, kNan, kInf, -kInf}) stepper.beginPass(seconds);
    EXPECT_EQ(stepper.getBacklog(), 0.0);
    stepper.beginPass(1.0);
    for (double interval : {0.0, -0.1, kNan, kInf}) {
        EXPECT_FALSE(stepper.nextStep(interval, false)) << interval;
        EXPECT_EQ(stepper.secondsUntilDue(interval), 0.0) << interval;
    }
    EXPECT_EQ(stepper.getBacklog(), 1.0);
}

}  // namespace
