// The desktop stand-ins' own screens speak the game's language.

#include "game/program/desktop_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/label.h"
#include "game/services/string_manager.h"
#include "platform/desktop/game_services_substitute.h"
#include "platform/desktop/link_notice.h"
#include "platform/desktop/overlay_nodes.h"
#include "platform/desktop/overlay_texts.h"
#include "platform/desktop/share_substitute.h"
#include "tests/support/game_test.h"

namespace {

class DesktopTextsTest : public GameTest {
  protected:
    void tearDownWorld() override {
        desktop::setOverlayTexts({});
        GameTest::tearDownWorld();
    }

    /// Every label's text below `node`.
    static void collect(const engine::Node* node, std::vector<std::string>& out) {
        if (const auto* label = dynamic_cast<const engine::Label*>(node))
            out.push_back(label->getString());
        for (const engine::Node* child : node->getChildren()) collect(child, out);
    }

    /// What the player reads on the leaderboards, the achievements and the share notice, and
    /// the heading of the link notice, in the locale loaded now.
    std::vector<std::string> everyText() {
        desktop::GameServicesSubstitute games("나", dataDir_);
        applyDesktopTexts(games);
        games.signIn();
        games.submitScore("leaderboard_basic", 12);
        std::vector<std::string> texts;
        games.showLeaderboards();
        EXPECT_NE(games.getOverlay(), nullptr);
        if (games.getOverlay()) collect(games.getOverlay(), texts);
        games.showAchievements();
        if (games.getOverlay()) collect(games.getOverlay(), texts);
        desktop::ShareSubstitute share;
        share.shareString("share me");
        for (const engine::Node* child : scene_->getChildren())
            if (dynamic_cast<const desktop::NoticeOverlay*>(child)) collect(child, texts);
        for (bool copied : {true, false}) {
            const std::string link = desktop::LinkNotice::text("https://example.org/", copied);
            EXPECT_EQ(link.substr(link.find('\n') + 1), "https://example.org/");
            texts.push_back(link.substr(0, link.find('\n')));
        }
        // The count-down of the stand-in advertisement, with its number taken out.
        std::string countdown = desktop::AdvertisementOverlay::countdownText(4.2);
        EXPECT_NE(countdown.find('5'), std::string::npos) << countdown;
        countdown.erase(std::remove(countdown.begin(), countdown.end(), '5'), countdown.end());
        texts.push_back(countdown);
        return texts;
    }
};

TEST_F(DesktopTextsTest, InKoreanNoEnglishWordIsLeft) {
    StringManager::getInstance()->updateString(LOCALE_KR);
    const std::vector<std::string> texts = everyText();
    EXPECT_GE(texts.size(), 8u);  // title, board headings and lines, hint, notices
    for (std::string text : texts) {
        // The key's own name stays as it is printed on the keyboard.
        if (const std::size_t esc = text.find("Esc"); esc != std::string::npos) text.erase(esc, 3);
        for (char c : text) EXPECT_FALSE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << text;
    }
}

TEST_F(DesktopTextsTest, InEnglishTheListsReadAsBefore) {
    const std::vector<std::string> texts = everyText();
    for (const char* expected : {"Leaderboards", "Basic", "1.  나  12", "Infinite", "No scores yet",
                                 "Tap or press Esc to close", "Copied to the clipboard",
                                 "Advertisement \u2014 your reward in  s"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

}  // namespace
