#include "game/shell/main_scene.h"

#include <iterator>
#include <utility>

#include "engine/core/actions_basic.h"
#include "engine/core/director.h"
#include "engine/core/notice_band.h"
#include "engine/core/notification_center.h"
#include "game/common/notification_names.h"
#include "game/common/palette.h"
#include "game/field/ground_node.h"
#include "game/screens/all_clear_layer.h"
#include "game/screens/background_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/message_box_layer.h"
#include "game/screens/option_layer.h"
#include "game/screens/play_layer.h"
#include "game/screens/process_layer.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/services/string_manager.h"
#include "game/state/game_manager.h"

namespace {

// Z-orders of the screens inside the scene (equal values draw in the order of adding).
constexpr int kZBackground = 0;
constexpr int kZOverlay = 0;
constexpr int kZMainMenu = 0;
constexpr int kZPlay = 0;
constexpr int kZHud = 0;
constexpr int kZOption = 20;
constexpr int kZGameOver = 20;
constexpr int kZAllClear = 20;
constexpr int kZProcess = 30;
constexpr int kZMessageBox = 50;
constexpr int kZNotice = 60;
/// The confirmation of a progress reset, and how long it stays (seconds).
constexpr const char* kResetNoticeKey = "text_progress_reset";
constexpr float kResetNoticeSeconds = 2.5f;
// The overlay under the pop-ups (options, game over, all clear) and under a message box.
constexpr int kZOverlayPopup = 10;
constexpr int kZOverlayMessageBox = 40;

constexpr std::uint8_t kOverlayShownOpacity = 150;
constexpr float kOverlayShowSeconds = 0.2f;
constexpr float kOverlayHideSeconds = 0.3f;

// How long the screens slide, in seconds.
constexpr float kPopupShowSeconds = 0.3f;   // game over, all clear and message box, in
constexpr float kMenuLeaveSeconds = 0.2f;   // the menu, out upwards when a run starts
constexpr float kMenuReturnSeconds = 0.3f;  // the menu, back in from above after a run
constexpr float kPlayShowSeconds = 0.3f;    // the play screen, in from below
constexpr float kPlayLeaveSeconds = 0.2f;   // the play screen, out downwards
constexpr float kHudShowSeconds = 0.5f;     // the heads-up display, in from above
constexpr float kHudLeaveSeconds = 0.75f;   // the heads-up display, out upwards

/// The number a notification carries, or none when it carries no boxed integer.
const engine::Integer* integerPayload(engine::Ref* payload) {
    return dynamic_cast<const engine::Integer*>(payload);
}

/// One row of the notification table: the name and the handler it reaches.
struct Observer {
    const char* name;
    void (*handle)(MainScene& scene, engine::Ref* payload);
};

// The notification table, registered in this order.
constexpr Observer kObservers[] = {
    {kNotifyRemoveMessageBox, [](MainScene& s, engine::Ref*) { s.removeMessageBoxLayer(); }},
    {kNotifyRemovePlay, [](MainScene& s, engine::Ref*) { s.removePlayLayer(); }},
    {kNotifyRemoveHud, [](MainScene& s, engine::Ref*) { s.removeHudLayer(); }},
    {kNotifyRemoveOption, [](MainScene& s, engine::Ref*) { s.removeOptionLayer(); }},
    {kNotifyRemoveMainMenu, [](MainScene& s, engine::Ref*) { s.removeMainMenuLayer(); }},
    {kNotifyRemoveGameOver, [](MainScene& s, engine::Ref*) { s.removeGameOverLayer(); }},
    {kNotifyRemoveAllClear, [](MainScene& s, engine::Ref*) { s.removeAllClearLayer(); }},
    {kNotifyRemoveProcess, [](MainScene& s, engine::Ref*) { s.removeProcessLayer(); }},
    {kNotifyShowProcess, [](MainScene& s, engine::Ref*) { s.showProcess(); }},
    {kNotifyCloseProcess, [](MainScene& s, engine::Ref*) { s.hideProcess(); }},
    {kNotifyShowOption, [](MainScene& s, engine::Ref*) { s.showOption(); }},
    {kNotifyHideOption, [](MainScene& s, engine::Ref*) { s.hideOption(); }},
    {kNotifyShowGameOver, [](MainScene& s, engine::Ref*) { s.showGameOver(); }},
    {kNotifyHideGameOver, [](MainScene& s, engine::Ref*) { s.hideGameOver(); }},
    {kNotifyShowAllClear, [](MainScene& s, engine::Ref*) { s.showAllClear(); }},
    {kNotifyHideAllClear, [](MainScene& s, engine::Ref*) { s.hideAllClear(); }},
    {kNotifyUpdateScore, [](MainScene& s, engine::Ref* p) { s.updateScore(p); }},
    {kNotifyUpdateBestScore, [](MainScene& s, engine::Ref* p) { s.updateBestScore(p); }},
    {kNotifyDeadLevel, [](MainScene& s, engine::Ref*) { s.deadLevel(); }},
    {kNotifyUpdateLevel, [](MainScene& s, engine::Ref* p) { s.updateLevel(p); }},
    {kNotifyLevelUpDone, [](MainScene& s, engine::Ref*) { s.levelupDone(); }},
    {kNotifyStartGame, [](MainScene& s, engine::Ref*) { s.startGame(); }},
    {kNotifyExitGame, [](MainScene& s, engine::Ref*) { s.exitGame(); }},
    {kNotifyExitProcess, [](MainScene& s, engine::Ref*) { s.exitGameProcess(); }},
    {kNotifyContinueGame, [](MainScene& s, engine::Ref*) { s.continueGame(); }},
    {kNotifyRestartGame, [](MainScene& s, engine::Ref*) { s.restartGame(); }},
    {kNotifyUpdateBackground, [](MainScene& s, engine::Ref*) { s.updateBackground(); }},
    {kNotifyExitConfirm, [](MainScene& s, engine::Ref*) { s.onShowExitConfirmMessage(); }},
    {kNotifyResetConfirm, [](MainScene& s, engine::Ref*) { s.onShowResetConfirmMessage(); }},
};

}  // namespace

