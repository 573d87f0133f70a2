/*
 * Draws a switch on a track with a name beside it, all held by one content node, so that a single
 * move carries every part while each part fades by itself. The stored type is what the button
 * stands for; the tag of the switch sprite tells which type its picture shows. The two differ
 * while a swap is running, and they stay apart if a slide stops the swap, until the next entry
 * rebuilds the picture. The entry sets the ready flag at its end, and the exit clears it at its
 * start.
 */
#include "game/screens/toggle_button_node.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"

using engine::Vec2;

namespace {
// The time for each half of a swap: the old picture needs 0.2 s to go and the new one 0.2 s to
// come, 0.4 s in all.
constexpr float kSwapSeconds = 0.2f;
}

ToggleButtonNode* ToggleButtonNode::create() {
    return engine::makeAutoreleased<ToggleButtonNode>();
}

ToggleButtonNode::~ToggleButtonNode() {
    removeTextNode();
    removeStateNode();
    removeStateBaseNode();
    removeContentNode();
}

const char* ToggleButtonNode::getStatePicture(BUTTONTYPE type) {
    switch (type) {
        case TOGGLE_MUSIC_ON:
        case TOGGLE_SOUND_ON:
        case TOGGLE_VIBRATE_ON:
        case TOGGLE_BATTERY_ON:
            return kOnPicture;
        // The off types and TOGGLE_NONE share the off picture.
        default:
            return kOffPicture;
    }
}

std::string ToggleButtonNode::getTextKey(BUTTONTYPE type) {
    switch (type) {
        case TOGGLE_MUSIC_ON:
        case TOGGLE_MUSIC_OFF:
            return "button_music";
        case TOGGLE_SOUND_ON:
        case TOGGLE_SOUND_OFF:
            return "button_sound";
        case TOGGLE_VIBRATE_ON:
        case TOGGLE_VIBRATE_OFF:
            return "button_vibrate";
        case TOGGLE_BATTERY_ON:
        case TOGGLE_BATTERY_OFF:
            return "button_battery";
        case TOGGLE_NONE:
        default:
            return {};
    }
}

void ToggleButtonNode::initialize(BUTTONTYPE type) {
    buttonType = type;
    removeContentNode();
    const engine::Size size = getContentSize();
    contentNode = engine::Node::create();
    if (contentNode) {
        contentNode->setAnchorPoint(Vec2(0.f, 0.5f));
        contentNode->setContentSize(size);
        contentNode->setPosition(0.f, size.height * 0.5f);
        addChild(contentNode);
    }
    // Track, switch and name are built in this order because the switch takes scale and place from
    // the track, and the name its distance from the switch.
    createStateBaseNode();
    createStateNode(type);
    createTextNode(type);
}

void ToggleButtonNode::createStateBaseNode() {
    removeStateBaseNode();
    if (!contentNode) return;
    stateBaseNode = engine::Sprite::create(kTrackPicture);
    if (!stateBaseNode) return;
    const float height = getContentSize().height;
    const float pictureHeight = stateBaseNode->getContentSize().height;
    stateBaseNode->setAnchorPoint(Vec2(0.f, 0.5f));
    if (pictureHeight > 0.f) stateBaseNode->setScale(height / pictureHeight);
    stateBaseNode->setPosition(0.f, height * 0.5f);
    stateBaseNode->setColor(BUTTON_NORMAL_COLOR);
    stateBaseNode->setOpacity(0);
    contentNode->addChild(stateBaseNode);
}

void ToggleButtonNode::removeStateBaseNode() { engine::removeAndForget(stateBaseNode); }

void ToggleButtonNode::createStateNode(BUTTONTYPE type) {
    removeStateNode();
    if (!contentNode) return;
    stateNode = engine::Sprite::create(getStatePicture(type));
    if (!stateNode) return;
    const float height = getContentSize().height;
    stateNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (stateBaseNode) {
        // The track's scale is used rather than one from the switch's own height, so the two
        // pictures keep their proportions to each other.
        stateNode->setScale(stateBaseNode->getScaleX(), stateBaseNode->getScaleY());
        const engine::Rect track = stateBaseNode->getBoundingBox();
        stateNode->setPosition(track.getMidX(), track.getMidY());
    } else {
        // Without the track the switch takes the place the track would have had.
        const float pictureHeight = stateNode->getContentSize().height;
        if (pictureHeight > 0.f) stateNode->setScale(height / pictureHeight);
        // Read after the scaling: half of the scaled width puts the left edge of the switch at 0,
        // so one that is 80 wide is centred at 40.
        stateNode->setPosition(stateNode->getBoundingBox().size.width * 0.5f, height * 0.5f);
    }
    stateNode->setColor(BUTTON_NORMAL_COLOR);
    stateNode->setOpacity(0);
    stateNode->setTag(type);  // the type the picture shows
    contentNode->addChild(stateNode);
    stateNode->stopAllActions();
    // This is the second half of a swap. When `showButton` builds the sprite, `fadeParts` replaces
    // this fade with the one of the entry.
    stateNode->runAction(engine::FadeTo::create(kSwapSeconds, 255));
}

