/*
 * Builds a banner from two hidden children, a tinted frame sprite and a text label, and animates
 * them in and out. The content size must be set before initialize, because both parts read it only
 * while they are being built. showNode and hideNode chain the parts by giving the later one a
 * delay equal to the earlier one's duration, and that delay stays zero when the earlier part is
 * missing. Both branches of hideNode end in eventDone, which announces that the banner has gone.
 */
#include "game/field/level_up_node.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "game/common/game_constants.h"
#include "game/services/string_manager.h"

using engine::Vec2;

LevelUpNode* LevelUpNode::create() { return engine::makeAutoreleased<LevelUpNode>(); }

bool LevelUpNode::init() { return engine::Node::init(); }

LevelUpNode::~LevelUpNode() {
    removeTextNode();
    removeFrameNode();
}

void LevelUpNode::initialize() {
    // The frame has to exist first, since createTextNode centres the label on the frame's bounding
    // box.
    createFrameNode();
    createTextNode();
}

void LevelUpNode::createFrameNode() {
    removeFrameNode();
    frameSprite = engine::Sprite::create(kFramePicture);
    if (!frameSprite) return;
    const engine::Size size = getContentSize();
    frameSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    frameSprite->setCenterRectNormalized(kFrameCenterRect);
    frameSprite->setContentSize(size);
    frameSprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    frameSprite->setColor(kFrameColor);
    frameSprite->setOpacity(kFrameOpacity);
    frameSprite->setVisible(false);
    addChild(frameSprite);
}

void LevelUpNode::removeFrameNode() { engine::removeAndForget(frameSprite); }

void LevelUpNode::createTextNode() {
    removeTextNode();
    const engine::Size size = getContentSize();
    const std::string text = StringManager::getInstance()->getString(kTextKey);
    // The font size follows the banner's height: a height of 100 gives a size of 65.
    textLabel =
        engine::Label::createWithSystemFont(text, kSystemFontName, size.height * kFontScale);
    if (!textLabel) return;
    textLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Over the middle of the frame (which is the middle of the banner when there is none).
    Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    if (frameSprite) {
        const engine::Rect box = frameSprite->getBoundingBox();
        centre = Vec2(box.getMidX(), box.getMidY());
    }
    textLabel->setPosition(centre);
    textLabel->setVerticalAlignment(engine::TextVAlignment::Center);
    textLabel->setHorizontalAlignment(engine::TextHAlignment::Center);
    textLabel->setLineSpacing(kLineSpacing);
    // The label's box is as large as the banner, so the two centre alignments place the text
    // within that box.
    textLabel->setDimensions(size.width, size.height);
    textLabel->setTextColor(kTextColor);
    textLabel->setVisible(false);
    addChild(textLabel);
}

void LevelUpNode::removeTextNode() { engine::removeAndForget(textLabel); }

// Needs the label, so it has no effect before initialize; building the label again brings back the
// general text.
void LevelUpNode::setLevel(std::int32_t level) {
    if (textLabel) textLabel->setString(StringManager::getInstance()->getString(kLevelTextKey, level));
}

void LevelUpNode::showNode() {
    float delay = 0.f;
    if (frameSprite) {
        // Only the height is flattened, so the frame opens up and down from its centre at full
        // width.
        frameSprite->setScaleY(0.f);
        frameSprite->setVisible(true);
        frameSprite->runAction(
            engine::EaseBackOut::create(engine::ScaleTo::create(kFrameShowDuration, 1.f, 1.f)));
        delay = kFrameShowDuration;
    }
    if (textLabel) {
        textLabel->setScale(0.f);
        textLabel->setVisible(true);
        // With a frame the text starts at 0.3 s and is full size at 0.5 s; without one it starts
        // at once.
        textLabel->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay),
             engine::EaseBackOut::create(engine::ScaleTo::create(kTextShowDuration, 1.f))}));
    }
}

// With both parts, the text shrinks until 0.2 s, the frame folds until 0.4 s and the notification
// follows. With no frame the end still comes at 0.4 s, and with neither part at 0.2 s.
void LevelUpNode::hideNode() {
    float delay = 0.f;
    if (textLabel) {
        textLabel->runAction(engine::Sequence::create(
            {engine::EaseBackIn::create(engine::ScaleTo::create(kTextHideDuration, 0.f)),
             engine::Hide::create()}));
        delay = kTextHideDuration;
    }
    if (frameSprite) {
        frameSprite->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay),
             engine::EaseBackIn::create(engine::ScaleTo::create(kFrameHideDuration, 1.f, 0.f)),
             engine::Hide::create(), engine::CallFunc::create([this] { eventDone(); })}));
        // The frame's own sequence already calls eventDone, so going on would post the
        // notification twice.
        return;
    }
    // Without its frame the banner still ends when the frame would have gone: the level it
    // announces is revealed on that end.
    runAction(engine::Sequence::create({engine::DelayTime::create(delay + kFrameHideDuration),
                                        engine::CallFunc::create([this] { eventDone(); })}));
}

void LevelUpNode::eventDone() {
    engine::NotificationCenter::getInstance()->postNotification(kDoneNotification);
}
