/*
 * Builds a message with no, one or two buttons, moves them in and out, and runs one of two stored
 * actions when a button is released. `onInitialize` has to come first, since it creates all that
 * the show and hide methods move. The rest is mostly overrides through which the popup base gets
 * the buttons, learns whether an id decides anything and reports a release. Ids tie these
 * together: 1 stands for the first button and action, 2 for the second.
 */
#include "game/screens/message_box_layer.h"

#include <utility>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/ref.h"
#include "game/common/game_constants.h"
#include "game/common/notification_names.h"
#include "game/common/palette.h"

using engine::Vec2;

namespace {
// Positions name a button's lower right corner. With the right edge at 95% of the width and a
// button 60% wide, it reaches from 35% to 95%.
const engine::Vec2 kButtonAnchor(1.f, 0.f);
/// How long the message takes to rise onto the frame, and to drop away (seconds).
constexpr float kMessageRiseSeconds = 0.5f;
constexpr float kMessageDropSeconds = 0.5f;
}  // namespace

MessageBoxLayer* MessageBoxLayer::create() { return engine::makeAutoreleased<MessageBoxLayer>(); }

MessageBoxLayer::~MessageBoxLayer() {
    removeButtonNodes();
    removeMessageNode();
}

void MessageBoxLayer::onInitialize(LAYERTYPE type, MESSAGEBOXTYPE boxType, const std::string& text,
                                   Callback first, Callback second) {
    setLayerType(type);
    createFrameNode();
    createButtonNodes(boxType);
    createMessageNode(text);
    // The actions come by value and are moved into place. Either may be empty: its button then
    // does nothing, and `decidesOn` says so.
    firstCallback = std::move(first);
    secondCallback = std::move(second);
}

// Depends on the screen's width alone: 1000 wide gives a button of 600 x 120.
engine::Size MessageBoxLayer::getButtonSize() const {
    const float width = getContentSize().width * 0.6f;
    return {width, width * 0.2f};
}

// Clears the old buttons first, so a second call replaces them and a change from two buttons to
// one leaves no stale second button.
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

// Stored as the first button although it stands in the lower place, so its id is 1 and it runs the
// first action. The second action has no button in such a box.
void MessageBoxLayer::createSingleButton(TextButtonNode::BUTTONTYPE type) {
    // The only button takes the lower button's place.
    const engine::Size size = getContentSize();
    const engine::Rect frame = getFrameRect();
    firstButton =
        makeButton(type, Vec2(size.width * 0.95f, frame.origin.y + frame.size.height * 0.2f),
                   kButtonAnchor, getButtonSize());
}

void MessageBoxLayer::createTwoButton(TextButtonNode::BUTTONTYPE firstType,
                                      TextButtonNode::BUTTONTYPE secondType) {
    const engine::Size size = getContentSize();
    const engine::Rect frame = getFrameRect();
    // The lower button is made first because the upper one stands on its top edge: with a height
    // of 120, the upper button's bottom lies 120 above the lower one's.
    secondButton =
        makeButton(secondType, Vec2(size.width * 0.95f, frame.origin.y + frame.size.height * 0.2f),
                   kButtonAnchor, getButtonSize());
    // The upper button has nothing to stand on without the lower one, so the box then has no
    // buttons.
    if (!secondButton) return;
    // The upper button carries the first (affirmative) action.
    firstButton = makeButton(
        firstType, Vec2(secondButton->getPositionX(), secondButton->getBoundingBox().getMaxY()),
        kButtonAnchor, getButtonSize());
}

void MessageBoxLayer::removeButtonNodes() {
    engine::removeAndForget(firstButton);
    engine::removeAndForget(secondButton);
}

void MessageBoxLayer::createMessageNode(const std::string& text) {
    removeMessageNode();
    const engine::Size size = getContentSize();
    const engine::Size box(size.width * 0.6f, size.height * 0.25f);
    // The font size is a seventh of the text box's height: a screen 2000 high gives a box of 500
    // and a size of about 71.
    messageNode = engine::Label::createWithSystemFont(text, kSystemFontName, box.height / 7.f, box,
                                                      engine::TextHAlignment::Center,
                                                      engine::TextVAlignment::Center);
    if (!messageNode) return;
    const engine::Rect frame = getFrameRect();
    messageNode->setAnchorPoint(Vec2(1.f, 0.f));
    // Right-aligned like the buttons, but at 65% of the width from the frame's left edge; being
    // 60% wide, the text box starts 5% in.
    messageNode->setPosition(frame.origin.x + size.width * 0.65f,
                             frame.origin.y + frame.size.height * 0.4f);
    messageNode->setLineSpacing(9.f);
    messageNode->setTextColor(opaque(kButtonText));
    messageNode->setOpacity(0);
    addChild(messageNode);
}

void MessageBoxLayer::removeMessageNode() { engine::removeAndForget(messageNode); }

void MessageBoxLayer::showButtonNodes() {
    showButtonsInTurn({firstButton, secondButton}, kButtonShowSeconds);
    if (messageNode) {
        // The place is read before the message is lowered by half its height, and the rise ends
        // there, so the message must be at rest when this is called.
        const Vec2 place = messageNode->getPosition();
        messageNode->setPosition(place.x, place.y - messageNode->getContentSize().height * 0.5f);
        messageNode->runAction(engine::Spawn::create(
            {engine::FadeTo::create(kMessageRiseSeconds, 255),
             engine::EaseBackOut::create(engine::MoveTo::create(kMessageRiseSeconds, place))}));
    }
}

void MessageBoxLayer::hideContent() {
    hideButtonsInTurn({firstButton, secondButton}, kButtonHideSeconds);
    if (messageNode) {
        // A rise still running would work against the drop. The drop is relative, so it starts
        // from wherever the message has got to.
        messageNode->stopAllActions();
        const float drop = messageNode->getContentSize().height * 0.5f;
        messageNode->runAction(
            engine::Spawn::create({engine::FadeTo::create(kMessageDropSeconds, 0),
                                   engine::EaseBackIn::create(engine::MoveBy::create(
                                       kMessageDropSeconds, Vec2(0.f, -drop)))}));
    }
}

const char* MessageBoxLayer::getPopupRemoveNotification() const { return kNotifyRemoveMessageBox; }

void MessageBoxLayer::onExecuteButton1_Callback() {
    // Calling an empty `std::function` throws, hence the test.
    if (firstCallback) firstCallback();
}

void MessageBoxLayer::onExecuteButton2_Callback() {
    if (secondCallback) secondCallback();
}

// The second entry is null in a one-button box, and both are null without buttons, so whoever
// walks the list has to allow for null.
std::vector<TextButtonNode*> MessageBoxLayer::getPressableButtons() const {
    return {firstButton, secondButton};
}

// Has to agree with `onButtonReleased` on which id belongs to which action. The cast is needed
// because `std::function` converts to bool only explicitly.
bool MessageBoxLayer::decidesOn(std::int32_t id) const {
    if (id == 1) return static_cast<bool>(firstCallback);
    if (id == 2) return static_cast<bool>(secondCallback);
    return false;
}

void MessageBoxLayer::onButtonReleased(std::int32_t id) {
    if (id == 1) {
        onExecuteButton1_Callback();
    } else if (id == 2) {
        onExecuteButton2_Callback();
    }
}
