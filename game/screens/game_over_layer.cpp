#include "game/screens/game_over_layer.h"

#include <initializer_list>
#include <utility>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/shell/game_manager.h"

using engine::Vec2;

namespace {
constexpr engine::Color3B kFrameColor{50, 50, 50};
constexpr engine::Color3B kIconColor{210, 210, 190};
constexpr float kFrameSkewY = -30.f;
}  // namespace

GameOverLayer* GameOverLayer::create() { return engine::makeAutoreleased<GameOverLayer>(); }

GameOverLayer::~GameOverLayer() {
    removeIconNode();
    removeButtonNodes();
    removeFrameNode();
}

void GameOverLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    createFrameNode();
    createButtonNodes();
    createIconNode();
}

void GameOverLayer::createFrameNode() {
    removeFrameNode();
    frameNode = engine::Sprite::create(kFramePicture);
    if (!frameNode) return;
    const engine::Size size = getContentSize();
    frameNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    frameNode->setCenterRectNormalized(engine::Rect(0.4f, 0.4f, 0.2f, 0.2f));
    frameNode->setContentSize(engine::Size(size.width, size.width * 0.7f));
    frameNode->setSkewY(kFrameSkewY);
    frameNode->setPosition(size.width * 0.5f, size.height * 0.5f);
    frameNode->setColor(kFrameColor);
    frameNode->setOpacity(0);
    addChild(frameNode);
}

void GameOverLayer::removeFrameNode() {
    if (!frameNode) return;
    frameNode->removeFromParentAndCleanup(true);
    frameNode = nullptr;
}

engine::Size GameOverLayer::getButtonSize() const {
    const float width = getContentSize().width * 0.7f;
    return {width, width * 0.15f};
}

TextButtonNode* GameOverLayer::makeButton(TextButtonNode::BUTTONTYPE type, const Vec2& position) {
    TextButtonNode* button = TextButtonNode::create();
    if (!button) return nullptr;
    button->setAnchorPoint(Vec2(1.f, 1.f));
    button->setContentSize(getButtonSize());
    button->setPosition(position);
    button->initialize(type);
    button->hideButton(0.f, 0.f);
    addChild(button);
    return button;
}

void GameOverLayer::createButtonNodes() {
    removeButtonNodes();
    const engine::Rect frame = frameNode ? frameNode->getBoundingBox() : engine::Rect();
    const float step = getButtonSize().height;
    // Right-aligned against the frame's right side, with a small margin.
    const float right = frame.getMaxX() - getButtonSize().width * 0.05f;
    if (GameManager::getInstance()->getContinueCount() >= 1) {
        continueButton = makeButton(TextButtonNode::TEXT_SHOWVIDEO,
                                    Vec2(right, frame.origin.y + frame.size.height * 0.45f));
    }
    const Vec2 exitPlace =
        continueButton ? Vec2(continueButton->getPositionX(), continueButton->getPositionY() - step)
                       : Vec2(right, frame.origin.y + frame.size.height * 0.5f - step);
    exitButton = makeButton(TextButtonNode::TEXT_EXIT, exitPlace);
    if (!exitButton) return;
    restartButton = makeButton(TextButtonNode::TEXT_RESTART,
                               Vec2(exitButton->getPositionX(), exitButton->getPositionY() - step));
}

void GameOverLayer::removeButtonNodes() {
    for (TextButtonNode** button : {&continueButton, &restartButton, &exitButton}) {
        if (!*button) continue;
        (*button)->removeFromParentAndCleanup(true);
        *button = nullptr;
    }
}

void GameOverLayer::createIconNode() {
    removeIconNode();
    iconNode = engine::Sprite::create(kIconPicture);
    if (!iconNode) return;
    const engine::Size size = getContentSize();
    const engine::Rect frame = frameNode ? frameNode->getBoundingBox() : engine::Rect();
    const float pictureWidth = iconNode->getContentSize().width;
    iconNode->setAnchorPoint(Vec2(1.f, 0.f));
    if (pictureWidth > 0.f) iconNode->setScale(size.width * 0.2f / pictureWidth);
    iconNode->setPosition(size.width * 0.5f, frame.origin.y + frame.size.height * 0.45f);
    iconNode->setColor(kIconColor);
    iconNode->setOpacity(0);
    addChild(iconNode);
}

void GameOverLayer::removeIconNode() {
    if (!iconNode) return;
    iconNode->removeFromParentAndCleanup(true);
    iconNode = nullptr;
}

void GameOverLayer::onShowDone() {
    LayerBase::onShowDone();
    showNode();
}

