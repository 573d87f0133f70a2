/*
 * Builds a menu button from a point, a line, a masked piece in a ring and a name, and animates
 * them in and out. initialize must build the point first: it changes the button's size, and the
 * other parts are placed from its box. showButton starts each part's actions with staggered
 * delays. Leaving is a chain instead: hideButton sinks the piece, and the end of that action calls
 * hideButtonDone, which sends the rest away and may tell the menu.
 */
#include "game/screens/start_button_node.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"

using engine::Vec2;

namespace {
// The entry, in seconds: the point fades in, then the ring grows, then the piece rises and the
// name fades in; the line grows from the start.
constexpr float kPointInSeconds = 0.3f;
// Starts together with the point and outlasts the ring: the line is still growing when the piece
// begins to rise, 0.6 s into the entry.
constexpr float kLineGrowSeconds = 1.0f;
constexpr float kRingGrowSeconds = 0.3f;
constexpr float kPieceRiseSeconds = 0.5f;
constexpr float kNameInSeconds = 0.5f;
// The leaving, in seconds: the piece sinks, then the rest goes.
constexpr float kPieceSinkSeconds = 0.5f;
constexpr float kRingWaitSeconds = 0.1f;
constexpr float kRingShrinkSeconds = 0.2f;
constexpr float kPointOutSeconds = 1.0f;
constexpr float kLineFoldSeconds = 0.7f;
constexpr float kNameOutSeconds = 1.0f;
}  // namespace

StartButtonNode* StartButtonNode::create() { return engine::makeAutoreleased<StartButtonNode>(); }

StartButtonNode::~StartButtonNode() {
    removeTextNode();
    removePlayerNode();
    removeLineNode();
    removePointNode();
}

// Types other than START_INFINITE, START_NONE included, get the basic colour; getLineType falls
// back in the same way.
engine::Color3B StartButtonNode::getPointColor(BUTTONTYPE type) {
    return type == START_INFINITE ? engine::Color3B{250, 121, 18} : engine::Color3B{245, 175, 16};
}

LineNode::LINETYPE StartButtonNode::getLineType(BUTTONTYPE type) {
    return type == START_INFINITE ? LineNode::LINE_INFINITE : LineNode::LINE_BASIC;
}

const char* StartButtonNode::getPlayerPicture(BUTTONTYPE type) {
    switch (type) {
        case START_BASIC:
            return "player_base.png";
        case START_INFINITE:
            return "player_blue.png";
        case START_NONE:
        default:
            return nullptr;
    }
}

std::string StartButtonNode::getTextKey(BUTTONTYPE type) {
    switch (type) {
        case START_BASIC:
            return "text_mod_basic";
        case START_INFINITE:
            return "text_mod_infinite";
        case START_NONE:
        default:
            return {};
    }
}

void StartButtonNode::initialize(BUTTONTYPE type) {
    buttonType = type;
    createPointNode();
    createLineNode();
    createPlayerNode(type);
    createTextNode(type);
}

void StartButtonNode::createPointNode() {
    removePointNode();
    pointNode = engine::Sprite::create(kPointPicture);
    if (!pointNode) return;
    const engine::Size size = getContentSize();
    const float pictureHeight = pointNode->getContentSize().height;
    pointNode->setAnchorPoint(Vec2(0.f, 0.5f));
    // Fits the point to the button's height; the check avoids dividing by zero for an empty
    // picture.
    if (pictureHeight > 0.f) pointNode->setScale(size.height / pictureHeight);
    pointNode->setPosition(0.f, size.height * 0.5f);
    pointNode->setColor(getPointColor(buttonType));
    pointNode->setOpacity(0);
    addChild(pointNode);

    // Half the point sticks out to the left of where the button was placed.
    const float pw = pointNode->getBoundingBox().size.width;
    // For a left-anchored button 300 by 40 at x 100 and a point 40 wide, the width becomes 320 and
    // x becomes 80. The point then covers 80 to 120, centred on the old edge, and the right end
    // stays at 400. Each further call would widen the button again.
    setContentSize(engine::Size(size.width + 0.5f * pw, size.height));
    setPositionX(getPositionX() - 0.5f * pw);
}

bool StartButtonNode::isPressedAt(const Vec2& point) const {
    if (getBoundingBox().containsPoint(point)) return true;
    if (!textNode) return false;
    // The name's box is in the button's own coordinates, while `point` is in the parent's, so the
    // box is converted before the test.
    const engine::Rect name = getNodeToParentTransform().applyToRect(textNode->getBoundingBox());
    return name.containsPoint(point);
}

