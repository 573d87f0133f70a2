/*
 * Builds a dimming layer and a centred icon on initialisation, both fully transparent, and
 * afterwards only fades and turns them. Showing and hiding take the same path: the running actions
 * of each part are stopped, a new fade starts from whatever opacity the part has reached, and the
 * display flag changes straight away without waiting for the fade. A part that could not be
 * created stays null and is skipped, and the display flag still changes.
 */
#include "game/screens/process_layer.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "game/common/palette.h"

namespace {

constexpr float kIconWidthFraction = 0.15f;
/// One full turn of the icon takes this long (240 degrees a second, clockwise).
constexpr float kTurnSeconds = 1.5f;
/// How long the dimming and the icon take to fade in, and out (seconds).
constexpr float kDimInSeconds = 0.1f;
constexpr float kIconInSeconds = 0.15f;
constexpr float kDimOutSeconds = 0.2f;
constexpr float kIconOutSeconds = 0.1f;
/// The dimming's opacity when it is not opaque.
constexpr std::uint8_t kPartialDimOpacity = 200;

}  // namespace

ProcessLayer* ProcessLayer::create() { return engine::makeAutoreleased<ProcessLayer>(); }

ProcessLayer::~ProcessLayer() {
    removeIconNode();
    removeBackground();
}

void ProcessLayer::onInitialize(LAYERTYPE type) {
    setLayerType(type);
    createBackground();
    createIconNode();
}

void ProcessLayer::createBackground() {
    removeBackground();
    backgroundNode = engine::LayerColor::create(opaque(kDarkGrey));
    if (!backgroundNode) return;
    backgroundNode->setAnchorPoint({0.f, 0.f});
    backgroundNode->setContentSize(getContentSize());
    backgroundNode->setPosition(0.f, 0.f);
    backgroundNode->setOpacity(0);
    addChild(backgroundNode);
}

void ProcessLayer::removeBackground() { engine::removeAndForget(backgroundNode); }

void ProcessLayer::createIconNode() {
    removeIconNode();
    iconNode = engine::Sprite::create("icon_loading.png");
    if (!iconNode) return;
    const engine::Size size = getContentSize();
    iconNode->setAnchorPoint({0.5f, 0.5f});
    const float spriteWidth = iconNode->getContentSize().width;
    // The scale comes from the width alone, so the proportions stay: on a layer 720 wide, a
    // picture 90 wide gets 0.15 * 720 / 90 = 1.2. A picture without width keeps its own scale,
    // which avoids a division by zero.
    if (spriteWidth > 0.f) iconNode->setScale(kIconWidthFraction * size.width / spriteWidth);
    iconNode->setPosition(size.width * 0.5f, size.height * 0.5f);
    iconNode->setOpacity(0);
    addChild(iconNode);  // after the dimming layer, so it draws above it
}

void ProcessLayer::removeIconNode() { engine::removeAndForget(iconNode); }

void ProcessLayer::restartIconTurn() {
    iconNode->stopAllActions();
    iconNode->runAction(
        engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360.f)));
}

void ProcessLayer::showProcess(bool opaque) {
    if (backgroundNode) {
        backgroundNode->stopAllActions();
        backgroundNode->runAction(
            engine::FadeTo::create(kDimInSeconds, opaque ? 255 : kPartialDimOpacity));
    }
    if (iconNode) {
        // The turn has to come first, because restarting it stops every action of the icon. A fade
        // started before it would be cancelled at once.
        restartIconTurn();
        iconNode->runAction(engine::FadeTo::create(kIconInSeconds, 255));
    }
    setDisplay(true);
}

void ProcessLayer::hideProcess() {
    if (backgroundNode) {
        backgroundNode->stopAllActions();
        backgroundNode->runAction(engine::FadeTo::create(kDimOutSeconds, 0));
    }
    if (iconNode) {
        restartIconTurn();
        iconNode->runAction(engine::FadeTo::create(kIconOutSeconds, 0));
    }
    setDisplay(false);
}
