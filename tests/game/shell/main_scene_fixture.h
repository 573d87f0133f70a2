#pragma once

#include <string>

#include "game/screens/main_menu_layer.h"
#include "game/screens/message_box_layer.h"
#include "game/screens/option_layer.h"
#include "game/shell/main_scene.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/share_plugin.h"
#include "tests/game/screens/screen_fixture.h"

/// Records what the game shares.
class RecordingShare : public plugins::SharePlugin {
  public:
    void shareString(const std::string& text) override { shared.push_back(text); }
    std::vector<std::string> shared;
};

/// The game's main scene as it starts: the title in place, the options closed, the music on.
class MainSceneFixture : public ScreenFixture {
  protected:
    engine::Scene* makeScene() override {
        plugins::setShare(&share);
        engine::Scene* scene = MainScene::createScene();
        if (scene && !scene->getChildren().empty())
            mainScene = dynamic_cast<MainScene*>(scene->getChildren()[0]);
        return scene;
    }
    MainMenuLayer* menu() const { return mainScene ? mainScene->getMainMenuLayer() : nullptr; }
    OptionLayer* options() const { return mainScene ? mainScene->getOptionLayer() : nullptr; }
    MessageBoxLayer* box() const { return mainScene ? mainScene->getMessageBoxLayer() : nullptr; }

    /// Taps the gear and waits until every button of the options screen is ready.
    void openOptions() {
        tapNode(options()->getOptionButton());
        seconds(1.2);
    }

    RecordingShare share;
    MainScene* mainScene = nullptr;
};
