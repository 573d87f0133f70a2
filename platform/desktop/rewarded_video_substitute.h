#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "platform/desktop/overlay_nodes.h"
#include "platform/plugins/ads_plugin.h"

namespace desktop {

/// The rewarded video on the desktop: `show` covers the running scene with a full-screen
/// "advertisement" that counts down for a few seconds of game time (5 unless set), then
/// grants the reward through the listener, closes, and reports closing and closed. The
/// listener hears everything on the main thread, from the frame loop; `load` answers
/// "loaded" at the start of the next frame. Without a running scene, `show` reports a failed
/// load. A `show` while the advertisement is up is ignored.
class RewardedVideoSubstitute : public plugins::AdsPlugin {
  public:
    static constexpr float kDefaultSeconds = 5.f;
    /// Environment variable that may set the length, in seconds (a number from 0 to 600).
    static constexpr const char* kSecondsVariable = "LATTICE_LEAP_AD_SECONDS";
    static constexpr const char* kRewardCurrency = "continue";

    explicit RewardedVideoSubstitute(float seconds = kDefaultSeconds);
    ~RewardedVideoSubstitute() override;
    RewardedVideoSubstitute(const RewardedVideoSubstitute&) = delete;
    RewardedVideoSubstitute& operator=(const RewardedVideoSubstitute&) = delete;

    /// `kSecondsVariable` when it holds a valid length, else `kDefaultSeconds` (a bad value
    /// is reported in one line on stderr).
    static float secondsFromEnvironment();

    /// The length of later advertisements; negative or non-finite values are ignored.
    void setDuration(float seconds);
    [[nodiscard]] float getDuration() const { return seconds_; }

    void initialize() override;
    void setListener(plugins::AdsListener* listener) override { listener_ = listener; }
    void load(const std::string& placement) override;
    void show(const std::string& placement) override;

    [[nodiscard]] bool isInitialized() const { return initialized_; }
    [[nodiscard]] bool isShowing() const;
    /// The advertisement on screen, or none.
    [[nodiscard]] AdvertisementOverlay* getOverlay() const;
    /// How often `load` was asked for `placement`.
    [[nodiscard]] int getLoadCount(const std::string& placement) const;

  private:
    void finish();

    plugins::AdsListener* listener_ = nullptr;
    float seconds_;
    bool initialized_ = false;
    std::string placement_;
    engine::RefPtr<AdvertisementOverlay> overlay_;
    std::map<std::string, int> loads_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued call-backs check it
};

}  // namespace desktop