void StartButtonNode::removePointNode() { engine::removeAndForget(pointNode); }

void StartButtonNode::createLineNode() {
    removeLineNode();
    const engine::Size size = getContentSize();
    const engine::Rect point = pointNode ? pointNode->getBoundingBox() : engine::Rect();
    lineNode = LineNode::create();
    if (!lineNode) return;
    lineNode->setAnchorPoint(Vec2(0.f, 0.5f));
    // The line takes the width the point leaves free: 320 minus 40 gives 280, starting at x 40.
    // Without a point it spans the whole button.
    lineNode->setContentSize(engine::Size(size.width - point.size.width, size.height * 0.05f));
    lineNode->setPosition(point.getMaxX(), size.height * 0.5f);
    lineNode->initialize(getLineType(buttonType));
    // Folded to nothing; with its anchor on the left, it later grows away from the point.
    lineNode->setScaleX(0.f);
    addChild(lineNode, (pointNode ? pointNode->getLocalZOrder() : 0) - 1);
}

void StartButtonNode::removeLineNode() { engine::removeAndForget(lineNode); }

void StartButtonNode::createPlayerNode(BUTTONTYPE type) {
    removePlayerNode();
    const engine::Rect point = pointNode ? pointNode->getBoundingBox() : engine::Rect();
    const Vec2 centre(point.getMidX(), point.getMidY());

    spawnNode = engine::Sprite::create(kSpawnPicture);
    if (spawnNode) {
        const float pictureWidth = spawnNode->getContentSize().width;
        spawnNode->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The ring is three quarters as wide as the point: 30 for a point of 40.
        if (pictureWidth > 0.f) spawnNode->setScale(0.75f * point.size.width / pictureWidth);
        spawnNode->setPosition(centre);
        spawnNode->setVisible(false);
        addChild(spawnNode);
    }

    const char* picture = getPlayerPicture(type);
    // The piece is scaled and placed from the ring, so without a ring there is no piece either.
    if (!picture || !spawnNode) return;
    playerNode = engine::Sprite::create(picture);
    if (!playerNode) return;
    const engine::Rect ring = spawnNode->getBoundingBox();
    const Vec2 stand(spawnNode->getPositionX(), ring.getMinY());
    playerNode->setAnchorPoint(Vec2(0.5f, 0.f));
    playerNode->setScale(spawnNode->getScaleX());
    playerNode->setPosition(stand);
    playerNode->setVisible(false);

    // The piece shows only where the mask is opaque: it rises out of the ring.
    engine::Sprite* mask = engine::Sprite::create(kMaskPicture);
    if (mask) {
        mask->setAnchorPoint(Vec2(0.5f, 0.f));
        // The mask shares the piece's anchor, scale and resting place, so the two line up once the
        // piece has risen.
        mask->setScale(spawnNode->getScaleX());
        mask->setPosition(stand);
    }
    clipNode = engine::ClippingNode::create();
    if (!clipNode) {
        // The piece has no parent yet, so nothing here would keep it alive; the pointer is dropped
        // rather than left for later calls to use.
        playerNode = nullptr;
        return;
    }
    clipNode->setAlphaThreshold(0.f);
    clipNode->setInverted(false);
    clipNode->setStencil(mask);
    clipNode->addChild(playerNode);
    addChild(clipNode);
}

void StartButtonNode::removePlayerNode() {
    // The piece is a child of the clip node and goes first, while its parent still exists.
    engine::removeAndForget(playerNode);
    engine::removeAndForget(clipNode);
    engine::removeAndForget(spawnNode);
}

void StartButtonNode::createTextNode(BUTTONTYPE type) {
    removeTextNode();
    // Centred over the line, just above the point's middle, behind the other parts.
    const engine::Size size = getContentSize();
    const engine::Rect point = pointNode ? pointNode->getBoundingBox() : engine::Rect();
    const float pointY = pointNode ? pointNode->getPositionY() : size.height * 0.5f;
    // The free width beside the point, in which the name is centred. For a button 320 by 40 with a
    // point 40 wide and high, it is 280: the name is centred at x 180 and reaches from y 24 to 48.
    // It sticks out above the button's box, which is why isPressedAt tests it separately.
    const float a = size.width - point.size.width;
    textNode = createLabel(
        getTextKey(type),
        {size.height * 0.6f, engine::Size(a, size.height * 0.6f), engine::TextHAlignment::Center,
         Vec2(0.5f, 0.f), Vec2(point.getMaxX() + 0.5f * a, pointY + 0.1f * point.size.height)},
        this, BUTTON_NORMAL_COLOR, -1);
}

