#include "game/screens/play_layer.h"

#include <algorithm>
#include <utility>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_ease.h"
#include "engine/core/ref.h"
#include "game/actions/shake_to.h"
#include "game/level/level_manager.h"
#include "game/services/helper_manager.h"
#include "game/state/game_manager.h"

using engine::Vec2;

PlayLayer::RunObserver PlayLayer::runObserver_;

void PlayLayer::setRunObserver(RunObserver observer) { runObserver_ = std::move(observer); }

namespace {

/// The first level of an infinite run (its chapter is `kInfiniteChapter`).
constexpr std::int32_t kInfiniteLevel = 1;

}  // namespace

PlayLayer* PlayLayer::create() { return engine::makeAutoreleased<PlayLayer>(); }

PlayLayer::~PlayLayer() { removeGroundNode(); }

void PlayLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    GameManager* game = GameManager::getInstance();
    mode_ = game->getGameMod();
    // The run's assists from its start (its first score included); read again for each field.
    assists_ = game->getAssists();
    game->setRunAssists(assists_);
    if (mode_ == GAMEMODE_INFINITE) {
        chapter = kInfiniteChapter;
        level = kInfiniteLevel;
        return;
    }
    chapter = game->getCurChapter();
    // A stored progress outside the catalogue still plays a real level.
    const std::int32_t finalLevel =
        std::max(1, LevelManager::getInstance()->getFinalLevel(chapter));
    const std::int64_t next = static_cast<std::int64_t>(game->getLastLevel(chapter)) + 1;
    level = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 1, finalLevel));
}

void PlayLayer::onShowDone() {
    LayerBase::onShowDone();
    updateLevel();
}

void PlayLayer::createGroundNode(std::int32_t chapterValue, std::int32_t levelValue) {
    removeGroundNode();
    // The assists are read as the run (or its new field) starts.
    assists_ = GameManager::getInstance()->getAssists();
    GameManager::getInstance()->setRunAssists(assists_);
    GroundNode* ground = GroundNode::create();
    if (!ground) return;
    // The play's own clock: the field's actions, and its frame below.
    ground->setActionTimeScale(assists_.timeScale());
    ground->setAnchorPoint(Vec2(0.f, 0.f));
    ground->setContentSize(getContentSize());
    ground->setPosition(0.f, 0.f);
    ground->initialize(chapterValue, levelValue, mode_, FieldServices::ofTheGame());
    ground->setHost(this);
    addChild(ground);
    groundNode = ground;
}

void PlayLayer::removeGroundNode() {
    // A hold still down stays: it charges the field that replaces this one once that takes
    // presses.
    if (groundNode) groundNode->setHost(nullptr);
    engine::removeAndForget(groundNode);
}

void PlayLayer::updateLevel() {
    createGroundNode(chapter, level);
    if (!groundNode) return;
    if (mode_ != GAMEMODE_INFINITE) {
        groundNode->addLevelData(level);
        groundNode->addNextLevelData(level + 1);
        groundNode->updateLevelNodes(level);
    } else {
        groundNode->updateInfinite();
        groundNode->updateLevelNodes(kInfiniteLevel);
    }
    updateGroundOffset();
    scheduleUpdate();
}

float PlayLayer::getGroundY(float y) const {
    // On a screen 1000 high, a piece at field height 600 gives -(600 - 225) = -375, which shows it
    // at 600 - 375 = 225.
    return -(y - kPlayerScreenHeight * getContentSize().height);
}

void PlayLayer::updateGroundOffset() {
    if (groundNode) groundNode->setPositionY(getGroundY(groundNode->getPlayerPosition().y));
}

void PlayLayer::update(float dt) {
    if (paused_ || !groundNode) return;
    // A press still down when the field starts taking presses charges from that moment, as
    // if it had just begun.
    if ((touchHolds_ || keyHolds_) && !groundNode->isTouching() && groundNode->takesPresses())
        groundNode->touchBegan(Vec2());
    groundNode->updateTick(dt * assists_.timeScale());
}

bool PlayLayer::touchBegan(const Vec2& point) {
    const float height = getContentSize().height;
    if (point.y < kTouchBandBottom * height || point.y > kTouchBandTop * height) return false;
    return beginHold(HoldSource::TOUCH);
}

void PlayLayer::touchMove(const Vec2& point) {
    if (groundNode) groundNode->touchMove(point);
}