// ----- creation -----

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MainScene* layer = MainScene::create()) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() { return engine::makeAutoreleased<MainScene>(); }

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    initialize();
    initInputEvent();
    return true;
}

void MainScene::onEnter() {
    engine::Layer::onEnter();
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    for (const Observer& observer : kObservers) {
        auto handle = observer.handle;
        center->addObserver(
            this, [this, handle](engine::Ref* payload) { handle(*this, payload); }, observer.name);
    }
}

void MainScene::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    engine::Layer::onExit();
}

void MainScene::initialize() {
    createBackgroundLayer();
    createOverlay();
    createMainMenuLayer();
    if (mainMenu_) mainMenu_->showLayerFromRight(0.f);  // in place at once
    createOptionLayer();
    HelperManager::getInstance()->connectGame();
    AudioManager::getInstance()->playMusic(AudioManager::MUSIC_TRACK_01, true);
}

void MainScene::initInputEvent() {
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touches->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    touches->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    touches->onTouchCancelled = [this](engine::Touch* touch) { onTouchCancelled(touch); };
    events.addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key) { onKeyPressed(key); };
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    keys->onKeysCancelled = [this] { onKeysCancelled(); };
    events.addEventListenerWithSceneGraphPriority(keys, this);
}

// ----- screens -----

template <typename T, typename... Extra>
T* MainScene::addScreen(T*& field, LayerBase::LAYERTYPE type, int zOrder, Extra&&... extra) {
    T* screen = T::create();
    if (!screen) return nullptr;
    engine::Director* director = engine::Director::getInstance();
    screen->setAnchorPoint({0.f, 0.f});
    screen->setContentSize(director->getVisibleSize());
    screen->setPosition(director->getVisibleOrigin());
    screen->onInitialize(type, std::forward<Extra>(extra)...);
    field = screen;
    addChild(screen, zOrder);
    return screen;
}

void MainScene::createBackgroundLayer() {
    // An earlier background stays where it is.
    addScreen(background_, LayerBase::LAYER_BACKGROUND, kZBackground);
}

void MainScene::createOverlay() {
    overlay_ = engine::LayerColor::create(opaque(kDarkGrey));
    if (!overlay_) return;
    engine::Director* director = engine::Director::getInstance();
    overlay_->setOpacity(0);
    overlay_->setAnchorPoint({0.f, 0.f});
    overlay_->setContentSize(director->getVisibleSize());
    overlay_->setPosition(director->getVisibleOrigin());
    addChild(overlay_, kZOverlay);
}

void MainScene::createProcessLayer() {
    engine::removeAndForget(process_);
    addScreen(process_, LayerBase::LAYER_PROCESS, kZProcess);
}