void StartButtonNode::removeTextNode() { engine::removeAndForget(textNode); }

void StartButtonNode::showButton(float delay) {
    using engine::DelayTime;
    using engine::Sequence;
    float t = delay;
    if (pointNode) {
        pointNode->runAction(Sequence::create(
            {DelayTime::create(delay), engine::FadeTo::create(kPointInSeconds, 255)}));
    }
    // Advances even if a part is missing, so the remaining parts keep their timing. With a delay
    // of 0.2 the ring starts at 0.5 s, and piece and name at 0.8 s.
    t += kPointInSeconds;
    if (lineNode) {
        lineNode->runAction(Sequence::create(
            {DelayTime::create(delay), engine::ScaleTo::create(kLineGrowSeconds, 1.f, 1.f)}));
    }
    if (spawnNode) {
        // The current scale is the target of the growth and must be read before it is zeroed. The
        // entry therefore expects the ring at its full size, as createPlayerNode leaves it.
        const float scale = spawnNode->getScaleX();
        spawnNode->setScale(0.f);
        spawnNode->setVisible(true);
        spawnNode->runAction(Sequence::create(
            {DelayTime::create(t), engine::ScaleTo::create(kRingGrowSeconds, scale)}));
    }
    t += kRingGrowSeconds;
    if (playerNode) {
        const Vec2 place = playerNode->getPosition();
        // Standing on its lower edge, the piece now ends at y 0, below the mask, and stays unseen
        // although it is made visible here. Its resting place was saved just before.
        playerNode->setPositionY(-playerNode->getBoundingBox().size.height);
        playerNode->setVisible(true);
        playerNode->runAction(Sequence::create(
            {DelayTime::create(t),
             engine::EaseBackOut::create(engine::MoveTo::create(kPieceRiseSeconds, place))}));
    }
    if (textNode) {
        textNode->runAction(
            Sequence::create({DelayTime::create(t), engine::FadeTo::create(kNameInSeconds, 255)}));
    }
}

void StartButtonNode::hideButton(bool notifyMenu) {
    // The sinking piece is what triggers hideButtonDone, so without one the other parts stay and
    // the menu is not called.
    if (!playerNode) return;
    // A rise that has not finished yet must not bring the piece back up afterwards.
    playerNode->stopAllActions();
    const Vec2 gone(playerNode->getPositionX(), -playerNode->getBoundingBox().size.height);
    playerNode->runAction(engine::Sequence::create(
        {engine::EaseBackIn::create(engine::MoveTo::create(kPieceSinkSeconds, gone)),
         engine::CallFunc::create([this, notifyMenu] { hideButtonDone(notifyMenu); })}));
}

void StartButtonNode::hideButtonDone(bool notifyMenu) {
    // After a press early in the entry the parts may still be coming in; their entry is
    // called off so that it cannot bring them back once they have gone.
    if (spawnNode) {
        spawnNode->stopAllActions();
        spawnNode->runAction(
            engine::Sequence::create({engine::DelayTime::create(kRingWaitSeconds),
                                      engine::ScaleTo::create(kRingShrinkSeconds, 0.f)}));
    }
    if (pointNode) {
        pointNode->stopAllActions();
        pointNode->runAction(engine::FadeTo::create(kPointOutSeconds, 0));
    }
    if (lineNode) {
        lineNode->stopAllActions();
        lineNode->fadeOutLine(0.f, kLineFoldSeconds);
        lineNode->runAction(engine::ScaleTo::create(kLineFoldSeconds, 0.f, 1.f));
    }
    if (textNode) {
        textNode->stopAllActions();
        textNode->runAction(engine::FadeTo::create(kNameOutSeconds, 0));
    }
    // Runs as the other parts begin to leave, not after they have gone; their fades continue for
    // up to a second.
    if (notifyMenu && menuCallback_) menuCallback_();
}

void StartButtonNode::select() {
    ButtonBase::select();
    tintPressState(textNode, BUTTON_PRESSED_COLOR);
}

void StartButtonNode::unselect() { tintPressState(textNode, BUTTON_NORMAL_COLOR); }