void PlayLayer::touchEnd(const Vec2& /*point*/) { endHold(HoldSource::TOUCH); }

void PlayLayer::touchCancel() { cancelHold(); }

bool PlayLayer::beginHold(HoldSource source) {
    if (paused_) return false;
    if (assists_.oneSwitch) {
        // One press starts the charge, the next one releases it; one the field would not
        // take is dropped.
        if (groundNode && groundNode->isTouching()) {
            groundNode->touchEnd(Vec2());
        } else if (groundNode && groundNode->takesPresses()) {
            groundNode->touchBegan(Vec2());
        }
        return true;
    }
    bool& holds = source == HoldSource::TOUCH ? touchHolds_ : keyHolds_;
    if (holds) return false;
    const bool joining = touchHolds_ || keyHolds_;
    holds = true;
    // Refused now, the press waits for the field (see `update`).
    if (!joining && groundNode && groundNode->takesPresses()) groundNode->touchBegan(Vec2());
    return true;
}

void PlayLayer::endHold(HoldSource source) {
    if (assists_.oneSwitch) return;
    bool& holds = source == HoldSource::TOUCH ? touchHolds_ : keyHolds_;
    if (!holds) return;
    holds = false;
    if (touchHolds_ || keyHolds_) return;
    // A press that never charged ends without a jump.
    if (groundNode && groundNode->isTouching()) groundNode->touchEnd(Vec2());
}

void PlayLayer::cancelHold() {
    // With the flags cleared, the release that still follows from a finger or key finds no hold in
    // endHold and causes no jump.
    touchHolds_ = false;
    keyHolds_ = false;
    if (groundNode) groundNode->touchCancel();
}

void PlayLayer::pauseRun() {
    if (paused_) return;
    paused_ = true;
    cancelHold();
    holdActions();
    if (runObserver_) runObserver_(true);
}

void PlayLayer::resumeRun() {
    if (!paused_) return;
    paused_ = false;
    releaseActions();
    if (runObserver_) runObserver_(false);
}

void PlayLayer::keyPressed(engine::KeyCode key) {
    if (key == engine::KeyCode::SPACE) beginHold(HoldSource::KEY);
}

void PlayLayer::keyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::SPACE) endHold(HoldSource::KEY);
}

void PlayLayer::syncPlayerPos(float duration, float y) {
    if (!groundNode) return;
    const Vec2 target(groundNode->getPositionX(), getGroundY(y));
    groundNode->runAction(engine::EaseOut::create(
        engine::MoveTo::create(kScrollDurationFactor * duration, target), kScrollEaseRate));
}

void PlayLayer::respawnPlayerPos(float duration, float y) {
    if (!groundNode) return;
    // A follow glide still running would keep pulling the field towards its old target.
    groundNode->stopAllActions();
    const Vec2 target(groundNode->getPositionX(), getGroundY(y));
    groundNode->runAction(
        engine::EaseOut::create(engine::MoveTo::create(duration, target), kScrollEaseRate));
}

void PlayLayer::gameoverEvent() {
    if (!assists_.reducedMotion) runAction(Kestrel::ShakeTo::create(kShakeSeconds, kShakeStrength));
    if (GameManager::getInstance()->isVibrate())
        HelperManager::getInstance()->vibrate(kVibrateSeconds);
}

void PlayLayer::levelupEvent() {
    if (groundNode) groundNode->levelUpDone();
}

void PlayLayer::continueGame() {
    if (groundNode) groundNode->continuePlay();
}

void PlayLayer::restartEvent() {
    if (mode_ == GAMEMODE_INFINITE) GameManager::getInstance()->resetScore();
    removeGroundNode();
    updateLevel();
}

void PlayLayer::restartGame() {
    if (!groundNode) return;
    // Set ahead of the fade-out because restartEvent later rebuilds from this member.
    if (mode_ != GAMEMODE_INFINITE) level = 1;
    groundNode->restartPlay();
}

void PlayLayer::exitEvent() {
    if (groundNode) groundNode->hideAllNodes();
}

Vec2 PlayLayer::getHudScorePos() const {
    if (!groundNode || !hudScoreSource_) return Vec2();
    // A display at (100, 900) over a field at (0, -375) gives (100, 1275).
    return hudScoreSource_() - groundNode->getPosition();
}