void MainScene::createMainMenuLayer() {
    engine::removeAndForget(mainMenu_);
    addScreen(mainMenu_, LayerBase::LAYER_MAINMENU, kZMainMenu);
}

void MainScene::createOptionLayer() {
    engine::removeAndForget(option_);
    addScreen(option_, LayerBase::LAYER_OPTION, kZOption);
    tellRunInProgress();
}

void MainScene::createGameOverLayer() {
    engine::removeAndForget(gameOver_);
    addScreen(gameOver_, LayerBase::LAYER_GAMEOVER, kZGameOver);
}

void MainScene::createAllClearLayer() {
    engine::removeAndForget(allClear_);
    addScreen(allClear_, LayerBase::LAYER_ALLCLEAR, kZAllClear);
}

void MainScene::createHudLayer() {
    engine::removeAndForget(hud_);
    addScreen(hud_, LayerBase::LAYER_HUD, kZHud);
}

void MainScene::createPlayLayer() {
    engine::removeAndForget(play_);
    if (addScreen(play_, LayerBase::LAYER_PLAY, kZPlay))
        play_->setHudScoreSource([this] { return getHudScorePos(); });
    tellRunInProgress();
}

void MainScene::removeMessageBoxLayer() {
    const RunPauseScope scope(*this);
    messageBoxOpen_ = false;
    engine::removeAndForget(messageBox_);
}
void MainScene::removeOptionLayer() { engine::removeAndForget(option_); }
void MainScene::removeMainMenuLayer() { engine::removeAndForget(mainMenu_); }

void MainScene::removePlayLayer() {
    engine::removeAndForget(play_);
    tellRunInProgress();
}
void MainScene::removeHudLayer() { engine::removeAndForget(hud_); }

void MainScene::removeGameOverLayer() { engine::removeAndForget(gameOver_); }
void MainScene::removeAllClearLayer() { engine::removeAndForget(allClear_); }
void MainScene::removeProcessLayer() {
    const RunPauseScope scope(*this);
    processOpen_ = false;
    engine::removeAndForget(process_);
}

// ----- overlay and modal screens -----

void MainScene::showOverlay(int z) {
    if (!overlay_) return;
    overlay_->stopAllActions();
    overlay_->setLocalZOrder(z);
    overlay_->runAction(engine::FadeTo::create(kOverlayShowSeconds, kOverlayShownOpacity));
}

void MainScene::hideOverlay() {
    if (!overlay_) return;
    overlay_->stopAllActions();
    overlay_->runAction(engine::FadeTo::create(kOverlayHideSeconds, 0));
}

void MainScene::showOption() {
    const RunPauseScope scope(*this);
    optionOpen_ = option_ != nullptr;
    if (option_) option_->showNode();
    showOverlay(kZOverlayPopup);
}

void MainScene::hideOption() {
    const RunPauseScope scope(*this);
    optionOpen_ = false;
    if (option_) option_->hideNode();
    hideOverlay();
}

void MainScene::showGameOver() {
    createGameOverLayer();
    if (gameOver_) gameOver_->showLayerFromUp(kPopupShowSeconds);
    showOverlay(kZOverlayPopup);
}

void MainScene::hideGameOver() {
    if (gameOver_) gameOver_->hideNode();
    hideOverlay();
}

void MainScene::showAllClear() {
    // Opened once: a second request while it is up leaves it as it is.
    if (allClear_) return;
    createAllClearLayer();
    if (allClear_) allClear_->showLayerFromUp(kPopupShowSeconds);
    showOverlay(kZOverlayPopup);
}

void MainScene::hideAllClear() {
    if (allClear_) allClear_->hideNode();
    hideOverlay();
}

void MainScene::showMessageBox() {
    const RunPauseScope scope(*this);
    messageBoxOpen_ = messageBox_ != nullptr;
    if (messageBox_) messageBox_->showLayerFromDown(kPopupShowSeconds);
    showOverlay(kZOverlayMessageBox);
}

void MainScene::closeMessageBox() {
    const RunPauseScope scope(*this);
    messageBoxOpen_ = false;
    if (messageBox_) messageBox_->hideNode();
    hideOverlay();
}

void MainScene::showProcess() {
    const RunPauseScope scope(*this);
    hideOption();
    createProcessLayer();
    processOpen_ = process_ != nullptr;
    if (process_) process_->showProcess(false);
}

