/*
 * Shows one picture scaled to the button's width and recolours or replaces it on request. Creation
 * and a change of type both end in createIconNode, which discards the old sprite and fades in a
 * new one; a change first fades the old one out. Press and release only tint the current sprite.
 */
#include "game/screens/icon_button_node.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"

using engine::Vec2;

namespace {
constexpr float kSwapSeconds = 0.2f;
constexpr float kPressTintSeconds = 0.1f;
}  // namespace

IconButtonNode* IconButtonNode::create() { return engine::makeAutoreleased<IconButtonNode>(); }

IconButtonNode::~IconButtonNode() { removeIconNode(); }

const char* IconButtonNode::getIconPicture(BUTTONTYPE type) {
    switch (type) {
        case ICON_OPTION:
            return "icon_option.png";
        case ICON_CLOSE:
            return "icon_close_up.png";
        case ICON_BACK:
            return "icon_back.png";
        case ICON_NONE:
        default:
            return nullptr;
    }
}

void IconButtonNode::initialize(BUTTONTYPE type) {
    buttonType = type;
    createIconNode(type);
}

void IconButtonNode::createIconNode(BUTTONTYPE type) {
    removeIconNode();
    const char* picture = getIconPicture(type);
    if (!picture) return;
    iconNode = engine::Sprite::create(picture);
    if (!iconNode) return;
    const engine::Size size = getContentSize();
    const float pictureWidth = iconNode->getContentSize().width;
    iconNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The width alone sets the scale: a picture 200 wide in a button 100 wide gets 0.5, and its
    // height follows.
    if (pictureWidth > 0.f) iconNode->setScale(size.width / pictureWidth);
    iconNode->setPosition(size.width * 0.5f, size.height * 0.5f);
    iconNode->setColor(BUTTON_NORMAL_COLOR);
    iconNode->setOpacity(0);
    addChild(iconNode);
    iconNode->runAction(engine::FadeTo::create(kSwapSeconds, 255));
}

void IconButtonNode::removeIconNode() { engine::removeAndForget(iconNode); }

void IconButtonNode::updateType(BUTTONTYPE type) {
    // Asking for the current type again must not restart the fade.
    if (type == buttonType) return;
    buttonType = type;
    if (!iconNode) return;
    // Ends an earlier swap before its callback can bring in an outdated picture. The new fade
    // starts from the opacity reached so far. The stored type is already the new one while the old
    // picture is still fading.
    iconNode->stopAllActions();
    iconNode->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kSwapSeconds, 0),
         engine::CallFunc::create([this, type] { createIconNode(type); })}));
}

void IconButtonNode::select() {
    ButtonBase::select();
    tintPressState(iconNode, BUTTON_PRESSED_COLOR);
}

void IconButtonNode::unselect() {
    // The release only tints: a picture swap that is under way goes on.
    if (iconNode)
        iconNode->runAction(engine::TintTo::create(kPressTintSeconds, BUTTON_NORMAL_COLOR));
}
