#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/common/game_mode.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/services/string_manager.h"
#include "game/state/game_manager.h"
#include "platform/plugins/plugins.h"
#include "tests/support/headless_test.h"

/// The game's side of a headless test's world.
struct GameWorld : HeadlessWorld {
    /// Every platform service reached goes to the world's log as well, as "service OP ARGS".
    bool logServices = false;
};

/// The game on the headless base: by default a fresh settings store, the game's pictures
/// ("res/HD") and its 640 x 960 design size. Before each test the singletons are put back
/// to a new process's run state (no plug-in, English texts, no game mode, the continue used,
/// score 0); every platform service the game reaches is recorded in `services` ("OP ARGS").
/// After each test the game mode is none again and the plug-ins are cleared.
class GameTest : public HeadlessTest {
  protected:
    static GameWorld gameWorld() {
        GameWorld world;
        world.dataDirectory = true;
        world.searchPaths = std::vector<std::string>{"res/HD"};
        world.designSize = engine::Size(640.f, 960.f);
        return world;
    }

    explicit GameTest(GameWorld world = gameWorld())
        : HeadlessTest(world), serviceLog_(world.logServices ? world.log : nullptr) {}

    void setUpWorld() override {
        plugins::clear();
        StringManager* strings = StringManager::getInstance();
        strings->setLanguageOverride("");
        strings->updateString(LOCALE_EN);
        AudioManager::getInstance();
        GameManager* game = GameManager::getInstance();
        game->setGameMod(GAMEMODE_NONE);
        game->resetContinueCount();
        game->decreaseContinueCount();
        game->resetScore();
    }
    void startRecording() override {
        HeadlessTest::startRecording();
        HelperManager::setServiceObserver([this](const std::string& op, const std::string& args) {
            const std::string line = args.empty() ? op : op + " " + args;
            services.push_back(line);
            if (serviceLog_) serviceLog_->push_back("service " + line);
        });
    }
    void stopRecording() override {
        HelperManager::setServiceObserver({});
        HeadlessTest::stopRecording();
    }
    void tearDownWorld() override {
        GameManager::getInstance()->setGameMod(GAMEMODE_NONE);  // none left for the next test
        plugins::clear();
    }

    std::vector<std::string> services;

  private:
    std::vector<std::string>* serviceLog_ = nullptr;
};
