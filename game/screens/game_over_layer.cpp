/*
 * Builds the content of the pop-up that ends an infinite run, animates it in and out, and turns a
 * released button into a video request or a notification. Buttons, icon and score labels are all
 * placed from getFrameRect and the layer's content size, after the frame has been created. Icon
 * and labels start at opacity 0; showButtonNodes fades them in and hideContent fades them out
 * again. A release arrives at onButtonReleased as an id, which selects one of the callbacks. The
 * continue button and the new-best label can be null, so the code that touches nodes tests for
 * that.
 */
#include "game/screens/game_over_layer.h"

#include <initializer_list>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "game/common/game_constants.h"
#include "game/common/game_mode.h"
#include "game/common/notification_names.h"
#include "game/common/palette.h"
#include "game/screens/hud_layer.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/services/string_manager.h"
#include "game/state/game_manager.h"

using engine::Vec2;

namespace {
/// How long the icon takes to fall onto the frame, and to rise away (seconds).
constexpr float kIconFallSeconds = 0.5f;
// Also times the fade-out of the score labels, as the fall time above times their fade-in.
constexpr float kIconRiseSeconds = 0.5f;
/// The score block: its centre as a fraction of the screen's width, its top as a fraction of
/// the frame's height from the frame's bottom, and its font sizes as fractions of the screen's
/// height.
constexpr float kScoreX = 0.36f;
// With the frame's bottom at 800 and a height of 400, the first label's top is at 800 + 0.8 * 400
// = 1120.
constexpr float kScoreTop = 0.8f;
constexpr float kScoreFontScale = 0.04f;
constexpr float kBestFontScale = 0.028f;
constexpr const char* kScoreTextKey = "text_score";
constexpr const char* kNewBestTextKey = "text_new_best";
}  // namespace

// The new screen has no frame, buttons, icon or labels until onInitialize is called.
GameOverLayer* GameOverLayer::create() { return engine::makeAutoreleased<GameOverLayer>(); }

GameOverLayer::~GameOverLayer() {
    removeScoreNodes();
    removeIconNode();
    removeButtonNodes();
}

// The creators for buttons and scores are virtual. Calling them from here and not from the
// constructor lets a subclass's layout take effect.
void GameOverLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    createFrameNode();
    createButtonNodes();
    createIconNode();
    createScoreNodes();
}

engine::Size GameOverLayer::getButtonSize() const {
    // All button measures follow from the layer's width: 1000 wide gives buttons 700 wide and 105
    // high.
    const float width = getContentSize().width * 0.7f;
    return {width, width * 0.15f};
}

void GameOverLayer::createButtonNodes() {
    // The old buttons go first because the exit button's place below depends on whether
    // continueButton is set.
    removeButtonNodes();
    const engine::Rect frame = getFrameRect();
    const engine::Size size = getButtonSize();
    // The anchor is a button's upper right corner, so the positions below give its right edge and
    // its top.
    const Vec2 anchor(1.f, 1.f);
    // One step is exactly one button height, so stacked buttons touch without a gap.
    const float step = size.height;
    // Right-aligned against the frame's right side, with a small margin.
    const float right = frame.getMaxX() - size.width * 0.05f;
    // With no continue left, continueButton stays null and the two remaining buttons are stacked
    // from a different height.
    if (GameManager::getInstance()->getContinueCount() >= 1) {
        continueButton =
            makeButton(TextButtonNode::TEXT_SHOWVIDEO,
                       Vec2(right, frame.origin.y + frame.size.height * 0.45f), anchor, size);
    }
    // Example with the frame's bottom at 800, height 400 and buttons 105 high: continue has its
    // top at 980 and exit at 875. Without continue, exit moves up to 800 + 200 - 105 = 895.
    const Vec2 exitPlace =
        continueButton ? Vec2(continueButton->getPositionX(), continueButton->getPositionY() - step)
                       : Vec2(right, frame.origin.y + frame.size.height * 0.5f - step);
    exitButton = makeButton(TextButtonNode::TEXT_EXIT, exitPlace, anchor, size);
    // Restart is placed relative to exit, so it cannot be built without it.
    if (!exitButton) return;
    restartButton = makeButton(TextButtonNode::TEXT_RESTART,
                               Vec2(exitButton->getPositionX(), exitButton->getPositionY() - step),
                               anchor, size);
}

void GameOverLayer::removeButtonNodes() {
    engine::removeAndForget(continueButton);
    engine::removeAndForget(restartButton);
    engine::removeAndForget(exitButton);
}

void GameOverLayer::createIconNode() {
    removeIconNode();
    iconNode = engine::Sprite::create(kIconPicture);
    if (!iconNode) return;
    const engine::Size size = getContentSize();
    const engine::Rect frame = getFrameRect();
    const float pictureWidth = iconNode->getContentSize().width;
    // The anchor is the icon's lower right corner, so the picture extends left and up from the
    // middle of the screen's width.
    iconNode->setAnchorPoint(Vec2(1.f, 0.f));
    // Scales the picture to a fifth of the screen's width, whatever its own size: on a 1000 wide
    // screen a 400 wide picture gets the scale 0.5. The test avoids a division by zero for an
    // empty picture.
    if (pictureWidth > 0.f) iconNode->setScale(size.width * 0.2f / pictureWidth);
    iconNode->setPosition(size.width * 0.5f, frame.origin.y + frame.size.height * 0.45f);
    iconNode->setColor(kButtonText);
    iconNode->setOpacity(0);
    addChild(iconNode);
}

void GameOverLayer::removeIconNode() { engine::removeAndForget(iconNode); }

