// The one place the play field's needs meet the game's singletons.
#include "game/field/field_services.h"

#include "engine/core/notification_center.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"

namespace {

class GameFieldServices final : public FieldServices {
  public:
    void addScore(std::int32_t chapter, std::int32_t points) override {
        GameManager::getInstance()->increaseScore(chapter, points);
    }
    void playSound(AudioManager::AUDIOTYPE sound) override {
        AudioManager::getInstance()->playAudio(sound);
    }
    [[nodiscard]] const LevelData* getLevelData(std::int32_t chapter,
                                                std::int32_t level) const override {
        return LevelManager::getInstance()->getData(chapter, level);
    }
    [[nodiscard]] std::int32_t getFinalLevel(std::int32_t chapter) const override {
        return LevelManager::getInstance()->getFinalLevel(chapter);
    }
    void post(const char* name, engine::Ref* payload) override {
        engine::NotificationCenter::getInstance()->postNotification(name, payload);
    }
};

}  // namespace

FieldServices& FieldServices::ofTheGame() {
    static GameFieldServices services;
    return services;
}
