#pragma once

#include <string>
#include <vector>

#include "platform/plugins/share_plugin.h"

namespace web {

/// Sharing in a browser: the browser's own share sheet (navigator.share, on phones) where it
/// has one; otherwise the text goes to the clipboard, and a short notice tells whether it
/// got there (`OverlayTexts::copied` or `copyFailed`, as on the desktop) once the browser
/// answers. A share sheet the player closes is no failure and shows nothing.
class WebShare : public plugins::SharePlugin {
  public:
    static constexpr float kNoticeSeconds = 2.f;  // seconds

    void shareString(const std::string& text) override;

    /// Every text shared, in order.
    [[nodiscard]] const std::vector<std::string>& getShared() const { return shared_; }

  private:
    std::vector<std::string> shared_;
};

}  // namespace web
