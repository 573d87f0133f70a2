#pragma once

#include <string>

#include "tests/support/game_test.h"

/// The game's headless world: the backend at 60 frames a second with a running scene and the
/// game's pictures. No engine object a test made may still be alive afterwards.
class ObstaclesFixture : public GameTest {
  protected:
    /// The file name of a sprite's picture, empty for anything else.
    static std::string pictureOf(const engine::Node* node) { return pictureName(node); }
};
