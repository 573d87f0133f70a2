#pragma once

#include <string>
#include <vector>

#include "engine/core/device.h"

namespace engine {

/// Device services in a browser: the language is the browser's first (navigator.language),
/// links open in a new tab through window.open, and vibration goes to navigator.vibrate
/// where the browser has it (phones), and is recorded in any case.
class WebDevice : public Device {
  public:
    /// The length of every vibrate call, in order.
    std::vector<float> vibrations;

    /// Reads the language from the browser.
    WebDevice();

    LanguageType getCurrentLanguage() override;
    std::string getCurrentLanguageCode() override;
    /// Opens an http or https URL in a new tab, without giving it a hold on this page
    /// (noopener); false for any other URL, and when the browser refused to open the tab (a
    /// blocked pop-up).
    bool openURL(const std::string& url) override;
    void vibrate(float seconds) override;

  private:
    std::string languageCode_;
};

}  // namespace engine
