#pragma once

#include <string>
#include <vector>

#include "platform/plugins/share_plugin.h"

namespace desktop {

/// Sharing on the desktop: the text goes to the clipboard (when SDL's video is up; otherwise
/// it is only recorded) and a short notice (`OverlayTexts::copied`, or `copyFailed`) shows
/// over the running scene for about two seconds.
class ShareSubstitute : public plugins::SharePlugin {
  public:
    static constexpr float kNoticeSeconds = 2.f;

    void shareString(const std::string& text) override;

    /// Every text shared, in order.
    [[nodiscard]] const std::vector<std::string>& getShared() const { return shared_; }
    /// Whether the last text reached the system clipboard.
    [[nodiscard]] bool wasCopied() const { return copied_; }

  private:
    std::vector<std::string> shared_;
    bool copied_ = false;
};

}  // namespace desktop
