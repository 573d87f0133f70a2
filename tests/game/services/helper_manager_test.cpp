/*
 * Checks that calls on HelperManager reach the ad, game-service, share and device back ends, and
 * what comes back from them. The fixture registers desktop substitutes with plugins, runs
 * initManager and then empties the services trace, so a test can compare that list exactly with
 * the calls it made. Tests move game time with seconds() and frames(), which drives the reward
 * video, the share notice and a reward handed over from another thread. Results are read from the
 * trace, the posted notifications, the substitutes' own records and the children of the scene.
 */
#include <stdlib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/game_services_substitute.h"
#include "platform/desktop/rewarded_video_substitute.h"
#include "platform/desktop/share_substitute.h"
#include "services_fixture.h"

namespace {

/// The facade with the desktop stand-ins installed, as the program starts it.
class HelperManagerTest : public ServicesFixture {
  protected:
    // The base runs first because the game services need dataDir_ for their store. The unique_ptrs
    // keep ownership and plugins gets raw pointers, so the three objects must live as long as they
    // are registered.
    void SetUp() override {
        ServicesFixture::SetUp();
        ads = std::make_unique<desktop::RewardedVideoSubstitute>();
        games = std::make_unique<desktop::GameServicesSubstitute>("tester", dataDir_);
        share = std::make_unique<desktop::ShareSubstitute>();
        plugins::setAds(ads.get());
        plugins::setGameServices(games.get());
        plugins::setShare(share.get());
        // Comes after the three set calls, so that it finds the plug-ins it has to initialise.
        helper()->initManager();
        // Drops whatever the start-up traced; without this the exact comparisons of services below
        // would depend on it.
        services.clear();
    }
    // Unregisters the plug-ins before destroying them, so that plugins keeps no pointer to a freed
    // object. The base goes last, in the reverse order of SetUp.
    void TearDown() override {
        plugins::clear();
        ads.reset();
        games.reset();
        share.reset();
        ServicesFixture::TearDown();
    }
    static HelperManager* helper() { return HelperManager::getInstance(); }

    std::unique_ptr<desktop::RewardedVideoSubstitute> ads;
    std::unique_ptr<desktop::GameServicesSubstitute> games;
    std::unique_ptr<desktop::ShareSubstitute> share;
};

using Lines = std::vector<std::string>;

// No call is needed here because SetUp already ran initManager. Initialising does not sign the
// player in, and the scores go to a file in the test's temporary data directory.
TEST_F(HelperManagerTest, InitManagerInitialisesBothPluginsAndTheGameStartsSignedOut) {
    EXPECT_TRUE(ads->isInitialized());
    EXPECT_FALSE(games->isSignedIn());
    EXPECT_TRUE(games->store().isPersistent());
    EXPECT_EQ(games->store().getFilePath(), dataDir_ + "/leaderboards.sqlite");
}

// Walks through the five seconds: after 2.5 s the remaining 2.5 are shown as 3, at 4.9 s there is
// no reward yet, and by 5.1 s it has been posted and the video has closed.
TEST_F(HelperManagerTest, TheContinueRewardArrivesAfterFiveSecondsOfGameTime) {
    helper()->showRewardVideo("reward_continue");
    EXPECT_EQ(services, (Lines{"showRewardVideo reward_continue"}));
    ASSERT_TRUE(ads->isShowing());
    // This pointer is used only while the video runs; after the close the test asks ads instead.
    desktop::AdvertisementOverlay* overlay = ads->getOverlay();
    EXPECT_EQ(overlay->getParent(), scene_);
    EXPECT_EQ(overlay->getLocalZOrder(), desktop::kOverlayZOrder);
    EXPECT_EQ(overlay->getText(), "Advertisement \u2014 your reward in 5 s");

    seconds(2.5);
    EXPECT_EQ(overlay->getText(), "Advertisement \u2014 your reward in 3 s");
    seconds(2.4);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0) << "not before five seconds";
    EXPECT_TRUE(ads->isShowing());

