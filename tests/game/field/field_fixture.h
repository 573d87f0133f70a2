#pragma once

#include <string>

#include "game/services/audio_manager.h"
#include "tests/support/game_test.h"

/// The game's headless world (a fresh settings store, the game's pictures and sounds, no game
/// mode before and after each test) with the sound effects switched on. No engine object a
/// test made may still be alive afterwards.
class FieldFixture : public GameTest {
  protected:
    void setUpWorld() override {
        GameTest::setUpWorld();
        AudioManager::getInstance()->enableAudio(true);
    }

    /// How many times the sound file `stem` (e.g. "spawn") was started.
    int plays(const std::string& stem) { return soundPlays("/" + stem + ".mp3"); }

    /// The file name of a sprite's picture, empty for anything else.
    static std::string pictureOf(const engine::Node* node) { return pictureName(node); }
};
