// What the game tells the engine about itself: the messages' prefix and a window's title.
#include "engine/core/app_config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/view.h"
#include "engine_fixture.h"
#include "tests/support/scoped_app_config.h"

namespace {

// Captures stderr around a single log call and returns the exact text, newline included. The fixed
// 3 fills the %d, so "no window" comes back as the prefix followed by "no window in 3".
std::string logged(const char* message) {
    ::testing::internal::CaptureStderr();
    engine::logLine("%s in %d", message, 3);
    return ::testing::internal::GetCapturedStderr();
}

TEST(AppConfigTest, MessagesBeginWithTheNameGivenElseTheExecutables) {
    {
        ScopedAppConfig config({"my-game", ""});
        EXPECT_EQ(logged("picture not found"), "my-game: picture not found in 3\n");
        EXPECT_EQ(engine::applicationName(), "my-game");
    }
    // With both fields empty the name falls back to that of the running program, so the two
    // expectations below hold only while the test binary is called engine_core_tests.
    ScopedAppConfig config({});
    EXPECT_EQ(engine::applicationName(), "engine_core_tests");
    EXPECT_EQ(logged("no window"), "engine_core_tests: no window in 3\n");
}

using AppConfigViewTest = EngineFixture;

TEST_F(AppConfigViewTest, AViewOpenedWithoutATitleIsTitledWithTheName) {
    ScopedAppConfig config({"my-game", ""});
    engine::Director* d = engine::Director::getInstance();
    ASSERT_NE(d->createView(""), nullptr);
    EXPECT_EQ(d->getView()->getTitle(), "my-game");
    // Opening a second view makes getView return that one, and a title that is given wins over the
    // configured name.
    ASSERT_NE(d->createView("Leap"), nullptr);
    EXPECT_EQ(d->getView()->getTitle(), "Leap");
}

// No fixture is used here, so the test relies on whatever ran earlier in the process having left
// the Director without a view. Both sizes must then equal a default Size, with no view to ask.
TEST(AppConfigWinSizeTest, NoViewHasNoSize) {
    EXPECT_EQ(engine::Director::getInstance()->getView(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getWinSize(), engine::Size());
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size());
}

}  // namespace
