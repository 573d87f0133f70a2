/*
 * Keeps one solid colour layer as a child and runs tint actions on it. Each update copies the
 * colour that layer currently displays to the view's clear colour, so a running tint reaches both.
 */
#include "game/screens/background_layer.h"

#include "engine/core/actions_basic.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/view.h"

namespace {

/// How long a change of background colour takes, in seconds.
constexpr float kTintSeconds = 3.f;

}  // namespace

BackgroundLayer* BackgroundLayer::create() { return engine::makeAutoreleased<BackgroundLayer>(); }

BackgroundLayer::~BackgroundLayer() { removeBackground(); }

void BackgroundLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    createBackground();
}

void BackgroundLayer::createBackground() {
    // A repeated call replaces the field instead of stacking a second one.
    removeBackground();
    backgroundNode = engine::LayerColor::create(engine::Color4B(136, 87, 117, 255));
    if (!backgroundNode) return;
    backgroundNode->setAnchorPoint({0.f, 0.f});
    backgroundNode->setContentSize(getContentSize());
    // Replaces the creation colour, so a field rebuilt during type 2 gets that type's colour.
    backgroundNode->setColor(getTypeColor(colorType));
    addChild(backgroundNode);
}

void BackgroundLayer::onEnter() {
    LayerBase::onEnter();
    scheduleUpdate();
    // Sets the clear colour on entry, without waiting for the first scheduled update.
    update(0.f);
}

void BackgroundLayer::update(float /*dt*/) {
    engine::View* view = engine::Director::getInstance()->getView();
    if (view && backgroundNode) view->setClearColor(backgroundNode->getDisplayedColor());
}

void BackgroundLayer::removeBackground() { engine::removeAndForget(backgroundNode); }

engine::Color3B BackgroundLayer::getTypeColor(std::int32_t type) {
    switch (type) {
        case 1:
            return {136, 87, 117};
        case 2:
            return {70, 90, 121};
        default:
            return engine::Color3B::WHITE;
    }
}

void BackgroundLayer::updateBackground(std::int32_t type) {
    // Earlier tints go on running; the newest one is applied last each frame.
    if (backgroundNode)
        backgroundNode->runAction(engine::TintTo::create(kTintSeconds, getTypeColor(type)));
}

void BackgroundLayer::updateBackground() {
    // From 1 this gives 2; from 2 the sum 3 exceeds 2 and wraps to 1.
    colorType = colorType + 1 > 2 ? 1 : colorType + 1;
    updateBackground(colorType);
}
