#pragma once

#include <string>

#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/file_utils.h"
#include "tests/support/game_test.h"

/// The game's headless world with a running 640 x 960 scene, the game's resources and a fresh
/// settings store in a temporary data directory. Every notification and every platform
/// service the facade reaches is recorded ("NAME [int]" and "OP ARGS"). After each test no
/// engine object the test made may still be alive, and the resources are the game's again.
class ServicesFixture : public GameTest {
  protected:
    ServicesFixture() : GameTest(world()) {}

    void tearDownWorld() override {
        GameTest::tearDownWorld();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(LL_SOURCE_DIR);
        files->setSearchPaths({"res/HD"});
    }

    /// How many platform services reached are exactly `line`.
    int serviceCount(const std::string& line) const {
        int n = 0;
        for (const auto& s : services) n += s == line ? 1 : 0;
        return n;
    }

    /// A node under everything with a touch listener that claims and counts the touches it
    /// is offered.
    int* countTouchesBelow() {
        engine::Node* node = engine::Node::create();
        scene_->addChild(node, 0);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*) {
            ++touchesBelow_;
            return true;
        };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(listener, node);
        return &touchesBelow_;
    }
    /// The same for the back key, on a keyboard listener under everything.
    int* countBackKeysBelow() {
        engine::Node* node = engine::Node::create();
        scene_->addChild(node, 0);
        auto* listener = engine::EventListenerKeyboard::create();
        listener->onKeyReleased = [this](engine::KeyCode key) {
            if (key == engine::KeyCode::BACK) ++backKeysBelow_;
        };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(listener, node);
        return &backKeysBelow_;
    }
    /// A finger down and up at (x, y) at once, on the clock's time, with no frame run.
    void injectTap(float x, float y) {
        using Kind = engine::InputEvent::Kind;
        platform_->inject(engine::InputEvent{clock(), Kind::Down, engine::Vec2(x, y)});
        platform_->inject(engine::InputEvent{clock(), Kind::Up, engine::Vec2(x, y)});
    }
    /// The back key, on the clock's time, with no frame run.
    void pressBack() {
        engine::InputEvent e;
        e.time = clock();
        e.kind = engine::InputEvent::Kind::Key;
        e.key = engine::KeyCode::BACK;
        platform_->inject(e);
    }

  private:
    static GameWorld world() {
        GameWorld w = gameWorld();
        w.postedNumbers = true;
        // A test may drop the string table (one object fewer); it may not leave one behind.
        w.mayDropObjects = true;
        return w;
    }

    int touchesBelow_ = 0;
    int backKeysBelow_ = 0;
};
