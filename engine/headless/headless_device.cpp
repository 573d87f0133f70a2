/*
 * Stands in for a real device by keeping the language code in a field and noting each request in a
 * bounded list. `isWebUrl` alone decides which list a URL goes to and what `openURL` returns.
 */
#include "engine/headless/headless_device.h"

#include <cstddef>
#include <utility>

#include "engine/core/device_support.h"

namespace engine {

void HeadlessDevice::setLanguageCode(const std::string& code) {
    // Normalized once here, so both language getters work from the same stored form.
    languageCode_ = normalizeLanguageCode(code);
}

void HeadlessDevice::clear() {
    openedUrls.clear();
    rejectedUrls.clear();
    vibrations.clear();
}

namespace {

/// Appends `value`, forgetting the older half of `record` once it holds the most it may.
template <typename T>
void keep(std::vector<T>& record, T value) {
    // With 1024 entries the oldest 512 are dropped, so the list holds 513 after the append.
    if (record.size() >= HeadlessDevice::kMaxRecords)
        record.erase(record.begin(),
                     record.begin() + static_cast<std::ptrdiff_t>(HeadlessDevice::kMaxRecords / 2));
    record.push_back(std::move(value));
}

}  // namespace

LanguageType HeadlessDevice::getCurrentLanguage() { return languageFromCode(languageCode_); }

std::string HeadlessDevice::getCurrentLanguageCode() { return languageCode_; }

bool HeadlessDevice::openURL(const std::string& url) {
    if (!isWebUrl(url)) {
        keep(rejectedUrls, url);
        return false;
    }
    keep(openedUrls, url);
    return true;
}

void HeadlessDevice::vibrate(float seconds) { keep(vibrations, seconds); }

}  // namespace engine
