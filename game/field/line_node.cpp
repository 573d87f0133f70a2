/*
 * Scales a bar picture to the node's content size and animates it by moving or fading the sprite
 * inside the node, while the node itself stays put. initialize stores the kind, and createBaseNode
 * decides from it whether the sprite hangs directly on the node or inside a clipping node whose
 * stencil limits what is seen. The content size has to be set before initialize, since the scales
 * and the stencil are computed from it only there. The slide, fade and colour methods do nothing
 * when the picture could not be made.
 */
#include "game/field/line_node.h"

#include <cmath>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/ref.h"

using engine::Color3B;
using engine::Vec2;

LineNode* LineNode::create() { return engine::makeAutoreleased<LineNode>(); }

bool LineNode::init() { return engine::Node::init(); }

LineNode::~LineNode() { removeBaseNode(); }

void LineNode::initialize(LINETYPE type) {
    lineType = type;
    createBaseNode(type);
}

Color3B LineNode::getLineColor(LINETYPE type) {
    switch (type) {
        case LINE_TAIL:
            return {235, 235, 235};
        case LINE_DRAWING:
            return {240, 185, 49};
        case LINE_BASIC:
            return {245, 175, 16};
        case LINE_INFINITE:
            return {250, 121, 18};
        case LINE_MENU:
            return {175, 175, 155};
        case LINE_NONE:
        case LINE_PATH:
        default:
            return {50, 50, 50};
    }
}

void LineNode::createBaseNode(LINETYPE type) {
    removeBaseNode();
    baseSprite = engine::Sprite::create(kBasePicture);
    if (!baseSprite) return;

    const engine::Size size = getContentSize();
    const engine::Size picture = baseSprite->getContentSize();
    baseSprite->setAnchorPoint(Vec2(0.f, 0.f));
    if (picture.width > 0.f) baseSprite->setScaleX(size.width / picture.width);
    if (picture.height > 0.f) baseSprite->setScaleY(size.height / picture.height);
    baseSprite->setPosition(0.f, 0.f);
    baseSprite->setColor(getLineColor(type));

    engine::Sprite* stencil = nullptr;
    if (type == LINE_PATH) {
        baseSprite->setOpacity(kPathOpacity);
        stencil = engine::Sprite::create(kDashMaskPicture);
        if (stencil) {
            stencil->setAnchorPoint(Vec2(0.f, 0.5f));
            const float maskHeight = stencil->getContentSize().height;
            // One scale for both axes, taken from the height, keeps the proportions of the dashes
            // however long the line is.
            if (maskHeight > 0.f) stencil->setScale(size.height / maskHeight);
            stencil->setPosition(0.f, size.height * 0.5f);
        }
    } else if (type == LINE_DRAWING) {
        // The bar starts fully to the left of its place, so nothing of it shows yet.
        baseSprite->setPositionX(-baseSprite->getBoundingBox().size.width);
        // The stencil is the same picture at the same scale, but it stays in place while the bar
        // slides, so only the overlap of the two is drawn.
        stencil = engine::Sprite::create(kBasePicture);
        if (stencil) {
            stencil->setAnchorPoint(Vec2(0.f, 0.5f));
            stencil->setScale(baseSprite->getScaleX(), baseSprite->getScaleY());
            stencil->setPosition(0.f, size.height * 0.5f);
        }
    } else {
        // The remaining kinds need no mask, so the bar becomes a direct child and clipper stays
        // null.
        addChild(baseSprite);
        return;
    }

    clipper = engine::ClippingNode::create();
    if (!clipper) {
        // Without a clipping node the bar is still shown, only unmasked.
        addChild(baseSprite);
        return;
    }
    clipper->setAlphaThreshold(0.f);
    clipper->setInverted(false);
    clipper->setStencil(stencil);
    clipper->addChild(baseSprite);
    addChild(clipper);
}

void LineNode::removeBaseNode() {
    // The bar goes before the clipper because it may be the clipper's child.
    engine::removeAndForget(baseSprite);
    engine::removeAndForget(clipper);
}

void LineNode::showLine(float delay, float duration) {
    if (!baseSprite) return;
    const Vec2 target(0.f, baseSprite->getPositionY());
    // Drops a slide or fade still under way, which would otherwise compete with the new move.
    baseSprite->stopAllActions();
    baseSprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::MoveTo::create(duration, target)}));
}

void LineNode::hideLine(float delay, float duration, bool immediate) {
    if (!baseSprite) return;
    // The bounding box includes the scale, so a bar drawn 60 wide goes to x = -60, just clear of
    // its place.
    const Vec2 target(-baseSprite->getBoundingBox().size.width, baseSprite->getPositionY());
    baseSprite->stopAllActions();
    if (immediate) {
        baseSprite->setPosition(target);
        return;
    }
    baseSprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::MoveTo::create(duration, target)}));
}

void LineNode::fadeLineTo(float delay, float duration, std::uint8_t opacity) {
    if (!baseSprite) return;
    // Earlier actions keep running, so a fade can accompany a slide. A later showLine or hideLine
    // does cancel the fade.
    baseSprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::FadeTo::create(duration, opacity)}));
}

void LineNode::fadeOutLine(float delay, float duration) { fadeLineTo(delay, duration, 0); }

void LineNode::fadeInLine(float delay, float duration) { fadeLineTo(delay, duration, 255); }

void LineNode::enableLine() {
    if (!baseSprite) return;
    baseSprite->setColor(getLineColor(lineType));
    baseSprite->setOpacity(lineType == LINE_PATH ? kPathOpacity : 255);
}

void LineNode::disableLine() {
    if (!baseSprite) return;
    baseSprite->setColor(kDisabledColor);
    // A path line already has the disabled colour, so for it only the opacity changes, from 200 to
    // 50.
    baseSprite->setOpacity(kDisabledOpacity);
}

float LineNode::getDrawingScale() const {
    if (!baseSprite) return 0.f;
    const engine::Rect box = baseSprite->getBoundingBox();
    const float width = std::fabs(box.size.width);
    if (width <= 0.f) return 0.f;
    // The sprite's left edge is its x position: with a width of 80 and the edge at -20, the result
    // is (80 - 20) / 80 = 0.75.
    return (width + box.origin.x) / width;
}