    seconds(0.2);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);
    EXPECT_FALSE(ads->isShowing());
    EXPECT_EQ(services, (Lines{"showRewardVideo reward_continue", "reward reward_continue"}));
    // Closing caches the next video of the placement.
    EXPECT_EQ(ads->getLoadCount("reward_continue"), 1);

    // Ten more seconds would reveal a timer that goes on after the close and posts again.
    seconds(10);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1) << "one video, one reward";
}

// With a length of 2 s, 1.9 s is too early and 2.1 s is enough.
TEST_F(HelperManagerTest, TheVideoLengthIsASetting) {
    ads->setDuration(2.f);
    helper()->showRewardVideo("reward_continue");
    seconds(1.9);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0);
    seconds(0.2);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);

    ads->setDuration(-1.f);  // ignored
    // The rejected value leaves the 2 s set before; it does not bring back the default of five.
    EXPECT_FLOAT_EQ(ads->getDuration(), 2.f);
}

// The variable is read anew at each call of secondsFromEnvironment, so one loop can try all the
// values without building another substitute.
TEST_F(HelperManagerTest, TheVideoLengthFromTheEnvironment) {
    struct Case {
        const char* value;
        float seconds;
    };
    // A plain positive number is taken, as with "3" and "0.5". A word, a negative number, a huge
    // one such as "1e9" and a number with a unit such as "4s" all give the default of 5.
    for (const Case& c : {Case{"3", 3.f}, Case{"0.5", 0.5f}, Case{"", 5.f}, Case{"soon", 5.f},
                          Case{"-2", 5.f}, Case{"1e9", 5.f}, Case{"4s", 5.f}}) {
        ::setenv(desktop::RewardedVideoSubstitute::kSecondsVariable, c.value, 1);
        EXPECT_FLOAT_EQ(desktop::RewardedVideoSubstitute::secondsFromEnvironment(), c.seconds)
            << '"' << c.value << '"';
    }
    ::unsetenv(desktop::RewardedVideoSubstitute::kSecondsVariable);
    // The environment belongs to the whole process, so the variable is removed before the test
    // ends. With it gone the default applies.
    EXPECT_FLOAT_EQ(desktop::RewardedVideoSubstitute::secondsFromEnvironment(), 5.f);
}

// The reward is traced for any placement, but only reward_continue posts CONTINUE_GAME and has its
// next video loaded on closing. Here the load count therefore stays 0 where the continue video
// would reach 1.
TEST_F(HelperManagerTest, ARewardForAnotherPlacementChangesNothing) {
    helper()->showRewardVideo("reward_other");
    seconds(5.1);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0);
    EXPECT_EQ(services, (Lines{"showRewardVideo reward_other", "reward reward_other"}));
    EXPECT_EQ(ads->getLoadCount("reward_other"), 0);
}

TEST_F(HelperManagerTest, TheAdvertisementTakesEveryTouchWhileItShows) {
    // Points at the fixture's own counter, so *below gives the current count at each check.
    int* below = countTouchesBelow();
    injectTap(320, 480);
    EXPECT_EQ(*below, 1);
    helper()->showRewardVideo("reward_continue");
    injectTap(320, 480);
    injectTap(10, 10);
    EXPECT_EQ(*below, 1) << "the game under the video must not be played";
    EXPECT_TRUE(ads->isShowing()) << "a tap does not skip the video";
    // Once the video has ended, the next tap must get through again: the count goes from 1 to 2,
    // with the two taps made during the video missing from it.
    seconds(5.1);
    injectTap(320, 480);
    EXPECT_EQ(*below, 2);
}

TEST_F(HelperManagerTest, TheBackKeyDoesNotReachTheGameUnderTheAdvertisement) {
    int* below = countBackKeysBelow();
    helper()->showRewardVideo("reward_continue");
    pressBack();
    EXPECT_EQ(*below, 0);
    EXPECT_TRUE(ads->isShowing()) << "nor does it close the video";
    // The reward still comes at its usual time, so the swallowed key neither cancelled nor delayed
    // the video.
    seconds(5.1);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);
    pressBack();
    EXPECT_EQ(*below, 1);
}

