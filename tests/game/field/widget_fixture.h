#pragma once

#include <string>
#include <vector>

#include "tests/support/game_test.h"

/// The game's headless world: a running 640 x 960 scene at 60 frames a second, with the game's
/// pictures and the English texts; every notification posted is recorded with the clock.
/// After each test nothing the test made may still be alive.
class WidgetFixture : public GameTest {
  protected:
    WidgetFixture() = default;
    /// The same world with the pictures looked up in `searchPath` instead.
    explicit WidgetFixture(const std::string& searchPath) : GameTest(lookingIn(searchPath)) {}

    /// The path of a sprite's picture, empty for anything else.
    static std::string pictureOf(const engine::Node* node) { return picturePath(node); }

  private:
    static GameWorld lookingIn(const std::string& searchPath) {
        GameWorld world = gameWorld();
        world.searchPaths = std::vector<std::string>{searchPath};
        return world;
    }
};

/// The same scene with no pictures to be found.
class NoPictureWidgetFixture : public WidgetFixture {
  protected:
    NoPictureWidgetFixture() : WidgetFixture("res/no-such-directory") {}
};

#define EXPECT_RECT_NEAR(actual, ex, ey, ew, eh, tol) \
    do {                                              \
        const engine::Rect r_ = (actual);             \
        EXPECT_NEAR(r_.origin.x, (ex), (tol));        \
        EXPECT_NEAR(r_.origin.y, (ey), (tol));        \
        EXPECT_NEAR(r_.size.width, (ew), (tol));      \
        EXPECT_NEAR(r_.size.height, (eh), (tol));     \
    } while (0)
