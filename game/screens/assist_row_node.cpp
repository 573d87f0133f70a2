/*
 * Builds and animates a row whose labels all hang from one content node. Showing and hiding slide
 * that node sideways while each label fades on its own, and the row's own position never changes.
 * initialize() must come first, since without a content node both animations return at once. Press
 * tints run on the labels beside the fades and are left running when a slide starts.
 */
#include "game/screens/assist_row_node.h"

#include <string>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/ref.h"
#include "game/services/string_manager.h"

using engine::Vec2;

namespace {

/// The value's text: the speed in percent, a switch as the locale's "On" or "Off".
std::string valueText(AssistSettings::Option option, std::int32_t value) {
    // 80 gives "80 %"; for a switch any value but 0 counts as on.
    if (option == AssistSettings::Option::SPEED) return std::to_string(value) + " %";
    return StringManager::getInstance()->getString(value != 0 ? "assist_on" : "assist_off");
}

}  // namespace

AssistRowNode* AssistRowNode::create() { return engine::makeAutoreleased<AssistRowNode>(); }

AssistRowNode::~AssistRowNode() {
    engine::removeAndForget(nameLabel_);
    engine::removeAndForget(valueLabel_);
    engine::removeAndForget(infoLabel_);
    engine::removeAndForget(contentNode_);
}

// Can be called again: the old labels and their node are dropped before new ones are built from
// the current content size.
void AssistRowNode::initialize(AssistSettings::Option option, std::int32_t value) {
    option_ = option;
    engine::removeAndForget(nameLabel_);
    engine::removeAndForget(valueLabel_);
    engine::removeAndForget(infoLabel_);
    engine::removeAndForget(contentNode_);
    const engine::Size size = getContentSize();
    contentNode_ = engine::Node::create();
    if (!contentNode_) return;
    contentNode_->setContentSize(size);
    addChild(contentNode_);
    // The option's enum value is the index, so the table's order must match the enum's.
    const AssistSettings::Row& row = AssistSettings::rows()[static_cast<std::size_t>(option)];
    // For a height of 100 the name line spans 40 to 100 with its centre at 70, and the explanation
    // fills 0 to 40 with its centre at 20.
    const float top = size.height * (1.f - kNameLine);
    const engine::Size nameBox(size.width, size.height * kNameLine);
    nameLabel_ = createLabel(row.labelKey,
                             {size.height * kNameTextSize, nameBox, engine::TextHAlignment::Left,
                              Vec2(0.f, 0.5f), Vec2(0.f, top + nameBox.height * 0.5f)},
                             contentNode_, BUTTON_NORMAL_COLOR);
    // The text is only a placeholder to create the label with; updateValue() below replaces it,
    // for the speed as well.
    valueLabel_ = createLabel("assist_off",
                              {size.height * kNameTextSize, nameBox, engine::TextHAlignment::Right,
                               Vec2(1.f, 0.5f), Vec2(size.width, top + nameBox.height * 0.5f)},
                              contentNode_, BUTTON_NORMAL_COLOR);
    const engine::Size infoBox(size.width, top);
    infoLabel_ = createLabel(row.explainKey,
                             {size.height * kInfoTextSize, infoBox, engine::TextHAlignment::Left,
                              Vec2(0.f, 0.5f), Vec2(0.f, top * 0.5f)},
                             contentNode_, BUTTON_NORMAL_COLOR);
    updateValue(value);
}

void AssistRowNode::updateValue(std::int32_t value) {
    value_ = value;
    // The value is stored even when the label is missing, so getValue() stays right.
    if (valueLabel_) valueLabel_->setString(valueText(option_, value));
}

void AssistRowNode::showButton(float delay, float duration) {
    if (!contentNode_) return;
    contentNode_->stopAllActions();
    // Each show starts half a row's width to the right, wherever an earlier slide had stopped: a
    // row 200 wide slides from 100 to 0.
    contentNode_->setPositionX(getContentSize().width * 0.5f);
    const Vec2 target(0.f, 0.f);
    auto fadeIn = [&](engine::Label* label) {
        if (!label) return;
        stopActionsButPressTint(label);
        // A zero duration skips the delay as well and puts the end state in place at once.
        if (duration == 0.f) {
            label->setOpacity(255);
            return;
        }
        // The fade starts from the label's present opacity, so a label that is already opaque
        // shows no fade.
        label->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay),
             engine::EaseOut::create(engine::FadeTo::create(duration, 255), 3.f)}));
    };
    fadeIn(nameLabel_);
    fadeIn(valueLabel_);
    fadeIn(infoLabel_);
    if (duration == 0.f) {
        contentNode_->setPosition(target);
        setReady(true);
        return;
    }
    // Readiness is the last step of the slide's own sequence, so stopping the slide early also
    // cancels it. The back ease overshoots the rest place a little before settling.
    contentNode_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay),
         engine::EaseBackOut::create(engine::MoveTo::create(duration, target)),
         engine::CallFunc::create([this] { setReady(true); })}));
}

void AssistRowNode::hideButton(float delay, float duration) {
    if (!contentNode_) return;
    // Stopping the actions first drops a pending setReady(true) from an unfinished show, which
    // would otherwise make a hiding row pressable again.
    contentNode_->stopAllActions();
    setReady(false);
    const Vec2 target(getContentSize().width * 0.5f, 0.f);
    auto fadeOut = [&](engine::Label* label) {
        if (!label) return;
        stopActionsButPressTint(label);
        if (duration == 0.f) {
            label->setOpacity(0);
            return;
        }
        label->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay),
             engine::EaseIn::create(engine::FadeTo::create(duration, 0), 3.f)}));
    };
    fadeOut(nameLabel_);
    fadeOut(valueLabel_);
    fadeOut(infoLabel_);
    if (duration == 0.f) {
        contentNode_->setPosition(target);
        return;
    }
    // Starts from wherever the node stands, so hiding halfway through a show does not jump.
    contentNode_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay),
         engine::EaseBackIn::create(engine::MoveTo::create(duration, target))}));
}

void AssistRowNode::select() {
    ButtonBase::select();
    // Only the name and value take the pressed colour; the explanation keeps its own.
    tintPressState(nameLabel_, BUTTON_PRESSED_COLOR);
    tintPressState(valueLabel_, BUTTON_PRESSED_COLOR);
}

void AssistRowNode::unselect() {
    tintPressState(nameLabel_, BUTTON_NORMAL_COLOR);
    tintPressState(valueLabel_, BUTTON_NORMAL_COLOR);
}