// The second show comes at 3 s and does not restart the clock: the reward is there at 5.1 s,
// counted from the first show.
TEST_F(HelperManagerTest, ASecondShowWhileTheVideoRunsGivesNoSecondReward) {
    helper()->showRewardVideo("reward_continue");
    seconds(3);
    helper()->showRewardVideo("reward_continue");
    seconds(2.1);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);
    // Runs on to 10.1 s, past the 8 s at which a video started by the second call would have
    // ended.
    seconds(5);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);
}

TEST_F(HelperManagerTest, WithoutARunningSceneTheVideoFailsAndIsLoadedAgain) {
    engine::Director::getInstance()->reset();  // no scene, no view
    // The reset has dropped the scene, so the fixture's pointer to it must not be used any more.
    scene_ = nullptr;
    helper()->showRewardVideo("reward_continue");
    // The failure itself leads to the new load; no reward is posted for a video that could not be
    // shown.
    EXPECT_EQ(ads->getLoadCount("reward_continue"), 1);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0);
}

// Calls the listener directly, without a video, so the trace holds the reward line but no
// showRewardVideo.
TEST_F(HelperManagerTest, ARewardFromAnotherThreadIsPostedOnTheMainThread) {
    AdMobListener listener;
    // The join makes sure the call has finished before the count is read. The 0 below then means
    // the reward is waiting for the main thread, not that the other thread was slow.
    std::thread([&listener] { listener.onRewardGranted("reward_continue", "coins", 1); }).join();
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0) << "never from the plug-in's thread";
    // One frame is enough for the main thread to pick up the waiting reward.
    frames(1);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);
    EXPECT_EQ(services, (Lines{"reward reward_continue"}));
}

// Only the continue placement is loaded again. For the banner neither a failed load nor a closing
// causes one, so its count stays 0.
TEST_F(HelperManagerTest, AFailedLoadOfTheContinueVideoIsRetried) {
    AdMobListener listener;
    listener.onAdFailedToLoad("reward_continue", "no fill");
    listener.onAdFailedToLoad("banner", "no fill");
    listener.onAdClosing("banner");
    EXPECT_EQ(ads->getLoadCount("reward_continue"), 1);
    EXPECT_EQ(ads->getLoadCount("banner"), 0);
}

TEST_F(HelperManagerTest, ConnectGameSignsInOnlyWhenSignedOut) {
    helper()->connectGame();
    EXPECT_TRUE(games->isSignedIn());
    helper()->connectGame();
    // The second connectGame is traced but has no signIn after it, because the player is already
    // signed in.
    EXPECT_EQ(services, (Lines{"connectGame", "signIn", "connectGame"}));
}

// The call is seen in the trace, yet neither a sign-in nor a stored score follows. The score is
// not kept for later either, so callers must connect first if it matters.
TEST_F(HelperManagerTest, AScoreSubmittedWhileSignedOutIsDroppedWithoutASignIn) {
    helper()->submitScore("leaderboard_basic", 12);
    EXPECT_EQ(services, (Lines{"submitScore leaderboard_basic 12"}));
    EXPECT_FALSE(games->isSignedIn());
    EXPECT_FALSE(games->store().bestScore("leaderboard_basic", "tester").has_value());
}

TEST_F(HelperManagerTest, ScoresSignedInReachTheLeaderboardStore) {
    helper()->connectGame();
    helper()->submitScore("leaderboard_infinite", 9);
    // A score lower than the best is still recorded: the best stays 9 while the history holds both
    // 9 and 4.
    helper()->submitScore("leaderboard_infinite", 4);
    helper()->submitScore("leaderboard_basic", 30);
    EXPECT_EQ(games->store().bestScore("leaderboard_infinite", "tester"), 9);
    EXPECT_EQ(games->store().bestScore("leaderboard_basic", "tester"), 30);
    EXPECT_EQ(games->store().history("leaderboard_infinite", "tester"), (std::vector<long>{9, 4}));
}

