/*
 * Adds up frame times and has the device reap its openers once a quarter of a second has gathered.
 */
#include "game/program/opener_watch.h"

#include <cmath>

#include "engine/sdl_gl/desktop_device.h"

OpenerWatch* OpenerWatch::create(engine::DesktopDevice* device) {
    auto* watch = new OpenerWatch();
    if (!watch->init()) {
        watch->release();
        return nullptr;
    }
    watch->device_ = device;
    watch->scheduleUpdate();
    watch->autorelease();
    return watch;
}

void OpenerWatch::update(float dt) {
    // A NaN or positive infinite step would force an early look.
    if (std::isfinite(dt) && dt > 0.f) sinceLook_ += dt;
    if (sinceLook_ < kIntervalSeconds || !device_) return;
    sinceLook_ = 0.0;
    device_->reapOpeners();
}
