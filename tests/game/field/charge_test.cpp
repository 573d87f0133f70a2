// The charge a held touch builds: its triangle wave, its turns at 3 and 0, and the gauge.
#include "game/field/charge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

/// The charge after holding for `seconds` in steps of `dt`.
Charge heldFor(double seconds, float dt) {
    Charge charge;
    const long steps = std::lround(seconds / dt);
    for (long i = 0; i < steps; ++i) charge.advance(dt);
    return charge;
}

}  // namespace

TEST(ChargeTest, HeldTouchRisesAndFallsInTwoSecondLegs) {
    struct Case {
        double seconds;
        float value;
        float percent;
        int turnsPassed;  // each turn may hold the charge back by up to one step
    };
    const Case table[] = {
        {0.5, 0.75f, 25.f, 0}, {1.0, 1.5f, 50.f, 0}, {2.0, 3.f, 100.f, 0}, {3.0, 1.5f, 50.f, 1},
        {4.0, 0.f, 0.f, 1},    {5.0, 1.5f, 50.f, 2}, {6.0, 3.f, 100.f, 2}, {7.0, 1.5f, 50.f, 3},
    };
    // The game's 60 and 40 frames a second, and coarser and finer steps.
    const float steps[] = {1.f / 60.f, 0.025f, 1.f / 30.f, 1.f / 120.f, 0.25f, 0.1f};
    for (const float dt : steps) {
        for (const Case& t : table) {
            const Charge charge = heldFor(t.seconds, dt);
            // The last step before a turn stops on the turn, so the wave lags by at most a step
            // per turn behind the ideal one.
            const float slack =
                Charge::kRatePerSecond * dt * static_cast<float>(t.turnsPassed) + 1e-3f;
            EXPECT_NEAR(charge.value(), t.value, slack) << "dt " << dt << ", " << t.seconds << " s";
            EXPECT_NEAR(charge.gaugePercent(), t.percent, slack * 100.f / 3.f);
            EXPECT_GE(charge.value(), 0.f);
            EXPECT_LE(charge.value(), Charge::kPeak);
        }
        // Half-way down the first fall, and half-way up the second rise.
        EXPECT_TRUE(heldFor(3.0, dt).isFalling()) << dt;
        EXPECT_FALSE(heldFor(5.0, dt).isFalling()) << dt;
        EXPECT_FALSE(heldFor(1.0, dt).isFalling()) << dt;
    }
}

TEST(ChargeTest, OneStepAtTheEndsTurnsOnlyWhenItWouldPassThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        bool falling;
        float dt;
        float after;
        bool fallingAfter;
    };
    const Case table[] = {
        {2.9f, false, 0.1f, 3.f, true},     // past the peak: stops on it, turns
        {2.25f, false, 0.5f, 3.f, false},   // exactly on the peak: no turn yet
        {3.f, false, 0.25f, 3.f, true},     // the next step turns
        {0.f, false, 10.f, 3.f, true},      // a long stall stops on the peak
        {0.1f, true, 0.1f, 0.f, false},     // below 0: stops on it, turns
        {0.75f, true, 0.5f, 0.f, true},     // exactly on 0: no turn yet
        {0.f, true, 0.25f, 0.f, false},     // the next step turns
        {3.f, true, 10.f, 0.f, false},      //
        {1.f, false, 0.f, 1.f, false},      // no time: nothing changes
        {1.f, true, -0.5f, 1.f, true},      // time going back: nothing changes
        {1.f, false, nan, 1.f, false},      //
        {1.f, false, inf, 1.f, false},      //
        {1.5f, true, 0.5f, 0.75f, true},    // an ordinary step down
        {1.5f, false, 0.5f, 2.25f, false},  // and up
    };
    for (const Case& t : table) {
        Charge charge(t.value, t.falling);
        charge.advance(t.dt);
        EXPECT_FLOAT_EQ(charge.value(), t.after) << t.value << " " << t.falling << " " << t.dt;
        EXPECT_EQ(charge.isFalling(), t.fallingAfter) << t.value << " " << t.falling << " " << t.dt;
    }
}

TEST(ChargeTest, ValuesFromElsewhereAreHeldToTheRangeAndResetStartsOver) {
    EXPECT_EQ(Charge(-1.f, false).value(), 0.f);
    EXPECT_EQ(Charge(7.f, true).value(), Charge::kPeak);
    EXPECT_EQ(Charge(std::numeric_limits<float>::quiet_NaN(), false).value(), 0.f);
    EXPECT_FLOAT_EQ(Charge(3.f, true).gaugePercent(), 100.f);

    Charge charge(2.f, true);
    charge.reset();
    EXPECT_EQ(charge.value(), 0.f);
    EXPECT_FALSE(charge.isFalling());
    charge.advance(0.5f);
    EXPECT_FLOAT_EQ(charge.value(), 0.75f);  // a new press rises from 0
}
