#include "game/screens/layer_base.h"

#include <iterator>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "game/common/notification_names.h"
#include "game/state/game_manager.h"

namespace {

LayerBase::ScreenObserver& screenObserver() {
    static LayerBase::ScreenObserver observer;
    return observer;
}

}  // namespace

void LayerBase::setScreenObserver(ScreenObserver observer) {
    screenObserver() = std::move(observer);
}

const char* LayerBase::getLayerName(std::int32_t type) {
    // Indexed by the layer type.
    static constexpr const char* kNames[] = {"none",     "background", "messagebox", "process",
                                             "play",     "hud",        "option",     "mainmenu",
                                             "gameover", "allclear"};
    return type > LAYER_NONE && type < static_cast<std::int32_t>(std::size(kNames))
               ? kNames[type]
               : kNames[LAYER_NONE];
}

void LayerBase::setDisplay(bool display) {
    display_ = display;
    if (display == announced_) return;
    announced_ = display;
    // A copy: the observer may replace itself.
    if (const ScreenObserver observer = screenObserver())
        observer(getLayerName(getLayerType()),
                 display ? ScreenChange::Shown : ScreenChange::Removed);
}

void LayerBase::onExit() {
    // The scene itself going (the end of the program) is no change of screens.
    const bool removed = announced_ && getParent() && getParent()->isRunning();
    engine::Layer::onExit();
    if (!removed) return;
    announced_ = false;
    if (const ScreenObserver observer = screenObserver())
        observer(getLayerName(getLayerType()), ScreenChange::Removed);
}

const char* LayerBase::getRemoveNotification(std::int32_t type) {
    // Indexed by the layer type; none for LAYER_NONE.
    static constexpr const char* kRemoveNotifications[] = {
        nullptr,                  // LAYER_NONE
        kNotifyRemoveBackground,  // LAYER_BACKGROUND
        kNotifyRemoveMessageBox,  // LAYER_MESSAGEBOX
        kNotifyRemoveProcess,     // LAYER_PROCESS
        kNotifyRemovePlay,        // LAYER_PLAY
        kNotifyRemoveHud,         // LAYER_HUD
        kNotifyRemoveOption,      // LAYER_OPTION
        kNotifyRemoveMainMenu,    // LAYER_MAINMENU
        kNotifyRemoveGameOver,    // LAYER_GAMEOVER
        kNotifyRemoveAllClear,    // LAYER_ALLCLEAR
    };
    if (type < 0 || type >= static_cast<std::int32_t>(std::size(kRemoveNotifications)))
        return nullptr;
    return kRemoveNotifications[type];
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

namespace {

/// Reduced motion: screens fade in and out in place of their slides, over the same time.
bool fadesInstead() { return GameManager::getInstance()->getAssists().reducedMotion; }

}  // namespace

void LayerBase::slideIn(const engine::Vec2& offScreen, float duration) {
    const engine::Vec2 home = visibleRect.origin;
    if (duration != 0.f && fadesInstead()) {
        setPosition(home);
        setCascadeOpacityEnabled(true);
        setOpacity(0);
        runAction(engine::Sequence::create({engine::FadeTo::create(duration, 255),
                                            engine::CallFunc::create([this] { onShowDone(); })}));
    } else if (duration != 0.f) {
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
    // A slide-in started afterwards does not stop this slide: the screen still goes.
    leaving_ = true;
    if (duration == 0.f) {
        // The removal notification may make the main scene let go of this screen; it stays
        // alive until this call is over.
        engine::RefPtr<LayerBase> keep(this);
        setPosition(offScreen);
        onHideDone();
        return;
    }
    setPosition(visibleRect.origin);
    if (fadesInstead()) {
        setCascadeOpacityEnabled(true);
        runAction(engine::Sequence::create(
            {engine::FadeTo::create(duration, 0), engine::CallFunc::create([this, offScreen] {
                 setPosition(offScreen);
                 onHideDone();
             })}));
        return;
    }
    runAction(engine::Sequence::create(
        {engine::EaseBackIn::create(engine::MoveTo::create(duration, offScreen)),
         engine::CallFunc::create([this] { onHideDone(); })}));
}

void LayerBase::onShowDone() {}

bool LayerBase::touchBegan(const engine::Vec2& /*point*/) { return false; }

void LayerBase::touchMove(const engine::Vec2& /*point*/) {}

void LayerBase::touchEnd(const engine::Vec2& /*point*/) {}

void LayerBase::touchCancel() {}

void LayerBase::onHideDone() {
    setDisplay(false);
    if (const char* name = getRemoveNotification(getLayerType()))
        engine::NotificationCenter::getInstance()->postNotification(name);
}
