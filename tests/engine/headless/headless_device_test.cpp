/*
 * Checks a device that acts on nothing real but keeps what it is asked in lists a test can read,
 * and takes its language from a locale string.
 */
#include "engine/headless/headless_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(HeadlessDeviceTest, SpeaksEnglishUntilToldOtherwise) {
    HeadlessDevice device;
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::English);
    EXPECT_EQ(device.getCurrentLanguageCode(), "en");

    // The country and the encoding are cut off, which leaves the code ko.
    device.setLanguageCode("ko_KR.UTF-8");
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::Korean);
    EXPECT_EQ(device.getCurrentLanguageCode(), "ko");

    // A language may have no value of its own in the enum; its code is kept all the same.
    device.setLanguageCode("it");
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::Other);
    EXPECT_EQ(device.getCurrentLanguageCode(), "it");

    // The plain C locale counts as English, and it replaces the setting made just before.
    device.setLanguageCode("C");
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::English);
}

TEST(HeadlessDeviceTest, OpensOnlyWebUrlsAndRecordsBothKinds) {
    HeadlessDevice device;
    EXPECT_TRUE(device.openURL("https://example.com/feedback"));
    EXPECT_FALSE(device.openURL("file:///etc/passwd"));
    // The scheme is matched without regard to case, and the address is recorded as it was written.
    EXPECT_TRUE(device.openURL("HTTP://example.com"));
    // A good scheme is not enough: the line break gets it refused.
    EXPECT_FALSE(device.openURL("https://example.com\n"));
    EXPECT_FALSE(device.openURL(""));

    EXPECT_EQ(device.openedUrls,
              (std::vector<std::string>{"https://example.com/feedback", "HTTP://example.com"}));
    EXPECT_EQ(device.rejectedUrls,
              (std::vector<std::string>{"file:///etc/passwd", "https://example.com\n", ""}));
}

TEST(HeadlessDeviceTest, RecordsVibrationsAndClearForgetsRecordsOnly) {
    HeadlessDevice device;
    device.setLanguageCode("de");
    device.vibrate(0.5f);
    device.vibrate(0.1f);
    device.openURL("https://example.com");
    EXPECT_EQ(device.vibrations, (std::vector<float>{0.5f, 0.1f}));

    device.clear();
    EXPECT_TRUE(device.vibrations.empty());
    EXPECT_TRUE(device.openedUrls.empty());
    // The language is a setting, not a record, so it outlives the clear.
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::German);
}

}  // namespace
}  // namespace engine