void MainScene::hideProcess() {
    const RunPauseScope scope(*this);
    processOpen_ = false;
    if (process_) process_->hideProcess();
}

// ----- queries -----

bool MainScene::isPlaying() const { return play_ != nullptr; }

MainScene::RunPauseScope::RunPauseScope(MainScene& scene) : scene_(scene) { ++scene_.pauseScopes_; }

MainScene::RunPauseScope::~RunPauseScope() {
    if (--scene_.pauseScopes_ == 0) scene_.updateRunPause();
}

void MainScene::updateRunPause() {
    if (!play_) return;
    // The display's banner belongs to the run: its end reveals the level entered.
    if (optionOpen_ || messageBoxOpen_ || processOpen_) {
        play_->pauseRun();
        if (hud_) hud_->holdActions();
    } else {
        play_->resumeRun();
        if (hud_) hud_->releaseActions();
    }
}

void MainScene::tellRunInProgress() {
    if (option_) option_->setRunInProgress(isPlaying());
}

engine::Vec2 MainScene::getHudScorePos() const {
    return hud_ ? hud_->getHudScorePos() : engine::Vec2(0.f, 0.f);
}

// ----- notification handlers -----

// Scores are shown by the heads-up display; without one there is nothing to show.
void MainScene::updateScore(engine::Ref* payload) {
    const engine::Integer* score = integerPayload(payload);
    if (hud_ && score) hud_->updateScore(score->getValue());
}

void MainScene::updateBestScore(engine::Ref* payload) {
    const engine::Integer* best = integerPayload(payload);
    if (hud_ && best) hud_->updateBestScore(best->getValue());
}

void MainScene::deadLevel() {
    if (play_) play_->gameoverEvent();
    if (GameManager::getInstance()->getGameMod() == GAMEMODE_INFINITE) showGameOver();
}

void MainScene::updateLevel(engine::Ref* payload) {
    const engine::Integer* level = integerPayload(payload);
    if (!level) return;
    if (hud_) hud_->showLevelUp(level->getValue());
    GameManager* game = GameManager::getInstance();
    game->updateProcess(game->getCurChapter(), level->getValue() - 1);
}

void MainScene::levelupDone() {
    if (play_) play_->levelupEvent();
}

void MainScene::startGame() {
    GameManager* game = GameManager::getInstance();
    game->resetContinueCount();
    if (mainMenu_) mainMenu_->hideLayerToUp(kMenuLeaveSeconds);
    // The play screen builds its field when its slide-in ends.
    createPlayLayer();
    if (play_) play_->showLayerFromDown(kPlayShowSeconds);
    createHudLayer();
    if (hud_) hud_->showLayerFromUp(kHudShowSeconds);
    const bool infinite = game->getGameMod() == GAMEMODE_INFINITE;
    if (!infinite) {
        // A basic run starts from the stored best of its chapter.
        const std::int32_t chapter = game->getCurChapter();
        game->updateScore(chapter, game->getBestScore(chapter));
    }
    if (background_) background_->updateBackground(infinite ? 2 : 1);
}

void MainScene::exitGame() {
    const RunPauseScope scope(*this);
    hideOption();
    hideGameOver();
    // The all-clear screen's exit leads here too: it must not stay behind over the menu.
    if (allClear_) hideAllClear();
    // The field fades out and, a second later, posts "EXIT_PROCESS".
    if (play_) play_->exitEvent();
}

void MainScene::exitGameProcess() {
    if (play_) play_->hideLayerToDown(kPlayLeaveSeconds);
    if (hud_) hud_->hideLayerToUp(kHudLeaveSeconds);
    createMainMenuLayer();
    if (mainMenu_) mainMenu_->showLayerFromUp(kMenuReturnSeconds);
    if (background_) background_->updateBackground(1);
}

void MainScene::continueGame() {
    // Only a run that is over, with its game-over screen still waiting for the reward, goes
    // on: a late or second reward, or one after a restart or after the screen has gone, comes
    // too late and spends nothing.
    if (!gameOver_ || gameOver_->isLeaving() || !play_) return;
    const GroundNode* field = play_->getGroundNode();
    if (!field || !field->isGameOver() || field->isRestarting()) return;
    GameManager* game = GameManager::getInstance();
    if (game->getContinueCount() < 1) return;
    hideGameOver();
    game->decreaseContinueCount();
    play_->continueGame();
}

