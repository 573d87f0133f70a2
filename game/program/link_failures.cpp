/*
 * Sends link failures reported through `HelperManager` and through the desktop device to the same
 * notice.
 */
#include "game/program/link_failures.h"

#include <string>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/sdl_gl/desktop_device.h"
#include "game/program/opener_watch.h"
#include "game/services/helper_manager.h"
#include "platform/desktop/link_notice.h"

namespace {

void showNotice(const std::string& url) { desktop::LinkNotice::show(url); }

engine::DesktopDevice* desktopDevice() {
    // Gives null when the engine runs on another kind of device.
    return dynamic_cast<engine::DesktopDevice*>(engine::Director::getInstance()->getDevice());
}

}  // namespace

void watchLinkFailures() {
    HelperManager::setLinkFailureHandler(showNotice);
    engine::DesktopDevice* device = desktopDevice();
    // The game's own handler is already set by now, so it works without a desktop device too.
    if (!device) return;
    device->setOpenFailureHandler(showNotice);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        if (OpenerWatch* watch = OpenerWatch::create(device)) scene->addChild(watch);
}