void GameOverLayer::showNode() {
    // Closed while it was still sliding in: it must not come back when the slide ends.
    if (closing) return;
    if (!frameNode) {
        showButtonNodes();
        return;
    }
    const float height = getContentSize().height;
    frameNode->stopAllActions();
    frameNode->setOpacity(0);
    frameNode->setPositionY(height * 0.8f);
    const Vec2 rest(frameNode->getPositionX(), height * 0.5f);
    frameNode->runAction(
        engine::Sequence::create({engine::Spawn::create({engine::FadeTo::create(0.3f, 200),
                                                         engine::MoveTo::create(0.3f, rest)}),
                                  engine::CallFunc::create([this] { showButtonNodes(); })}));
}

void GameOverLayer::showButtonNodes() {
    float delay = 0.f;
    for (TextButtonNode* button : {exitButton, restartButton, continueButton}) {
        if (!button) continue;
        button->showButton(delay, 0.5f);
        delay += 0.05f;
    }
    if (iconNode) {
        const Vec2 place = iconNode->getPosition();
        iconNode->stopAllActions();
        iconNode->setPosition(place.x, place.y + iconNode->getBoundingBox().size.height * 0.5f);
        iconNode->runAction(engine::Spawn::create(
            {engine::FadeTo::create(0.5f, 255),
             engine::EaseBackOut::create(engine::MoveTo::create(0.5f, place))}));
    }
    AudioManager::getInstance()->playAudio(AudioManager::AUDIO_GAMEOVER);
}

void GameOverLayer::hideNode() {
    decided = true;       // a closing screen takes no more presses
    if (closing) return;  // already on its way out
    closing = true;
    float delay = 0.f;
    for (TextButtonNode* button : {exitButton, restartButton, continueButton}) {
        if (!button) continue;
        button->hideButton(delay, 0.3f);
        delay += 0.05f;
    }
    if (iconNode) {
        // A fall still running would pull the icon back onto the frame.
        iconNode->stopAllActions();
        const float rise = iconNode->getBoundingBox().size.height * 0.5f;
        iconNode->runAction(engine::Spawn::create(
            {engine::FadeTo::create(0.5f, 0),
             engine::EaseBackIn::create(engine::MoveBy::create(0.5f, Vec2(0.f, rise)))}));
    }
    auto* done = engine::CallFunc::create([this] { hideNodeDone(); });
    if (!frameNode) {
        // Nothing to fade: the screen still leaves when the frame would have.
        runAction(engine::Sequence::create({engine::DelayTime::create(0.7f), done}));
        return;
    }
    frameNode->stopAllActions();
    const Vec2 away(frameNode->getPositionX(), getContentSize().height * 0.8f);
    frameNode->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(0.7f, 0),
                                engine::EaseBackIn::create(engine::MoveTo::create(0.7f, away))}),
         done}));
}

void GameOverLayer::hideNodeDone() {
    engine::NotificationCenter::getInstance()->postNotification(kRemoveNotification);
}

void GameOverLayer::callback_continue() {
    HelperManager::getInstance()->showRewardVideo(kPlacementRewardContinue);
}

void GameOverLayer::callback_restart() {
    engine::NotificationCenter::getInstance()->postNotification("RESTART_GAME");
}

void GameOverLayer::callback_exit() {
    engine::NotificationCenter::getInstance()->postNotification("EXIT_GAME");
}

bool GameOverLayer::touchBegan(const Vec2& point) {
    if (!decided) {
        const std::pair<TextButtonNode*, std::int32_t> buttons[] = {
            {continueButton, 1}, {restartButton, 2}, {exitButton, 3}};
        for (const auto& [button, id] : buttons) {
            if (!button || !button->getBoundingBox().containsPoint(point)) continue;
            pressedButton = id;
            button->select();
            return true;
        }
    }
    return getDisplay();
}

void GameOverLayer::touchEnd(const Vec2& point) {
    for (TextButtonNode* button : {continueButton, restartButton, exitButton})
        if (button) button->unselect();
    const std::int32_t pressed = pressedButton;
    pressedButton = 0;
    if (decided) return;
    const auto releasedOn = [&point](const TextButtonNode* button) {
        return button && button->getBoundingBox().containsPoint(point);
    };
    // What follows may close or replace this screen: keep it alive until the action returns.
    engine::RefPtr<GameOverLayer> keep(this);
    if (pressed == 1 && releasedOn(continueButton)) {
        // No decision: without a reward the screen stays and can be used again.
        callback_continue();
    } else if (pressed == 2 && releasedOn(restartButton)) {
        decided = true;
        callback_restart();
    } else if (pressed == 3 && releasedOn(exitButton)) {
        decided = true;
        callback_exit();
    }
}
