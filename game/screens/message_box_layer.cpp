#include "game/screens/message_box_layer.h"

#include <utility>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "game/shell/game_manager.h"

using engine::Vec2;

namespace {
constexpr engine::Color3B kFrameColor{50, 50, 50};
constexpr engine::Color4B kMessageColor{210, 210, 190, 255};
constexpr float kFrameSkewY = -30.f;
}  // namespace

MessageBoxLayer* MessageBoxLayer::create() { return engine::makeAutoreleased<MessageBoxLayer>(); }

MessageBoxLayer::~MessageBoxLayer() {
    removeButtonNodes();
    removeMessageNode();
    removeFrameNode();
}

void MessageBoxLayer::onInitialize(LAYERTYPE type, MESSAGEBOXTYPE boxType, const std::string& text,
                                   Callback first, Callback second) {
    setLayerType(type);
    createFrameNode();
    createButtonNodes(boxType);
    createMessageNode(text);
    firstCallback = std::move(first);
    secondCallback = std::move(second);
}

void MessageBoxLayer::createFrameNode() {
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

void MessageBoxLayer::removeFrameNode() {
    if (!frameNode) return;
    frameNode->removeFromParentAndCleanup(true);
    frameNode = nullptr;
}

engine::Size MessageBoxLayer::getButtonSize() const {
    const float width = getContentSize().width * 0.6f;
    return {width, width * 0.2f};
}

TextButtonNode* MessageBoxLayer::makeButton(TextButtonNode::BUTTONTYPE type, const Vec2& position) {
    TextButtonNode* button = TextButtonNode::create();
    if (!button) return nullptr;
    button->setAnchorPoint(Vec2(1.f, 0.f));
    button->setContentSize(getButtonSize());
    button->setPosition(position);
    button->initialize(type);
    button->hideButton(0.f, 0.f);
    addChild(button);
    return button;
}

void MessageBoxLayer::createButtonNodes(MESSAGEBOXTYPE boxType) {
    removeButtonNodes();
    switch (boxType) {
        case MESSAGEBOX_CLOSE:
            createSingleButton(TextButtonNode::TEXT_CLOSE);
            break;
        case MESSAGEBOX_OK:
            createSingleButton(TextButtonNode::TEXT_OK);
            break;
        case MESSAGEBOX_YESNO:
            createTwoButton(TextButtonNode::TEXT_YES, TextButtonNode::TEXT_NO);
            break;
        case MESSAGEBOX_OKCANCEL:
            createTwoButton(TextButtonNode::TEXT_OK, TextButtonNode::TEXT_CANCEL);
            break;
        case MESSAGEBOX_NONE:
        default:
            break;
    }
}

void MessageBoxLayer::createSingleButton(TextButtonNode::BUTTONTYPE type) {
    // The only button takes the lower button's place.
    const engine::Size size = getContentSize();
    const engine::Rect frame = frameNode ? frameNode->getBoundingBox() : engine::Rect();
    firstButton =
        makeButton(type, Vec2(size.width * 0.95f, frame.origin.y + frame.size.height * 0.2f));
}

void MessageBoxLayer::createTwoButton(TextButtonNode::BUTTONTYPE firstType,
                                      TextButtonNode::BUTTONTYPE secondType) {
    const engine::Size size = getContentSize();
    const engine::Rect frame = frameNode ? frameNode->getBoundingBox() : engine::Rect();
    secondButton =
        makeButton(secondType, Vec2(size.width * 0.95f, frame.origin.y + frame.size.height * 0.2f));
    if (!secondButton) return;
    // The upper button carries the first (affirmative) action.
    firstButton = makeButton(
        firstType, Vec2(secondButton->getPositionX(), secondButton->getBoundingBox().getMaxY()));
}

void MessageBoxLayer::removeButtonNodes() {
    if (firstButton) {
        firstButton->removeFromParentAndCleanup(true);
        firstButton = nullptr;
    }
    if (secondButton) {
        secondButton->removeFromParentAndCleanup(true);
        secondButton = nullptr;
    }
}

void MessageBoxLayer::createMessageNode(const std::string& text) {
    removeMessageNode();
    const engine::Size size = getContentSize();
    const engine::Size box(size.width * 0.6f, size.height * 0.25f);
    messageNode = engine::Label::createWithSystemFont(text, kSystemFontName, box.height / 7.f, box,
                                                      engine::TextHAlignment::Center,
                                                      engine::TextVAlignment::Center);
    if (!messageNode) return;
    const engine::Rect frame = frameNode ? frameNode->getBoundingBox() : engine::Rect();
    messageNode->setAnchorPoint(Vec2(1.f, 0.f));
    messageNode->setPosition(frame.origin.x + size.width * 0.65f,
                             frame.origin.y + frame.size.height * 0.4f);
    messageNode->setLineSpacing(9.f);
    messageNode->setTextColor(kMessageColor);
    messageNode->setOpacity(0);
    addChild(messageNode);
}

void MessageBoxLayer::removeMessageNode() {
    if (!messageNode) return;
    messageNode->removeFromParentAndCleanup(true);
    messageNode = nullptr;
}

void MessageBoxLayer::onShowDone() {
    LayerBase::onShowDone();
    showNode();
}

void MessageBoxLayer::showNode() {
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

void MessageBoxLayer::showButtonNodes() {
    if (firstButton) firstButton->showButton(0.f, 0.5f);
    if (secondButton) secondButton->showButton(firstButton ? 0.05f : 0.f, 0.5f);
    if (messageNode) {
        const Vec2 place = messageNode->getPosition();
        messageNode->setPosition(place.x, place.y - messageNode->getContentSize().height * 0.5f);
        messageNode->runAction(engine::Spawn::create(
            {engine::FadeTo::create(0.5f, 255),
             engine::EaseBackOut::create(engine::MoveTo::create(0.5f, place))}));
    }
}

void MessageBoxLayer::hideNode() {
    decided = true;       // a closing box takes no more presses
    if (closing) return;  // already on its way out (a second back key)
    closing = true;
    if (firstButton) firstButton->hideButton(0.f, 0.3f);
    if (secondButton) secondButton->hideButton(firstButton ? 0.05f : 0.f, 0.3f);
    if (messageNode) {
        messageNode->stopAllActions();
        const float drop = messageNode->getContentSize().height * 0.5f;
        messageNode->runAction(engine::Spawn::create(
            {engine::FadeTo::create(0.5f, 0),
             engine::EaseBackIn::create(engine::MoveBy::create(0.5f, Vec2(0.f, -drop)))}));
    }
    auto* done = engine::CallFunc::create([this] { hideNodeDone(); });
    if (!frameNode) {
        // Nothing to fade: the box still leaves when the frame would have.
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

void MessageBoxLayer::hideNodeDone() {
    engine::NotificationCenter::getInstance()->postNotification(kRemoveNotification);
}

void MessageBoxLayer::onExecuteButton1_Callback() {
    if (firstCallback) firstCallback();
}

void MessageBoxLayer::onExecuteButton2_Callback() {
    if (secondCallback) secondCallback();
}

bool MessageBoxLayer::touchBegan(const Vec2& point) {
    if (!decided) {
        if (firstButton && firstButton->getBoundingBox().containsPoint(point)) {
            pressedButton = 1;
            firstButton->select();
            return true;
        }
        if (secondButton && secondButton->getBoundingBox().containsPoint(point)) {
            pressedButton = 2;
            secondButton->select();
            return true;
        }
    }
    return getDisplay();
}

void MessageBoxLayer::touchEnd(const Vec2& point) {
    if (firstButton) firstButton->unselect();
    if (secondButton) secondButton->unselect();
    const std::int32_t pressed = pressedButton;
    pressedButton = 0;
    if (decided) return;
    // The action may close, replace or remove this box: keep it alive until it returns.
    engine::RefPtr<MessageBoxLayer> keep(this);
    if (pressed == 1 && firstButton && firstButton->getBoundingBox().containsPoint(point)) {
        decided = static_cast<bool>(firstCallback);  // an empty action decides nothing
        onExecuteButton1_Callback();
    } else if (pressed == 2 && secondButton &&
               secondButton->getBoundingBox().containsPoint(point)) {
        decided = static_cast<bool>(secondCallback);
        onExecuteButton2_Callback();
    }
}
