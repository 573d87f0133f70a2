#pragma once

#include <string>
#include <vector>

#include "engine/core/device.h"

namespace engine {

/// Device services for tests and automated runs: the language is whatever was set (English
/// until then, whatever the machine's locale, so runs are reproducible), and URLs and
/// vibrations are recorded instead of reaching a browser or a motor.
///
/// Each record keeps at most `kMaxRecords` entries: past it the older half is forgotten, so
/// that hours of play (a vibration at every game over) keep no more than that.
class HeadlessDevice : public Device {
  public:
    static constexpr std::size_t kMaxRecords = 1024;

    /// Accepted openURL calls, in order.
    std::vector<std::string> openedUrls;
    /// openURL calls refused for not being http or https URLs, in order.
    std::vector<std::string> rejectedUrls;
    /// The length of every vibrate call, in order.
    std::vector<float> vibrations;

    /// Sets the language from a code such as "ko", "de_DE.UTF-8" or "C" (English).
    void setLanguageCode(const std::string& code);
    /// Forgets the recorded URLs and vibrations (the language stays).
    void clear();

    LanguageType getCurrentLanguage() override;
    std::string getCurrentLanguageCode() override;
    bool openURL(const std::string& url) override;
    void vibrate(float seconds) override;

  private:
    std::string languageCode_ = "en";
};

}  // namespace engine
