#pragma once

#include <string>

namespace plugins {

/// What an ads plug-in reports back. Every call-back names the placement first and is
/// expected on the engine's main thread.
class AdsListener {
  public:
    virtual ~AdsListener() = default;

    /// The ad of `placement` is loaded and ready to show.
    virtual void onAdLoaded(const std::string& placement) = 0;
    /// Loading failed; `message` says why in the network's words.
    virtual void onAdFailedToLoad(const std::string& placement, const std::string& message) = 0;
    /// The ad is about to cover the screen.
    virtual void onAdOpening(const std::string& placement) = 0;
    /// The ad has gone and the game is visible again.
    virtual void onAdClosed(const std::string& placement) = 0;
    /// The ad is about to go away.
    virtual void onAdClosing(const std::string& placement) = 0;
    /// The player followed the ad out of the application.
    virtual void onAdLeavingApplication(const std::string& placement) = 0;
    /// A rewarded ad was watched to the end: the player earned `amount` of `currency`.
    virtual void onRewardGranted(const std::string& placement, const std::string& currency,
                                 double amount) = 0;
};

/// An ads network: loads and shows the ad of a named placement (the ad unit a placement
/// stands for is configured in the plug-in, not in the game).
class AdsPlugin {
  public:
    virtual ~AdsPlugin() = default;

    virtual void initialize() = 0;
    /// The listener is not owned; it must outlive the plug-in's use of it (none detaches).
    virtual void setListener(AdsListener* listener) = 0;
    /// Loads (caches) the ad of `placement` so a later `show` is quick.
    virtual void load(const std::string& placement) = 0;
    /// Shows the ad of `placement`; the outcome arrives through the listener only.
    virtual void show(const std::string& placement) = 0;
};

}  // namespace plugins