void ToggleButtonNode::removeStateNode() { engine::removeAndForget(stateNode); }

void ToggleButtonNode::createTextNode(BUTTONTYPE type) {
    removeTextNode();
    // The name is placed by the width of the switch, so there is none without a switch.
    if (!contentNode || !stateNode) return;
    // A tenth of the switch's width to the right of the switch.
    const engine::Size size = getContentSize();
    textNode =
        createLabel(getTextKey(type),
                    {getTextSize(size.height), engine::Size(size.width * 0.8f, size.height),
                     engine::TextHAlignment::Left, Vec2(0.f, 0.5f),
                     Vec2(stateNode->getBoundingBox().size.width * 1.1f, size.height * 0.5f)},
                    contentNode, BUTTON_NORMAL_COLOR);
}

void ToggleButtonNode::removeTextNode() { engine::removeAndForget(textNode); }

void ToggleButtonNode::removeContentNode() { engine::removeAndForget(contentNode); }

void ToggleButtonNode::showButton(float delay, float duration) {
    const engine::Size size = getContentSize();
    // A swap cut short by a slide-out still owes the picture of the stored type.
    if (stateNode && stateNode->getTag() != buttonType) createStateNode(buttonType);
    if (contentNode) {
        contentNode->stopAllActions();
        // The entry starts half a width to the right: in a button 400 wide the content moves from
        // 200 to 0, and the exit takes it on to -200.
        contentNode->setPositionX(size.width * 0.5f);
        const Vec2 target(0.f, contentNode->getPositionY());
        // A duration of 0 ignores the delay here and in `fadeParts`, so the button is in place and
        // ready at once.
        if (duration == 0.f) {
            contentNode->setPosition(target);
            setReady(true);
        } else {
            contentNode->runAction(engine::Sequence::create(
                {engine::DelayTime::create(delay),
                 engine::EaseBackOut::create(engine::MoveTo::create(duration, target)),
                 engine::CallFunc::create([this] { setReady(true); })}));
        }
    }
    // Comes after the rebuilding of the switch, so that a new sprite, which starts transparent,
    // takes part in the fade.
    fadeParts(delay, duration, 255);
}

void ToggleButtonNode::hideButton(float delay, float duration) {
    const engine::Size size = getContentSize();
    if (contentNode) {
        // Stopping first also drops the last step of an unfinished entry, which would otherwise
        // make the leaving button ready again.
        contentNode->stopAllActions();
        setReady(false);
        const Vec2 target(-size.width * 0.5f, size.height * 0.5f);
        if (duration == 0.f) {
            contentNode->setPosition(target);
        } else {
            contentNode->runAction(engine::Sequence::create(
                {engine::DelayTime::create(delay),
                 engine::EaseBackIn::create(engine::MoveTo::create(duration, target))}));
        }
    }
    fadeParts(delay, duration, 0);
}

void ToggleButtonNode::fadeParts(float delay, float duration, std::uint8_t opacity) {
    // The casts give the list one element type; the braces could not be deduced from different
    // pointer types.
    for (engine::Node* part :
         {static_cast<engine::Node*>(stateBaseNode), static_cast<engine::Node*>(stateNode),
          static_cast<engine::Node*>(textNode)}) {
        if (!part) continue;
        // This also ends a swap in progress, together with the step that would have built the new
        // picture. The old sprite keeps its old tag, and `showButton` finds the difference by it.
        part->stopAllActions();
        if (duration == 0.f) {
            part->setOpacity(opacity);
        } else {
            part->runAction(engine::Sequence::create(
                {engine::DelayTime::create(delay),
                 engine::EaseOut::create(engine::FadeTo::create(duration, opacity), 3.f)}));
        }
    }
}

void ToggleButtonNode::updateType(BUTTONTYPE type) {
    if (type == buttonType) return;
    // The new type counts from here on, while the picture follows only after the old one has faded
    // out. Without a switch sprite just the type is stored.
    buttonType = type;
    if (!stateNode) return;
    // A swap still under way is dropped, so the picture ends as the latest type.
    stateNode->stopAllActions();
    // The captured type is still the stored one when the step runs, because a later change stops
    // this sequence before it starts its own. Switching on and back off within 0.2 s therefore
    // ends with the off picture.
    stateNode->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kSwapSeconds, 0),
         engine::CallFunc::create([this, type] { createStateNode(type); })}));
}

void ToggleButtonNode::select() {
    ButtonBase::select();
    tintPressState(textNode, BUTTON_PRESSED_COLOR);
}

void ToggleButtonNode::unselect() { tintPressState(textNode, BUTTON_NORMAL_COLOR); }
