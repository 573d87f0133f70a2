#include "game/screens/layer_base.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"

const char* LayerBase::getRemoveNotification(std::int32_t type) {
    switch (type) {
        case LAYER_BACKGROUND:
            return "REMOVE_BACKGROUND";
        case LAYER_MESSAGEBOX:
            return "REMOVE_MESSAGEBOX";
        case LAYER_PROCESS:
            return "REMOVE_PROCESS";
        case LAYER_PLAY:
            return "REMOVE_PLAY";
        case LAYER_HUD:
            return "REMOVE_HUD";
        case LAYER_OPTION:
            return "REMOVE_OPTION";
        case LAYER_MAINMENU:
            return "REMOVE_MAINMENU";
        case LAYER_GAMEOVER:
            return "REMOVE_GAMEOVER";
        case LAYER_ALLCLEAR:
            return "REMOVE_ALLCLEAR";
        default:
            return nullptr;
    }
}

bool LayerBase::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    visibleRect = engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
    return true;
}

// The horizontal off-screen positions are −W and +W themselves, not offsets from the origin.

void LayerBase::showLayerFromLeft(float duration) {
    slideIn({-visibleRect.size.width, visibleRect.origin.y}, duration);
}

void LayerBase::showLayerFromRight(float duration) {
    slideIn({visibleRect.size.width, visibleRect.origin.y}, duration);
}

void LayerBase::showLayerFromUp(float duration) {
    slideIn({visibleRect.origin.x, visibleRect.size.height}, duration);
}

void LayerBase::showLayerFromDown(float duration) {
    slideIn({visibleRect.origin.x, -visibleRect.size.height}, duration);
}

void LayerBase::hideLayerToLeft(float duration) {
    slideOut({-visibleRect.size.width, visibleRect.origin.y}, duration);
}

void LayerBase::hideLayerToRight(float duration) {
    slideOut({visibleRect.size.width, visibleRect.origin.y}, duration);
}

void LayerBase::hideLayerToUp(float duration) {
    slideOut({visibleRect.origin.x, visibleRect.size.height}, duration);
}

void LayerBase::hideLayerToDown(float duration) {
    slideOut({visibleRect.origin.x, -visibleRect.size.height}, duration);
}

void LayerBase::slideIn(const engine::Vec2& offScreen, float duration) {
    const engine::Vec2 home = visibleRect.origin;
    if (duration != 0.f) {
        setPosition(offScreen);
        runAction(engine::Sequence::create(
            {engine::EaseBackOut::create(engine::MoveTo::create(duration, home)),
             engine::CallFunc::create([this] { onShowDone(); })}));
    } else {
        setPosition(home);
        onShowDone();
    }
    // With no slide the hook has run before the screen counts as on display.
    setDisplay(true);
}

void LayerBase::slideOut(const engine::Vec2& offScreen, float duration) {
    if (duration == 0.f) {
        // The removal notification may make the main scene let go of this screen; it stays
        // alive until this call is over.
        engine::RefPtr<LayerBase> keep(this);
        setPosition(offScreen);
        onHideDone();
        return;
    }
    setPosition(visibleRect.origin);
    runAction(engine::Sequence::create(
        {engine::EaseBackIn::create(engine::MoveTo::create(duration, offScreen)),
         engine::CallFunc::create([this] { onHideDone(); })}));
}

void LayerBase::onShowDone() {}

void LayerBase::onHideDone() {
    setDisplay(false);
    if (const char* name = getRemoveNotification(getLayerType()))
        engine::NotificationCenter::getInstance()->postNotification(name);
}