void GameOverLayer::createScoreNodes() {
    removeScoreNodes();
    const engine::Size size = getContentSize();
    const engine::Rect frame = getFrameRect();
    const GameManager* game = GameManager::getInstance();
    const StringManager* strings = StringManager::getInstance();
    // Upper left of the frame's middle, clear of the icon below and the buttons on the right.
    const float x = size.width * kScoreX;
    // This is the running top of the next label; make captures it by reference and lowers it after
    // each label.
    float y = frame.origin.y + frame.size.height * kScoreTop;
    // Builds one centred, transparent label with its top at y. A label that cannot be made returns
    // null and leaves y alone, so the next one takes its place without a gap.
    auto make = [&](const std::string& text, float fontScale, const engine::Color3B& colour) {
        engine::Label* label = engine::Label::createWithSystemFont(
            text, kSystemFontName, size.height * fontScale, engine::Size(size.width * 0.5f, 0.f),
            engine::TextHAlignment::Center);
        if (!label) return label;
        label->setAnchorPoint(Vec2(0.5f, 1.f));
        label->setPosition(x, y);
        label->setTextColor(opaque(colour));
        label->setOpacity(0);
        addChild(label);
        // The label's own height is used because the lines have different font sizes.
        y -= label->getContentSize().height;
        return label;
    };
    scoreLabel =
        make(strings->getString(kScoreTextKey, game->getScore()), kScoreFontScale, kButtonText);
    bestLabel =
        make(strings->getString(HudLayer::kBestTextKey, game->getBestScore(kInfiniteChapter)),
             kBestFontScale, kButtonText);
    // This line comes last, so its absence leaves no hole in the block.
    if (game->isBestRaised())
        newBestLabel = make(strings->getString(kNewBestTextKey), kBestFontScale, kAmber);
}

void GameOverLayer::removeScoreNodes() {
    engine::removeAndForget(scoreLabel);
    engine::removeAndForget(bestLabel);
    engine::removeAndForget(newBestLabel);
}

void GameOverLayer::showButtonNodes() {
    showButtonsInTurn({exitButton, restartButton, continueButton}, kButtonShowSeconds);
    if (iconNode) {
        // The resting place is read before the icon is lifted, because it is the target of the
        // fall.
        const Vec2 place = iconNode->getPosition();
        iconNode->stopAllActions();
        // Starts half the icon's displayed height above its place: an icon 200 high falls 100. The
        // bounding box is used because it includes the scale.
        iconNode->setPosition(place.x, place.y + iconNode->getBoundingBox().size.height * 0.5f);
        // Fade and fall run side by side for the same time; the ease carries the icon slightly
        // past its place before it settles.
        iconNode->runAction(engine::Spawn::create(
            {engine::FadeTo::create(kIconFallSeconds, 255),
             engine::EaseBackOut::create(engine::MoveTo::create(kIconFallSeconds, place))}));
    }
    for (engine::Label* label : {scoreLabel, bestLabel, newBestLabel}) {
        if (label) label->runAction(engine::FadeTo::create(kIconFallSeconds, 255));
    }
    playShowSound();
}

void GameOverLayer::playShowSound() {
    AudioManager::getInstance()->playAudio(AudioManager::AUDIO_GAMEOVER);
}

void GameOverLayer::hideContent() {
    hideButtonsInTurn({exitButton, restartButton, continueButton}, kButtonHideSeconds);
    if (iconNode) {
        // A fall still running would pull the icon back onto the frame.
        iconNode->stopAllActions();
        // The rise is relative, so it starts from wherever the icon is, even if its fall was cut
        // short.
        const float rise = iconNode->getBoundingBox().size.height * 0.5f;
        iconNode->runAction(
            engine::Spawn::create({engine::FadeTo::create(kIconRiseSeconds, 0),
                                   engine::EaseBackIn::create(engine::MoveBy::create(
                                       kIconRiseSeconds, Vec2(0.f, rise)))}));
    }
    for (engine::Label* label : {scoreLabel, bestLabel, newBestLabel}) {
        if (!label) continue;
        // A fade-in still running would write the opacity at the same time as the fade-out.
        label->stopAllActions();
        label->runAction(engine::FadeTo::create(kIconRiseSeconds, 0));
    }
}

const char* GameOverLayer::getPopupRemoveNotification() const { return kNotifyRemoveGameOver; }

// Only asks for the video; nothing here resumes the run or closes the screen.
void GameOverLayer::callback_continue() {
    HelperManager::getInstance()->showRewardVideo(kPlacementRewardContinue);
}

void GameOverLayer::callback_restart() {
    engine::NotificationCenter::getInstance()->postNotification(kNotifyRestartGame);
}

void GameOverLayer::callback_exit() {
    engine::NotificationCenter::getInstance()->postNotification(kNotifyExitGame);
}

// The order matches the button ids 1, 2 and 3. A missing continue button leaves a null in its
// slot, so restart and exit keep their positions.
std::vector<TextButtonNode*> GameOverLayer::getPressableButtons() const {
    return {continueButton, restartButton, exitButton};
}

// These ids have to stay in step with the cases in onButtonReleased.
bool GameOverLayer::decidesOn(std::int32_t id) const { return id == 2 || id == 3; }

void GameOverLayer::onButtonReleased(std::int32_t id) {
    switch (id) {
        case 1:
            // The call is virtual, so a subclass can give the first button another action and keep
            // this dispatch.
            callback_continue();
            break;
        case 2:
            callback_restart();
            break;
        case 3:
            callback_exit();
            break;
        default:
            break;
    }
}