void MainScene::restartGame() {
    // Only the choice of an open game-over or all-clear screen restarts the run.
    const bool chosen =
        (gameOver_ && !gameOver_->isLeaving()) || (allClear_ && !allClear_->isLeaving());
    GameManager::getInstance()->resetContinueCount();
    hideGameOver();
    // The all-clear screen's restart leads here too.
    if (allClear_) hideAllClear();
    if (chosen && play_) play_->restartGame();
}

void MainScene::updateBackground() {
    if (background_) background_->updateBackground();
}

void MainScene::onShowExitConfirmMessage() { exitGame(); }

void MainScene::onShowResetConfirmMessage() {
    const RunPauseScope scope(*this);
    hideAllClear();
    hideOption();
    askQuestion("message_reset", [this] { callback_reset(); });
}

void MainScene::onShowQuitMessage() {
    askQuestion("message_quit", [this] { callback_quit(); });
}

void MainScene::askQuestion(const char* textKey, std::function<void()> yes) {
    removeMessageBoxLayer();  // a new question replaces the open one at once
    addScreen(messageBox_, LayerBase::LAYER_MESSAGEBOX, kZMessageBox,
              MessageBoxLayer::MESSAGEBOX_YESNO, StringManager::getInstance()->getString(textKey),
              std::move(yes), [this] { closeMessageBox(); });
    showMessageBox();
}

void MainScene::callback_quit() {
    closeMessageBox();
    engine::Director::getInstance()->end();
}

void MainScene::callback_reset() {
    closeMessageBox();
    GameManager::getInstance()->resetProcess(1);
    // Said once it is done, under the box that is leaving.
    if (engine::NoticeBand* notice = engine::NoticeBand::create(
            StringManager::getInstance()->getString(kResetNoticeKey), kResetNoticeSeconds))
        addChild(notice, kZNotice);
    if (isPlaying()) exitGame();
}

// ----- input -----

struct MainScene::TouchRoute {
    LayerBase::LAYERTYPE type;
    /// The screen, or none when it does not exist.
    LayerBase* (*screen)(const MainScene& scene);
    /// While on display the screen keeps every touch it does not take from the screens below.
    bool modal;
    /// The moves of a touch the screen took reach its `touchMove`.
    bool hearsMoves;

    /// The screen held in `field`, as the base all screens share.
    template <auto field>
    static LayerBase* screenIn(const MainScene& scene) {
        return scene.*field;
    }
};

const MainScene::TouchRoute* MainScene::getTouchRoutes(std::size_t& count) {
    constexpr bool kModal = true;
    constexpr bool kLetsThrough = false;
    constexpr bool kHearsMoves = true;
    constexpr bool kNoMoves = false;
    using Route = TouchRoute;
    // From the top down. The busy overlay takes no touches, but while on display lets none
    // through; the message box and the pop-ups hear no moves.
    static constexpr TouchRoute routes[] = {
        {LayerBase::LAYER_MESSAGEBOX, &Route::screenIn<&MainScene::messageBox_>, kModal, kNoMoves},
        {LayerBase::LAYER_PROCESS, &Route::screenIn<&MainScene::process_>, kModal, kNoMoves},
        {LayerBase::LAYER_ALLCLEAR, &Route::screenIn<&MainScene::allClear_>, kModal, kNoMoves},
        {LayerBase::LAYER_GAMEOVER, &Route::screenIn<&MainScene::gameOver_>, kModal, kNoMoves},
        {LayerBase::LAYER_OPTION, &Route::screenIn<&MainScene::option_>, kModal, kHearsMoves},
        {LayerBase::LAYER_MAINMENU, &Route::screenIn<&MainScene::mainMenu_>, kLetsThrough,
         kHearsMoves},
        {LayerBase::LAYER_HUD, &Route::screenIn<&MainScene::hud_>, kLetsThrough, kHearsMoves},
        {LayerBase::LAYER_PLAY, &Route::screenIn<&MainScene::play_>, kLetsThrough, kHearsMoves},
    };
    count = std::size(routes);
    return routes;
}

bool MainScene::isPlayScreenOnTop() const {
    std::size_t count = 0;
    const TouchRoute* routes = getTouchRoutes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TouchRoute& route = routes[i];
        if (route.type == LayerBase::LAYER_PLAY) return true;
        const LayerBase* screen = route.screen(*this);
        if (route.modal && screen && screen->getDisplay()) return false;
    }
    return false;
}

