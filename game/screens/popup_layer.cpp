/*
 * Carries a pop-up from its entry to its removal request: the frame drops in, the subclass's
 * buttons follow, a touch may make one decision, and the frame rises away. onShowDone starts
 * showNode, whose action sequence ends in showButtonNodes; hideNode ends in hideNodeDone in the
 * same manner. A press spans two calls, with touchBegan storing the button's id and touchEnd
 * acting on it. The flags closing and decided are set here but not reset, so a closed screen
 * cannot be shown again.
 */
#include "game/screens/popup_layer.h"

#include <cstddef>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "game/common/palette.h"
#include "game/screens/buttons_in_turn.h"

using engine::Vec2;

namespace {
constexpr float kFrameSkewY = -30.f;
constexpr std::uint8_t kFrameShownOpacity = 200;
}  // namespace

PopupLayer::~PopupLayer() { removeFrameNode(); }

// Builds the frame transparent at its resting place; showNode later lifts it and lets it drop. The
// layer's content size must be set beforehand, because the frame is measured from it: a layer 600
// wide gets a frame 600 by 420.
void PopupLayer::createFrameNode() {
    removeFrameNode();
    frameNode = engine::Sprite::create(kFramePicture);
    if (!frameNode) return;
    const engine::Size size = getContentSize();
    frameNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    frameNode->setCenterRectNormalized(engine::Rect(0.4f, 0.4f, 0.2f, 0.2f));
    frameNode->setContentSize(engine::Size(size.width, size.width * 0.7f));
    frameNode->setSkewY(kFrameSkewY);
    frameNode->setPosition(size.width * 0.5f, size.height * 0.5f);
    frameNode->setColor(kDarkGrey);
    frameNode->setOpacity(0);
    addChild(frameNode);
}

void PopupLayer::removeFrameNode() { engine::removeAndForget(frameNode); }

engine::Rect PopupLayer::getFrameRect() const {
    return frameNode ? frameNode->getBoundingBox() : engine::Rect();
}

TextButtonNode* PopupLayer::makeButton(TextButtonNode::BUTTONTYPE type, const Vec2& position,
                                       const Vec2& anchor, const engine::Size& size) {
    TextButtonNode* button = TextButtonNode::create();
    if (!button) return nullptr;
    button->setAnchorPoint(anchor);
    // The size has to be in place before initialize, which lays the label out from it.
    button->setContentSize(size);
    button->setPosition(position);
    button->initialize(type);
    // With a zero duration the label is moved aside and made transparent at once, without an
    // action.
    button->hideButton(0.f, 0.f);
    addChild(button);
    return button;
}

void PopupLayer::showButtonsInTurn(std::initializer_list<TextButtonNode*> buttons, float duration) {
    slideButtonsInTurn(buttons, true, duration);
}

void PopupLayer::hideButtonsInTurn(std::initializer_list<TextButtonNode*> buttons, float duration) {
    slideButtonsInTurn(buttons, false, duration);
}

void PopupLayer::onShowDone() {
    LayerBase::onShowDone();
    showNode();
}

void PopupLayer::showNode() {
    // Closed while it was still sliding in: it must not come back when the slide ends.
    if (closing) return;
    if (!frameNode) {
        showButtonNodes();
        return;
    }
    const float height = getContentSize().height;
    // Clears a drop still running, then starts over from the top: on a layer 1000 high the frame
    // falls from y 800 to 500.
    frameNode->stopAllActions();
    frameNode->setOpacity(0);
    frameNode->setPositionY(height * 0.8f);
    const Vec2 rest(frameNode->getPositionX(), height * 0.5f);
    frameNode->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(kFrameDropSeconds, kFrameShownOpacity),
                                engine::MoveTo::create(kFrameDropSeconds, rest)}),
         engine::CallFunc::create([this] { showButtonNodes(); })}));
}

void PopupLayer::hideNode() {
    decided = true;       // a closing screen takes no more presses
    if (closing) return;  // already on its way out (a second back key)
    closing = true;
    hideContent();
    // One of the two paths below uses this action, and both reach it after kFrameRiseSeconds, so
    // the owner sees the same timing with or without a frame.
    auto* done = engine::CallFunc::create([this] { hideNodeDone(); });
    if (!frameNode) {
        // Nothing to fade: the screen still leaves when the frame would have.
        runAction(engine::Sequence::create({engine::DelayTime::create(kFrameRiseSeconds), done}));
        return;
    }
    // Also drops the pending showButtonNodes call if the frame is still coming in, so no buttons
    // appear on a closing screen.
    frameNode->stopAllActions();
    const Vec2 away(frameNode->getPositionX(), getContentSize().height * 0.8f);
    frameNode->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::FadeTo::create(kFrameRiseSeconds, 0),
              engine::EaseBackIn::create(engine::MoveTo::create(kFrameRiseSeconds, away))}),
         done}));
}

void PopupLayer::hideNodeDone() {
    engine::NotificationCenter::getInstance()->postNotification(getPopupRemoveNotification());
}

bool PopupLayer::touchBegan(const Vec2& point) {
    if (!decided) {
        std::int32_t id = 0;
        for (TextButtonNode* button : getPressableButtons()) {
            // Counted before the null check, so a missing button keeps its id: in {a, null, c} the
            // last one is still 3.
            ++id;
            if (!button || !button->getBoundingBox().containsPoint(point)) continue;
            // A button still sliding in is not where it will be: another one may be passing
            // under the finger.
            if (pressesWaitForShow() && !button->getReady()) continue;
            pressedButton = id;
            button->select();
            return true;
        }
    }
    return getDisplay();
}

void PopupLayer::touchEnd(const Vec2& point) {
    const std::vector<TextButtonNode*> buttons = getPressableButtons();
    for (TextButtonNode* button : buttons)
        if (button) button->unselect();
    // Taken and cleared before the early returns, so no path leaves a button held.
    const std::int32_t pressed = pressedButton;
    pressedButton = 0;
    if (decided) return;
    // The list is fetched anew on release and may be shorter than it was at the press.
    if (pressed < 1 || pressed > static_cast<std::int32_t>(buttons.size())) return;
    const TextButtonNode* button = buttons[static_cast<std::size_t>(pressed - 1)];
    // Sliding off the button before letting go cancels the press.
    if (!button || !button->getBoundingBox().containsPoint(point)) return;
    // The action may close, replace or remove this screen: keep it alive until it returns.
    engine::RefPtr<PopupLayer> keep(this);
    // Set before the action runs, so that a touch arriving during it is already refused.
    if (decidesOn(pressed)) decided = true;
    onButtonReleased(pressed);
}
