// The one place the play field's needs meet the game's singletons.
#include "game/field/field_services.h"

#include <utility>

#include "engine/core/notification_center.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"

namespace {

// Holds the one observer that setReportObserver writes and report reads. Being local to the
// function, it is built at first use, so it can be set even during static initialisation.
FieldServices::ReportObserver& reportObserver() {
    static FieldServices::ReportObserver observer;
    return observer;
}

// Passes each call on to a singleton fetched at that moment and keeps no state of its own, so one
// instance can serve every field.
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
    [[nodiscard]] bool isHintDone(std::int32_t chapter) const override {
        return GameManager::getInstance()->isHintDone(chapter);
    }
    void setHintDone(std::int32_t chapter) override {
        GameManager::getInstance()->setHintDone(chapter);
    }
    [[nodiscard]] AssistSettings getAssists() const override {
        return GameManager::getInstance()->getAssists();
    }
    void report(const char* kind, const std::string& details) override {
        // An unset observer tests false and the report is dropped; calling an empty std::function
        // would throw.
        if (reportObserver()) reportObserver()(kind, details);
    }
};

}  // namespace

// Replaces the earlier observer, so there is one at a time; passing an empty one turns the reports
// off.
void FieldServices::setReportObserver(ReportObserver observer) {
    reportObserver() = std::move(observer);
}

// The instance is made at the first call and shared by all later ones, so callers may keep the
// reference but must not delete it.
FieldServices& FieldServices::ofTheGame() {
    static GameFieldServices services;
    return services;
}