const MainScene::TouchRoute* MainScene::findTouchRoute(LayerBase::LAYERTYPE type) const {
    std::size_t count = 0;
    const TouchRoute* routes = getTouchRoutes(count);
    for (std::size_t i = 0; i < count; ++i)
        if (routes[i].type == type) return &routes[i];
    return nullptr;
}

bool MainScene::onTouchBegan(engine::Touch* touch) {
    touchTarget_ = LayerBase::LAYER_NONE;
    if (!touch) return false;
    // A finger or the mouse: the focus of the keys hides.
    if (touch->getId() != KeyFocus::kTouchId) keyFocus_.hide();
    std::size_t count = 0;
    const TouchRoute* routes = getTouchRoutes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TouchRoute& route = routes[i];
        LayerBase* screen = route.screen(*this);
        if (!screen) continue;
        if (screen->touchBegan(touch->getLocation() - screen->getPosition())) {
            touchTarget_ = route.type;
            return true;
        }
        if (route.modal && screen->getDisplay()) return false;
    }
    return false;
}

void MainScene::onTouchMoved(engine::Touch* touch) {
    if (!touch) return;
    const TouchRoute* route = findTouchRoute(touchTarget_);
    if (!route || !route->hearsMoves) return;
    if (LayerBase* screen = route->screen(*this))
        screen->touchMove(touch->getLocation() - screen->getPosition());
}

void MainScene::onTouchEnded(engine::Touch* touch) {
    const TouchRoute* route = touch ? findTouchRoute(touchTarget_) : nullptr;
    if (route) {
        if (LayerBase* screen = route->screen(*this))
            screen->touchEnd(touch->getLocation() - screen->getPosition());
    }
    touchTarget_ = LayerBase::LAYER_NONE;
}

void MainScene::onTouchCancelled(engine::Touch* touch) {
    const TouchRoute* route = touch ? findTouchRoute(touchTarget_) : nullptr;
    if (route) {
        if (LayerBase* screen = route->screen(*this)) screen->touchCancel();
    }
    // The target stays until the next touch begins, as after an end.
}

void MainScene::onKeyPressed(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::SPACE:
            // The space bar holds the charge as a touch does, while the play screen has the
            // input.
            if (play_ && isPlayScreenOnTop()) {
                if (!enterHolds_) play_->keyPressed(key);
                spaceHolds_ = true;
            }
            return;
        case engine::KeyCode::ENTER:
            // The keyboard's Enter and a pad's press buttons arrive as one key: it is down
            // until as many releases as presses have come.
            if (++enterDown_ > 1) return;
            if (play_ && isPlayScreenOnTop()) {
                if (!spaceHolds_) play_->keyPressed(engine::KeyCode::SPACE);
                enterHolds_ = true;
            } else {
                keyFocus_.press();
            }
            return;
        case engine::KeyCode::UP:
        case engine::KeyCode::DOWN:
        case engine::KeyCode::LEFT:
        case engine::KeyCode::RIGHT:
            keyFocus_.move(key);
            return;
        default:
            return;
    }
}

void MainScene::onKeysCancelled() {
    spaceHolds_ = false;
    enterHolds_ = false;
    enterDown_ = 0;
    keyFocus_.cancel();
    if (play_) play_->cancelHold();
}

void MainScene::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::SPACE) {
        spaceHolds_ = false;
        if (play_ && !enterHolds_) play_->keyReleased(key);
        return;
    }
    if (key == engine::KeyCode::ENTER) {
        if (enterDown_ == 0 || --enterDown_ > 0) return;
        if (enterHolds_) {
            enterHolds_ = false;
            if (play_ && !spaceHolds_) play_->keyReleased(engine::KeyCode::SPACE);
        }
        keyFocus_.release();
        return;
    }
    if (key != engine::KeyCode::BACK) return;
    if (messageBox_) {
        closeMessageBox();
        return;
    }
    if (process_ && process_->getDisplay()) return;
    if (gameOver_ || allClear_) {
        // Once a pop-up is leaving, its choice has been made: a second back key leaves nothing
        // twice.
        const bool leaving =
            (!gameOver_ || gameOver_->isLeaving()) && (!allClear_ || allClear_->isLeaving());
        if (!leaving) exitGame();
        return;
    }
    if (!option_) return;
    if (option_->getDisplay()) {
        hideOption();
    } else if (isPlaying()) {
        showOption();
    } else {
        onShowQuitMessage();
    }
}
