#pragma once

#include <string>

#include "tests/support/game_test.h"

/// The game's headless world: a running 640 x 960 scene with the game's resources, the
/// English texts and a fresh settings store; every notification posted and every platform
/// service reached is recorded. After each test nothing the test made may still be alive.
class ScreenFixture : public GameTest {
  protected:
    /// How many times a sound whose path ends with `suffix` was played since the records
    /// were last cleared.
    int plays(const std::string& suffix) { return soundPlays(suffix); }
    /// How many platform services reached begin with `prefix`.
    int serviceCount(const std::string& prefix) const {
        int n = 0;
        for (const auto& s : services) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

#define EXPECT_NEAR_VEC(actual, ex, ey, tol) \
    do {                                     \
        const engine::Vec2 v_ = (actual);    \
        EXPECT_NEAR(v_.x, (ex), (tol));      \
        EXPECT_NEAR(v_.y, (ey), (tol));      \
    } while (0)
