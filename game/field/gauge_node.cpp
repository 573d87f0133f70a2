#include "game/field/gauge_node.h"

#include "engine/core/actions_basic.h"
#include "engine/core/ref.h"

using engine::Vec2;

namespace {

/// Scales `sprite` so that its picture covers `size` exactly.
void fitTo(engine::Sprite* sprite, const engine::Size& size) {
    const engine::Size picture = sprite->getContentSize();
    if (picture.width > 0.f) sprite->setScaleX(size.width / picture.width);
    if (picture.height > 0.f) sprite->setScaleY(size.height / picture.height);
}

/// A second sprite drawing the same picture in the same place as `stencil` (a stencil hangs
/// under one clipping node only, so the fill's clipper gets its own copy of the mask).
engine::Sprite* copyStencil(engine::Node* stencil) {
    auto* mask = dynamic_cast<engine::Sprite*>(stencil);
    if (!mask || !mask->getTexture()) return nullptr;
    engine::Sprite* copy = engine::Sprite::createWithTexture(mask->getTexture());
    if (!copy) return nullptr;
    copy->setAnchorPoint(mask->getAnchorPoint());
    copy->setScale(mask->getScaleX(), mask->getScaleY());
    copy->setPosition(mask->getPosition());
    return copy;
}

}  // namespace

GaugeNode* GaugeNode::create() { return engine::makeAutoreleased<GaugeNode>(); }

bool GaugeNode::init() { return engine::Node::init(); }

GaugeNode::~GaugeNode() {
    removeFullMark();
    removeGaugeNode();
    removeBaseNode();
}

void GaugeNode::initialize() {
    createBaseNode();
    createGaugeNode();
    createFullMark();
}

void GaugeNode::createFullMark() {
    removeFullMark();
    fullMark = engine::Sprite::create(kBasePicture);
    if (!fullMark) return;
    const engine::Size size = getContentSize();
    fullMark->setAnchorPoint(Vec2(0.5f, 0.5f));
    fitTo(fullMark, {size.width * kFullMarkWidth, size.height * kFullMarkHeight});
    fullMark->setPosition(size.width, size.height * 0.5f);
    fullMark->setColor(kFullMarkColor);
    fullMark->setOpacity(0);
    addChild(fullMark, kFrameZOrder + 1);
}

void GaugeNode::removeFullMark() { engine::removeAndForget(fullMark); }

void GaugeNode::setFalling(bool falling) {
    if (gaugeSprite) gaugeSprite->setColor(falling ? kFallingColor : kGaugeColor);
}

void GaugeNode::createBaseNode() {
    removeBaseNode();
    const engine::Size size = getContentSize();

    baseSprite = engine::Sprite::create(kBasePicture);
    if (baseSprite) {
        baseSprite->setAnchorPoint(Vec2(0.f, 0.f));
        fitTo(baseSprite, size);
        baseSprite->setColor(kBaseColor);
        baseSprite->setPosition(0.f, 0.f);
    }

    engine::Sprite* mask = engine::Sprite::create(kMaskPicture);
    if (mask) {
        mask->setAnchorPoint(Vec2(0.f, 0.f));
        fitTo(mask, size);
        mask->setPosition(0.f, 0.f);
    }

    baseClipper = engine::ClippingNode::create();
    if (baseClipper) {
        baseClipper->setAlphaThreshold(0.f);
        baseClipper->setInverted(false);
        baseClipper->setStencil(mask);
        if (baseSprite) baseClipper->addChild(baseSprite);
        addChild(baseClipper);
    } else if (baseSprite) {
        addChild(baseSprite);
    }

    frameSprite = engine::Sprite::create(kFramePicture);
    if (frameSprite) {
        // The frame lies exactly over the mask; without a mask it is fitted the same way.
        if (mask) {
            frameSprite->setAnchorPoint(mask->getAnchorPoint());
            frameSprite->setScale(mask->getScaleX(), mask->getScaleY());
            frameSprite->setPosition(mask->getPosition());
        } else {
            frameSprite->setAnchorPoint(Vec2(0.f, 0.f));
            fitTo(frameSprite, size);
            frameSprite->setPosition(0.f, 0.f);
        }
        frameSprite->setColor(kBaseColor);
        addChild(frameSprite, kFrameZOrder);
    }
}

void GaugeNode::removeBaseNode() {
    // The sprites first: a clipper taken off the gauge goes, and its children with it.
    engine::removeAndForget(baseSprite);
    engine::removeAndForget(baseClipper);
    engine::removeAndForget(frameSprite);
}

void GaugeNode::createGaugeNode() {
    removeGaugeNode();
    if (!baseSprite || !baseSprite->getTexture()) return;

    gaugeSprite = engine::Sprite::createWithTexture(baseSprite->getTexture());
    if (!gaugeSprite) return;
    gaugeSprite->setAnchorPoint(baseSprite->getAnchorPoint());
    gaugeSprite->setScale(0.f, baseSprite->getScaleY());
    gaugeSprite->setPosition(baseSprite->getPosition());
    gaugeSprite->setColor(kGaugeColor);

    gaugeClipper = engine::ClippingNode::create();
    if (!gaugeClipper) {
        addChild(gaugeSprite);
        return;
    }
    gaugeClipper->setAlphaThreshold(0.f);
    gaugeClipper->setInverted(false);
    gaugeClipper->setStencil(baseClipper ? copyStencil(baseClipper->getStencil()) : nullptr);
    gaugeClipper->addChild(gaugeSprite);
    // Same z-order as the bar's clipper but added later: drawn over the bar, under the frame.
    addChild(gaugeClipper);
}

void GaugeNode::removeGaugeNode() {
    engine::removeAndForget(gaugeSprite);
    engine::removeAndForget(gaugeClipper);
}

void GaugeNode::updateGauge(float percent) {
    if (!gaugeSprite || !baseSprite) return;
    gaugeSprite->setScaleX(baseSprite->getScaleX() * percent / 100.f);
}

void GaugeNode::showNode() {
    for (engine::Sprite* sprite : {baseSprite, gaugeSprite, frameSprite, fullMark}) {
        if (sprite) sprite->runAction(engine::FadeTo::create(kFadeDuration, 255));
    }
}

void GaugeNode::hideNode() {
    // A fade still running from a show would bring the hidden gauge back: stop it first.
    for (engine::Sprite* sprite : {baseSprite, gaugeSprite, frameSprite, fullMark}) {
        if (sprite) sprite->stopAllActions();
    }
    if (fullMark) fullMark->setOpacity(0);
    setFalling(false);
    if (baseSprite) baseSprite->setOpacity(0);
    if (frameSprite) frameSprite->setOpacity(0);
    if (gaugeSprite) {
        gaugeSprite->setOpacity(0);
        gaugeSprite->setScaleX(0.f);
    }
}
