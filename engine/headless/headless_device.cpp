/*
 * Answers device requests from a stored language code and appends each URL and vibration to public
 * lists, which grow until clear is called.
 */
#include "engine/headless/headless_device.h"

#include "engine/core/device_support.h"

namespace engine {

void HeadlessDevice::setLanguageCode(const std::string& code) {
    // Normalized on the way in, so both language getters work from the same form.
    languageCode_ = normalizeLanguageCode(code);
}

void HeadlessDevice::clear() {
    openedUrls.clear();
    rejectedUrls.clear();
    vibrations.clear();
}

LanguageType HeadlessDevice::getCurrentLanguage() { return languageFromCode(languageCode_); }

std::string HeadlessDevice::getCurrentLanguageCode() { return languageCode_; }

bool HeadlessDevice::openURL(const std::string& url) {
    if (!isWebUrl(url)) {
        rejectedUrls.push_back(url);
        return false;
    }
    openedUrls.push_back(url);
    return true;
}

void HeadlessDevice::vibrate(float seconds) { vibrations.push_back(seconds); }

}  // namespace engine
