// A link that cannot be opened shows where it leads.

#include "game/program/link_failures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "game/services/helper_manager.h"
#include "platform/desktop/overlay_nodes.h"
#include "tests/support/game_test.h"

namespace {

class LinkFailuresTest : public GameTest {
  protected:
    void tearDownWorld() override {
        HelperManager::setLinkFailureHandler(nullptr);
        ::unsetenv("LATTICE_LEAP_WEB_URL");
        GameTest::tearDownWorld();
    }
    /// The texts of the notices over the scene.
    std::vector<std::string> notices() const {
        std::vector<std::string> texts;
        for (const engine::Node* child : scene_->getChildren())
            if (const auto* notice = dynamic_cast<const desktop::NoticeOverlay*>(child))
                texts.push_back(notice->getText());
        return texts;
    }
};

TEST_F(LinkFailuresTest, ALinkTheDeviceRefusesShowsItsAddress) {
    watchLinkFailures();
    HelperManager::getInstance()->openStore();  // a web address: it opens
    EXPECT_TRUE(notices().empty());
    ::setenv("LATTICE_LEAP_WEB_URL", "gopher://example.org/feedback", 1);
    HelperManager::getInstance()->openWeb();
    const std::vector<std::string> shown = notices();
    ASSERT_EQ(shown.size(), 1u);
    // No clipboard without a window: the notice does not claim a copy.
    EXPECT_EQ(shown[0], "Could not open the link:\ngopher://example.org/feedback");
    seconds(10);
    EXPECT_TRUE(notices().empty()) << "the notice goes by itself";
}

}  // namespace