// Unlike showLeaderboard with a name, which signs in first and shows nothing, the list of all
// leaderboards opens at once and leaves the player signed out.
TEST_F(HelperManagerTest, ShowLeaderboardsAsksThePluginEvenWhenSignedOut) {
    helper()->showLeaderboards();
    EXPECT_EQ(services, (Lines{"showLeaderboards"}));
    ASSERT_NE(games->getOverlay(), nullptr);
    EXPECT_EQ(games->getOverlay()->getTitle(), "Leaderboards");
    EXPECT_FALSE(games->isSignedIn());
}

// Without a mouse the lists close as the back key closes them: with Enter (a pad's south
// button), on its release.
TEST_F(HelperManagerTest, TheLeaderboardsCloseWithEnterToo) {
    helper()->showLeaderboards();
    ASSERT_NE(games->getOverlay(), nullptr);
    engine::InputEvent press;
    press.time = clock();
    press.kind = engine::InputEvent::Kind::Key;
    press.key = engine::KeyCode::ENTER;
    press.phase = engine::InputEvent::Phase::Press;
    platform_->inject(press);
    // The press alone must leave the list open; closing waits for the release.
    EXPECT_NE(games->getOverlay(), nullptr);
    // Copied from the press, so that the two events differ in nothing but their phase.
    engine::InputEvent release = press;
    release.phase = engine::InputEvent::Phase::Release;
    platform_->inject(release);
    EXPECT_EQ(games->getOverlay(), nullptr);
}

