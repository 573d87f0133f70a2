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

    device.setLanguageCode("ko_KR.UTF-8");
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::Korean);
    EXPECT_EQ(device.getCurrentLanguageCode(), "ko");

    // A language without an enum value of its own becomes Other, but its code is still passed on,
    // so callers can tell such languages apart.
    device.setLanguageCode("it");
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::Other);
    EXPECT_EQ(device.getCurrentLanguageCode(), "it");

    // "C" is the standard locale's name, not a language, and counts as English.
    device.setLanguageCode("C");
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::English);
}

TEST(HeadlessDeviceTest, OpensOnlyWebUrlsAndRecordsBothKinds) {
    HeadlessDevice device;
    EXPECT_TRUE(device.openURL("https://example.com/feedback"));
    EXPECT_FALSE(device.openURL("file:///etc/passwd"));
    // The scheme is matched without regard to case, and the URL is recorded as it was given. A
    // trailing line break below is enough to reject an otherwise good address.
    EXPECT_TRUE(device.openURL("HTTP://example.com"));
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
    EXPECT_EQ(device.getCurrentLanguage(), LanguageType::German);
}

// A vibration at every game over for hours: the records keep the latest, never more than
// the bound, in order.
TEST(HeadlessDeviceTest, RecordsAreBounded) {
    HeadlessDevice device;
    constexpr int kCalls = 3000;
    for (int i = 0; i < kCalls; ++i) {
        device.vibrate(static_cast<float>(i));
        device.openURL("https://example.com/" + std::to_string(i));
        // A scheme other than http or https is refused, so this fills the rejected list at the
        // same pace as the other two.
        device.openURL("mailto:" + std::to_string(i));
    }
    for (const std::size_t size :
         {device.vibrations.size(), device.openedUrls.size(), device.rejectedUrls.size()}) {
        EXPECT_LE(size, HeadlessDevice::kMaxRecords);
        EXPECT_GE(size, HeadlessDevice::kMaxRecords / 2);
    }
    // Exact comparison works because a float holds whole numbers of this size without rounding.
    EXPECT_EQ(device.vibrations.back(), static_cast<float>(kCalls - 1));
    EXPECT_EQ(device.openedUrls.back(), "https://example.com/" + std::to_string(kCalls - 1));
    for (std::size_t i = 1; i < device.vibrations.size(); ++i)
        ASSERT_EQ(device.vibrations[i], device.vibrations[i - 1] + 1.f) << "in order, none lost";
}

}  // namespace
}  // namespace engine
