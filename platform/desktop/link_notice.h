#pragma once

#include <string>

namespace desktop {

/// What the desktop does with a link that no browser could open: its address goes to the
/// clipboard (when SDL's video is up) and a notice shows it over the running scene, so the
/// player can still paste it into a browser.
class LinkNotice {
  public:
    /// Long enough to read an address.
    static constexpr float kSeconds = 6.f;

    /// Copies `url` and shows the notice; returns whether the address reached the clipboard.
    /// Without a running scene only the copy is made.
    static bool show(const std::string& url);

    /// The notice's text: the heading (copied or not), a line break, the address.
    [[nodiscard]] static std::string text(const std::string& url, bool copied);
};

}  // namespace desktop
