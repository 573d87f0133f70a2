/*
 * Shows a text button whose label slides and fades while the button node itself stays put, so its
 * bounding box marks the final place throughout. showButton and hideButton both cancel the
 * previous slide before starting their own, which lets either interrupt the other. The ready flag
 * follows the slide: set once the label has arrived, cleared as soon as it starts to leave.
 */
#include "game/screens/text_button_node.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"

using engine::Vec2;

TextButtonNode* TextButtonNode::create() { return engine::makeAutoreleased<TextButtonNode>(); }

TextButtonNode::~TextButtonNode() { removeTextNode(); }

void TextButtonNode::initialize(BUTTONTYPE type) {
    buttonType = type;
    createTextNode(type);
}

std::string TextButtonNode::getTextKey(BUTTONTYPE type) {
    switch (type) {
        case TEXT_LEADERBOARD:
            return "button_leaderboard";
        case TEXT_FEEDBACK:
            return "button_feedback";
        case TEXT_SHARE:
            return "button_share";
        case TEXT_RATE:
            return "button_rate";
        case TEXT_RESET:
            return "button_reset";
        case TEXT_SHOWVIDEO:
            return "button_showvideo";
        case TEXT_RESTART:
            return "button_restart";
        case TEXT_EXIT:
            return "button_exit";
        case TEXT_YES:
            return "button_yes";
        case TEXT_NO:
            return "button_no";
        case TEXT_OK:
            return "button_ok";
        case TEXT_CANCEL:
            return "button_cancel";
        case TEXT_CLOSE:
            return "button_close";
        case TEXT_ASSIST:
            return "button_assist";
        case TEXT_ASSIST_DONE:
            return "button_assist_done";
        case TEXT_NONE:
        default:
            return {};
    }
}

// Position and text size come from the button's content size, so a later resize needs a new call.
void TextButtonNode::createTextNode(BUTTONTYPE type) {
    removeTextNode();
    // Right-aligned against the button's right edge.
    const engine::Size size = getContentSize();
    textNode = createLabel(getTextKey(type),
                           {getTextSize(size.height), size, engine::TextHAlignment::Right,
                            Vec2(1.f, 0.5f), Vec2(size.width, size.height * 0.5f)},
                           this, BUTTON_NORMAL_COLOR);
}

void TextButtonNode::removeTextNode() { engine::removeAndForget(textNode); }

void TextButtonNode::showButton(float delay, float duration) {
    if (!textNode) return;
    const float width = getContentSize().width;
    stopActionsButPressTint(textNode);
    // The label is anchored at its right edge: on a button 200 wide that edge travels from x 100
    // to 200.
    textNode->setPositionX(width * 0.5f);
    const Vec2 target(width, textNode->getPositionY());
    // Without a duration the delay is ignored too, and the button is ready on return.
    if (duration == 0.f) {
        textNode->setPosition(target);
        textNode->setOpacity(255);
        setReady(true);
        return;
    }
    auto* slide = engine::Spawn::create(
        {engine::FadeTo::create(duration, 255),
         engine::EaseBackOut::create(engine::MoveTo::create(duration, target))});
    // The delay stays outside the easing, which shapes only the slide. With a delay of 0.2 and a
    // duration of 0.5 the button is ready after 0.7 s.
    textNode->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::EaseOut::create(slide, 3.f),
         engine::CallFunc::create([this] { setReady(true); })}));
}

void TextButtonNode::hideButton(float delay, float duration) {
    if (!textNode) return;
    // This also discards a pending setReady(true) from an unfinished entry, which would otherwise
    // mark a leaving button as ready.
    stopActionsButPressTint(textNode);
    setReady(false);
    const Vec2 target(getContentSize().width * 1.5f, textNode->getPositionY());
    if (duration == 0.f) {
        textNode->setPosition(target);
        // The move alone does not clear the button: at width 200 the label then covers x 100 to
        // 300, so it is the opacity that hides it.
        textNode->setOpacity(0);
        return;
    }
    auto* slide = engine::Spawn::create(
        {engine::FadeTo::create(duration, 0),
         engine::EaseBackIn::create(engine::MoveTo::create(duration, target))});
    textNode->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::EaseIn::create(slide, 3.f)}));
}

void TextButtonNode::select() {
    ButtonBase::select();
    tintPressState(textNode, BUTTON_PRESSED_COLOR);
}

// PopupLayer::touchEnd calls this for each button it has, pressed or not, so it must also suit a
// button that was never selected.
void TextButtonNode::unselect() { tintPressState(textNode, BUTTON_NORMAL_COLOR); }
