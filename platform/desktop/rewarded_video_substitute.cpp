/*
 * Plays a timed overlay in place of a video: show() puts it in the running scene, the overlay's
 * count-down calls finish(), and finish() reports the reward and the closing to the listener.
 * overlay_ holds a reference from show() until finish(), a later show() or the destructor lets it
 * go.
 */
#include "platform/desktop/rewarded_video_substitute.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/director.h"

namespace desktop {

RewardedVideoSubstitute::RewardedVideoSubstitute(float seconds) : seconds_(kDefaultSeconds) {
    setDuration(seconds);
}

RewardedVideoSubstitute::~RewardedVideoSubstitute() {
    // The overlay's call-back captures this, so it is cleared before this object goes away.
    if (overlay_) {
        overlay_->clearCallback();
        overlay_->removeFromParent();
        overlay_ = nullptr;
    }
}

float RewardedVideoSubstitute::secondsFromEnvironment() {
    const char* text = std::getenv(kSecondsVariable);
    if (!text || !*text) return kDefaultSeconds;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be a number: "7s" leaves end at the 's' and falls back to 5. The finite
    // check catches "nan", which both range comparisons would let through.
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > 600.0) {
        std::fprintf(stderr,
                     "lattice-leap: %s=\"%s\" is not a length from 0 to 600 seconds; using %g\n",
                     kSecondsVariable, text, static_cast<double>(kDefaultSeconds));
        return kDefaultSeconds;
    }
    return static_cast<float>(value);
}

void RewardedVideoSubstitute::setDuration(float seconds) {
    if (std::isfinite(seconds) && seconds >= 0.f) seconds_ = seconds;
}

void RewardedVideoSubstitute::initialize() { initialized_ = true; }

void RewardedVideoSubstitute::load(const std::string& placement) {
    ++loads_[placement];
    // Loading takes a moment on a phone; here it is ready at the start of the next frame.
    std::weak_ptr<int> alive = alive_;
    engine::Director::getInstance()->getScheduler().performInMainThread([this, alive, placement] {
        // alive_ dies with this object, so an expired pointer means this must not be touched.
        if (alive.expired()) return;
        if (listener_) listener_->onAdLoaded(placement);
    });
}

bool RewardedVideoSubstitute::isShowing() const {
    // A scene change may have taken the advertisement away with it.
    return overlay_ && overlay_->getParent() && !overlay_->isFinished();
}

AdvertisementOverlay* RewardedVideoSubstitute::getOverlay() const {
    return isShowing() ? overlay_.get() : nullptr;
}

int RewardedVideoSubstitute::getLoadCount(const std::string& placement) const {
    auto it = loads_.find(placement);
    return it == loads_.end() ? 0 : it->second;
}

void RewardedVideoSubstitute::show(const std::string& placement) {
    if (isShowing()) return;
    // An overlay that lost its parent with its scene is still held here; its call-back is cleared
    // so it cannot end the new advertisement.
    if (overlay_) {
        overlay_->clearCallback();
        overlay_->removeFromParent();
        overlay_ = nullptr;
    }
    AdvertisementOverlay* overlay = AdvertisementOverlay::create(seconds_, [this] { finish(); });
    if (!overlay || !addToRunningScene(overlay)) {
        if (listener_) listener_->onAdFailedToLoad(placement, "no screen to show the video on");
        return;
    }
    overlay_ = overlay;
    placement_ = placement;
    if (listener_) listener_->onAdOpening(placement);
}

void RewardedVideoSubstitute::finish() {
    // The members are copied and overlay_ cleared before any call-back, so a listener may call
    // show() from one: it starts a new overlay, while the local reference still removes the old
    // one.
    const std::string placement = placement_;
    engine::RefPtr<AdvertisementOverlay> overlay = overlay_;
    overlay_ = nullptr;
    // Watched to the end: the reward first, then the video goes away.
    if (listener_) listener_->onRewardGranted(placement, kRewardCurrency, 1.0);
    if (listener_) listener_->onAdClosing(placement);
    if (overlay) overlay->removeFromParent();
    if (listener_) listener_->onAdClosed(placement);
}

}  // namespace desktop