TEST_F(HelperManagerTest, OperationsThatNeedAPlayerSignInFirst) {
    // The name is also the exact trace line expected for the call. The call is a plain function
    // pointer, so the lambdas can capture nothing and fetch the manager through getInstance.
    struct Case {
        const char* name;
        void (*call)();
    };
    const Case cases[] = {
        {"showLeaderboard leaderboard_basic",
         [] { HelperManager::getInstance()->showLeaderboard("leaderboard_basic"); }},
        {"showAchievements", [] { HelperManager::getInstance()->showAchievements(); }},
        {"saveToCloud slot1 {\"level\":3}",
         [] { HelperManager::getInstance()->saveToCloud("slot1", "{\"level\":3}"); }},
        {"loadFromCloud slot1", [] { HelperManager::getInstance()->loadFromCloud("slot1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves the player signed in, so the next one has to start by signing out, and
        // with an empty trace.
        games->signOut();
        services.clear();
        c.call();
        EXPECT_EQ(services, (Lines{c.name, "signIn"}));
        EXPECT_TRUE(games->isSignedIn());
        EXPECT_EQ(games->getOverlay(), nullptr) << "signed out shows nothing but the sign-in";
        // The call is not carried out after the sign-in: saveToCloud leaves slot1 without data,
        // and the caller would have to ask again.
        EXPECT_FALSE(games->store().loadGame("slot1").has_value());
    }
}

// These three neither sign in nor store anything when signed out, in contrast to showAchievements,
// which asks for a sign-in.
TEST_F(HelperManagerTest, AchievementOperationsSignedOutDoNothing) {
    helper()->unlockAchievement("first_jump");
    helper()->increaseAchievement("jumps", 2.5);
    helper()->updateAchievement("jumps", 7);
    EXPECT_EQ(services, (Lines{"unlockAchievement first_jump", "increaseAchievement jumps 2.5",
                               "updateAchievement jumps 7"}));
    EXPECT_FALSE(games->isSignedIn());
    EXPECT_TRUE(games->store().achievements().empty());
}

TEST_F(HelperManagerTest, SignedInTheAccountOperationsReachTheStore) {
    helper()->connectGame();
    helper()->unlockAchievement("first_jump");
    // Increases add up, 2.5 + 1 = 3.5, whereas updateAchievement sets a level and keeps the higher
    // one, so 7 followed by 3 stays 7.
    helper()->increaseAchievement("jumps", 2.5);
    helper()->increaseAchievement("jumps", 1);
    helper()->updateAchievement("climb", 7);
    helper()->updateAchievement("climb", 3);  // never lowers
    helper()->saveToCloud("slot1", "level=3");
    const auto list = games->store().achievements();
    // Stops the test here if the count is wrong, since the lines below index the list. The entries
    // come sorted by name: climb, first_jump, jumps.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "climb");
    EXPECT_DOUBLE_EQ(list[0].steps, 7);
    EXPECT_TRUE(list[1].unlocked);
    EXPECT_DOUBLE_EQ(list[2].steps, 3.5);
    EXPECT_EQ(games->store().loadGame("slot1"), "level=3");

    helper()->showLeaderboard("leaderboard_basic");
    ASSERT_NE(games->getOverlay(), nullptr);
    helper()->showAchievements();
    ASSERT_NE(games->getOverlay(), nullptr);
    EXPECT_EQ(games->getOverlay()->getTitle(), "Achievements");
    // Two lists were opened one after the other, but the scene holds a single child.
    EXPECT_EQ(scene_->getChildrenCount(), 1u) << "a new list replaces the old one";
}

TEST_F(HelperManagerTest, TheThreeLinksOpenInTheBrowserWithDefaultsOrTheEnvironment) {
    helper()->openWeb();
    helper()->openStore();
    helper()->openMoreApps();
    EXPECT_EQ(device().openedUrls, (std::vector<std::string>{HelperManager::kDefaultWebLink,
                                                             HelperManager::kDefaultStoreLink,
                                                             HelperManager::kDefaultMoreAppsLink}));
    // Each link leaves two trace lines, first the operation and then the address that the device
    // opened.
    EXPECT_EQ(
        services,
        (Lines{"openWeb", std::string("openURL ") + HelperManager::kDefaultWebLink, "openStore",
               std::string("openURL ") + HelperManager::kDefaultStoreLink, "openMoreApps",
               std::string("openURL ") + HelperManager::kDefaultMoreAppsLink}));
    ::setenv("LATTICE_LEAP_STORE_URL", "https://example.org/store", 1);
    ::setenv("LATTICE_LEAP_WEB_URL", "", 1);  // empty: the default stays
    // Forgets the three addresses opened so far, so that the last check sees only the two opened
    // under the changed environment. The variables take effect at once, so they are looked up when
    // a link is opened.
    device().clear();
    helper()->openStore();
    helper()->openWeb();
    ::unsetenv("LATTICE_LEAP_STORE_URL");
    ::unsetenv("LATTICE_LEAP_WEB_URL");
    EXPECT_EQ(device().openedUrls, (std::vector<std::string>{"https://example.org/store",
                                                             HelperManager::kDefaultWebLink}));
}

// The refused address is missing from the device's record but still appears in the trace, marked
// as refused, so a wrong setting can be noticed.
TEST_F(HelperManagerTest, ALinkTheDeviceRefusesIsTracedAsRefused) {
    ::setenv("LATTICE_LEAP_STORE_URL", "file:///etc/passwd", 1);
    helper()->openStore();
    ::unsetenv("LATTICE_LEAP_STORE_URL");
    EXPECT_TRUE(device().openedUrls.empty());
    EXPECT_EQ(services, (Lines{"openStore", "openURL refused file:///etc/passwd"}));
}

TEST_F(HelperManagerTest, ShareSendsTheMessageALineBreakAndTheStoreLink) {
    helper()->shareApp();
    const std::string text = StringManager::getInstance()->getString("message_share") + "\n" +
                             HelperManager::kDefaultStoreLink;
    EXPECT_EQ(share->getShared(), (std::vector<std::string>{text}));
    // The size is checked with ASSERT because the next lines index the first two entries.
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[0], "shareApp");
    // One trace line: the break is written out.
    EXPECT_EQ(services[1], "share " + StringManager::getInstance()->getString("message_share") +
                               "\\n" + HelperManager::kDefaultStoreLink);
}

// The table here is loaded but lacks message_share, so the lookup gives an empty text and not the
// key. The shared text then starts with the line break.
TEST_F(HelperManagerTest, ShareWithAnEmptyMessageStillSendsTheBreakAndTheLink) {
    const std::string root = makeTempDir("ll-locales");
    writeFile(root + "/res/locales/en.xml",
              "<plist><dict><key>gamename</key><string>x</string></dict></plist>");
    // The root must change before updateString, which reads the locale file from it. The fixture
    // restores the root after the test.
    engine::FileUtils::getInstance()->setResourceRoot(root);
    StringManager::getInstance()->updateString(LOCALE_EN);
    helper()->shareApp();
    EXPECT_EQ(share->getShared(),
              (std::vector<std::string>{std::string("\n") + HelperManager::kDefaultStoreLink}));
}

TEST_F(HelperManagerTest, TheShareNoticeShowsForAboutTwoSeconds) {
    helper()->shareApp();
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    auto* notice = dynamic_cast<desktop::NoticeOverlay*>(scene_->getChildren().front());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "Copied to the clipboard");
    EXPECT_FALSE(share->wasCopied()) << "no SDL video here: recorded only";
    // This adds a node of its own to the scene, which is why the counts below are 2 with the
    // notice and 1 without it.
    int* below = countTouchesBelow();
    injectTap(320, 130);  // on the notice's band
    EXPECT_EQ(*below, 1) << "the notice lets touches through";
    // At 1.8 s the notice is still there and at 2.1 s it is gone, which brackets its two seconds.
    seconds(1.8);
    EXPECT_EQ(scene_->getChildrenCount(), 2u);
    seconds(0.3);
    EXPECT_EQ(scene_->getChildrenCount(), 1u) << "only the node of this test is left";
}

// Both the method and the class must match. The first call has the wrong class, the second the
// wrong method, and only the right pair shares its text.
TEST_F(HelperManagerTest, OnlyTheActivitysShareMethodCanBeCalled) {
    HelperManager::jniCommonVoidCall("shareString", "some/other/Activity", "x");
    HelperManager::jniCommonVoidCall("openCamera", HelperManager::kActivityClass, "x");
    EXPECT_TRUE(share->getShared().empty());
    HelperManager::jniCommonVoidCall("shareString", HelperManager::kActivityClass, "x");
    EXPECT_EQ(share->getShared(), (std::vector<std::string>{"x"}));
}

TEST_F(HelperManagerTest, VibrateReachesTheDevice) {
    helper()->vibrate(0.1f);
    EXPECT_EQ(device().vibrations, (std::vector<float>{0.1f}));
    EXPECT_EQ(services, (Lines{"vibrate 0.1"}));
}

TEST_F(HelperManagerTest, WithoutPluginsOrDeviceEveryOperationDoesNothing) {
    // Takes away all the back ends that SetUp installed; the calls below must cope with finding
    // none.
    plugins::clear();
    engine::Director::getInstance()->setDevice(nullptr);
    HelperManager* h = helper();
    h->initManager();
    h->showRewardVideo("reward_continue");
    h->connectGame();
    h->showLeaderboards();
    h->showLeaderboard("leaderboard_basic");
    h->submitScore("leaderboard_basic", 3);
    h->showAchievements();
    h->unlockAchievement("a");
    h->increaseAchievement("a", 1);
    h->updateAchievement("a", 1);
    h->saveToCloud("k", "d");
    h->loadFromCloud("k");
    h->openWeb();
    h->openStore();
    h->openMoreApps();
    h->shareApp();
    h->vibrate(0.1f);
    // Longer than the five seconds of a video, so a reward that was wrongly under way would have
    // arrived by now.
    seconds(6);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // The calls are still seen; no service behind them is.
    EXPECT_EQ(serviceCount("signIn"), 0);
    // rfind with position 0 tests only the start of the line. The space in "share " matters,
    // because the traced call "shareApp" is allowed and only a share that reached a service is
    // not.
    for (const std::string& s : services) {
        EXPECT_NE(s.rfind("openURL", 0), 0u) << s;
        EXPECT_NE(s.rfind("share ", 0), 0u) << s;
        EXPECT_NE(s.rfind("vibrate", 0), 0u) << s;
    }
}

}  // namespace
