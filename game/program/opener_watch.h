#pragma once

#include "engine/core/node.h"

namespace engine {
class DesktopDevice;
}

/// A node without a picture that, while it is in the running scene, asks the desktop device
/// a few times a second which of its browser openers have ended, so that a link no browser
/// could open is reported while the player still looks at the button.
class OpenerWatch : public engine::Node {
  public:
    /// How often the openers are looked at, in seconds.
    static constexpr double kIntervalSeconds = 0.25;

    /// `device` must outlive the node's time in the scene (the runner's device does).
    static OpenerWatch* create(engine::DesktopDevice* device);

    void update(float dt) override;

  protected:
    OpenerWatch() = default;
    ~OpenerWatch() override = default;

  private:
    engine::DesktopDevice* device_ = nullptr;
    double sinceLook_ = 0.0;
};
