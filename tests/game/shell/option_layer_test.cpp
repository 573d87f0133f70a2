// The options screen inside the main scene: opening and closing with the gear, the ready
// rule, swallowed and passed-on touches, and what every button does to the stored settings,
// the music, the frame interval and the platform services.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/user_defaults.h"
#include "game/state/game_manager.h"
#include "tests/game/shell/main_scene_fixture.h"

using engine::Vec2;
using Op = engine::HeadlessAudioEngine::Operation;

namespace {

// Taps go through the main scene, so the layer order and the swallowing of touches are tested
// along with the buttons. Results are read from the stored settings, the posted events, the audio
// records and the log of service calls. Where a press must have written a setting, the test reads
// it with the opposite value as default, so a key that was not written fails the check.
class OptionLayerTest : public MainSceneFixture {
  protected:
    static engine::UserDefaults* store() { return engine::UserDefaults::getInstance(); }
    // Counts the audio operations of one kind recorded since the last clear(). Comparing the end
    // of the path keeps the resource folder out of the tests.
    int count(Op op, const std::string& suffix) {
        int n = 0;
        for (const auto& r : audio().records)
            n += r.operation == op && endsWith(r.path, suffix) ? 1 : 0;
        return n;
    }
    /// The two columns overlap (the switches are tested first): a text button is tapped on
    /// its right-aligned text.
    void tapText(const engine::Node* button) {
        const engine::Rect box = button->getBoundingBox();
        // With a right edge at 608 and a width of 384, this taps at x = 608 - 38.4 = 569.6, clear
        // of the switches on the left.
        tap(box.getMaxX() - 0.1f * box.size.width, box.getMidY());
    }
    // Looks at the ready flags, not at the opacity, so it can be true while the buttons are still
    // visibly leaving. It samples the first and last entry of each column; the gear is left out
    // because it works in both states.
    bool allHidden() const {
        OptionLayer* o = options();
        for (engine::Node* b : {static_cast<engine::Node*>(o->getMusicToggle()),
                                static_cast<engine::Node*>(o->getBatteryToggle())})
            if (static_cast<ToggleButtonNode*>(b)->getReady()) return false;
        return !o->getLeaderboardButton()->getReady() && !o->getResetButton()->getReady();
    }
};

TEST_F(OptionLayerTest, TheGearOpensAndClosesTheScreen) {
    OptionLayer* o = options();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getLocalZOrder(), 20);
    EXPECT_FALSE(o->getDisplay());
    EXPECT_EQ(o->getOptionButton()->getButtonType(), IconButtonNode::ICON_OPTION);

    tapNode(o->getOptionButton());
    EXPECT_EQ(postedCount("SHOW_OPTION"), 1);
    EXPECT_TRUE(o->getDisplay());
    EXPECT_EQ(o->getOptionButton()->getButtonType(), IconButtonNode::ICON_CLOSE);
    // Here the overlay belongs below the options (20), to darken the menu and not the screen that
    // was opened.
    EXPECT_EQ(mainScene->getOverlay()->getLocalZOrder(), 10);
    seconds(1.2);
    EXPECT_EQ(o->getFrameNode()->getOpacity(), 200);
    EXPECT_NEAR_VEC(o->getFrameNode()->getPosition(), 0.f, 0.f, 1e-3f);
    EXPECT_TRUE(o->getMusicToggle()->getReady());
    EXPECT_TRUE(o->getResetButton()->getReady());

    tapNode(o->getOptionButton());
    EXPECT_EQ(postedCount("HIDE_OPTION"), 1);
    EXPECT_EQ(o->getOptionButton()->getButtonType(), IconButtonNode::ICON_OPTION);
    // This is checked before any time passes: the buttons stop taking presses with the release on
    // the gear, while the screen counts as displayed until its frame has faded.
    EXPECT_TRUE(allHidden()) << "a closing screen takes no presses";
    EXPECT_TRUE(o->getDisplay());
    seconds(0.6);
    EXPECT_FALSE(o->getDisplay());
    EXPECT_EQ(o->getFrameNode()->getOpacity(), 0);
    // A hidden frame waits 0.2 * 960 = 192 above its open position, ready to come down at the next
    // opening.
    EXPECT_NEAR(o->getFrameNode()->getPositionY(), 0.2f * 960.f, 1e-3f);
}

TEST_F(OptionLayerTest, TheFrameFadesAQuarterSecondAfterTheCloseAndIsGoneAfterAnother03) {
    openOptions();
    OptionLayer* o = options();
    // Released on the gear at the start of the frame below.
    tapNode(o->getOptionButton());
    // By the time tapNode returns, one frame of 1/60 s has already run after the release, so the
    // close began that much earlier than the clock shows.
    const double closedAt = platform_->getClock() - 1.0 / 60.0;
    // Waits are computed from the clock because whole frames don't add up to exact times. This one
    // stops 0.24 s after the close, just before the fade begins at 0.25 s; 0.05 s later the fade
    // must be under way.
    seconds(0.24 - (platform_->getClock() - closedAt));
    EXPECT_EQ(o->getFrameNode()->getOpacity(), 200) << "the frame waits for the text buttons";
    seconds(0.05);
    EXPECT_LT(o->getFrameNode()->getOpacity(), 200);
    EXPECT_TRUE(o->getDisplay());
    // The fade ends at 0.25 + 0.3 = 0.55 s. This stops near 0.53 s, with the screen still
    // displayed, and the next 0.04 s lead to about 0.57 s, when it has to be gone.
    seconds(0.55 - (platform_->getClock() - closedAt) - 0.02);
    EXPECT_TRUE(o->getDisplay());
    seconds(0.04);
    EXPECT_FALSE(o->getDisplay());
}

TEST_F(OptionLayerTest, OpenedRightAfterACloseItStaysOpen) {
    // Leaving a run closes the options whether they are open or not; the gear may open them
    // again before the frame's hide of that close (0.25 s later) has come.
    OptionLayer* o = options();
    // Closing a closed screen changes nothing to be seen, but still leaves a delayed hide of the
    // frame behind, which the opening below has to cancel.
    mainScene->hideOption();
    EXPECT_FALSE(o->getDisplay());
    seconds(0.05);
    tapNode(o->getOptionButton());
    EXPECT_EQ(postedCount("SHOW_OPTION"), 1);
    // The old hide would come about 0.2 s after the tap, so this wait covers both that moment and
    // the full opening. A hide that was not cancelled would show as a faded frame or a screen no
    // longer displayed.
    seconds(1.2);
    EXPECT_TRUE(o->getDisplay());
    EXPECT_EQ(o->getFrameNode()->getOpacity(), 200);
    EXPECT_NEAR_VEC(o->getFrameNode()->getPosition(), 0.f, 0.f, 1e-3f);
    EXPECT_TRUE(o->getMusicToggle()->getReady());
    EXPECT_TRUE(o->getResetButton()->getReady());
}

TEST_F(OptionLayerTest, ClosedRightAfterItOpenedNoButtonComesIn) {
    OptionLayer* o = options();
    tapNode(o->getOptionButton());
    seconds(0.05);  // the frame is still coming down; the buttons would follow it
    // The gear has to accept this press although the opening is unfinished. The close must also
    // cancel the entrance of the buttons that is still to come, or they would appear on a hidden
    // screen.
    tapNode(o->getOptionButton());
    EXPECT_EQ(postedCount("HIDE_OPTION"), 1);
    seconds(1.2);
    EXPECT_FALSE(o->getDisplay());
    EXPECT_EQ(o->getFrameNode()->getOpacity(), 0);
    EXPECT_TRUE(allHidden());
    EXPECT_EQ(o->getMusicToggle()->getTextNode()->getOpacity(), 0);
    EXPECT_EQ(o->getLeaderboardButton()->getTextNode()->getOpacity(), 0);
    tapNode(o->getMusicToggle());
    EXPECT_TRUE(store()->getBoolForKey("ENABLE_BGM", true)) << "the closed screen took a press";
}

TEST_F(OptionLayerTest, LayoutFollowsTheTwoColumns) {
    OptionLayer* o = options();
    // Sizes derive from the screen width: the icons are 0.175 * 640 = 112 wide and the text rows
    // 0.102 * 640 = 65.28 high. The gear's centre is therefore at (584, 904), while the back
    // button at x = -56 lies just outside the left edge.
    const float s = 0.175f * 640.f;
    const float th = 0.102f * 640.f;
    EXPECT_NEAR_VEC(o->getOptionButton()->getPosition(), 640.f - 0.5f * s, 960.f - 0.5f * s, 1e-3f);
    EXPECT_NEAR_VEC(o->getBackButton()->getPosition(), -0.5f * s, 960.f - 0.5f * s, 1e-3f);
    const TextButtonNode* texts[] = {o->getLeaderboardButton(), o->getFeedbackButton(),
                                     o->getShareButton(), o->getRateButton(), o->getResetButton()};
    // The gaps are given in row heights. The first row spans y = 672 down to 606.72, the next
    // starts 6.528 lower at 600.192, and the half-row gap before the last entry sets the reset
    // button apart.
    const float gaps[] = {0.f, 0.1f, 0.1f, 0.1f, 0.5f};
    float top = 0.7f * 960.f;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const engine::Rect box = texts[i]->getBoundingBox();
        top -= gaps[i] * th;
        EXPECT_NEAR(box.getMaxX(), 0.95f * 640.f, 1e-3f);
        EXPECT_NEAR(box.getMaxY(), top, 1e-3f);
        EXPECT_NEAR(box.size.width, 0.6f * 640.f, 1e-3f);
        EXPECT_NEAR(box.size.height, th, 1e-3f);
        // Each row is measured from the real lower edge of the one before, so a wrong height or
        // gap shows up at its own index.
        top = box.getMinY();
    }
    const ToggleButtonNode* toggles[] = {o->getMusicToggle(), o->getSoundToggle(),
                                         o->getVibrateToggle(), o->getBatteryToggle()};
    top = 0.7f * 960.f;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const engine::Rect box = toggles[i]->getBoundingBox();
        // The switches start at the same height as the text column but are spaced by a quarter
        // row, 16.32, so the rows of the two columns don't line up.
        if (i > 0) top -= 0.25f * th;
        EXPECT_NEAR(box.getMinX(), 0.05f * 640.f, 1e-3f);
        EXPECT_NEAR(box.getMaxY(), top, 1e-3f);
        top = box.getMinY();
    }
    EXPECT_FLOAT_EQ(o->getFrameNode()->getSkewY(), -30.f);
}

TEST_F(OptionLayerTest, SwitchesAndTextButtonsCountOnlyOnceReady) {
    tapNode(options()->getOptionButton());
    seconds(0.35);  // the frame is down, the buttons are still sliding in
    // Drops the sound of the press on the gear, which would otherwise be counted below.
    audio().clear();
    tapNode(options()->getMusicToggle());
    tapText(options()->getLeaderboardButton());
    EXPECT_TRUE(store()->getBoolForKey("ENABLE_BGM", true));
    EXPECT_EQ(serviceCount("showLeaderboards"), 0);
    EXPECT_EQ(plays("button.mp3"), 0) << "a button that is not ready is no button";
    // The ignored taps are still swallowed by the open screen, and they don't close it either.
    EXPECT_TRUE(options()->getDisplay());
}

TEST_F(OptionLayerTest, ClosedItLetsEveryTouchButTheGearsThrough) {
    // Where the battery switch and the infinite-mode button overlap nothing of the closed
    // screen is ready, so the menu below takes the touch.
    seconds(2.0);  // the menu's buttons have risen into place
    ToggleButtonNode* battery = options()->getBatteryToggle();
    StartButtonNode* infinite = menu()->getInfiniteButton();
    const engine::Rect both = battery->getBoundingBox();
    const Vec2 p(infinite->getBoundingBox().getMinX() + 40.f,
                 infinite->getBoundingBox().getMaxY() - 5.f);
    // Guards the premise of the test: if a layout change moved the two buttons apart, the tap
    // would prove nothing about which layer gets it.
    ASSERT_TRUE(both.containsPoint(p));
    tap(p.x, p.y);
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_INFINITE);
    EXPECT_FALSE(store()->getBoolForKey("ENABLE_BATTERY", false));
}

TEST_F(OptionLayerTest, OpenItSwallowsTapsOutsideItsButtons) {
    openOptions();
    // Low on the infinite-mode button, below the last switch and left of the reset button.
    const engine::Rect infinite = menu()->getInfiniteButton()->getBoundingBox();
    const Vec2 p(infinite.getMinX() + 30.f, infinite.getMinY() + 5.f);
    // Both assertions make sure the point is free of the option buttons nearest to it, so the tap
    // tests the swallowing and not a button.
    ASSERT_FALSE(options()->getBatteryToggle()->getBoundingBox().containsPoint(p));
    ASSERT_FALSE(options()->getResetButton()->getBoundingBox().containsPoint(p));
    tap(p.x, p.y);
    seconds(2.0);
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_NONE);
    EXPECT_EQ(postedCount("START_GAME"), 0);
    EXPECT_TRUE(options()->getDisplay());
}

TEST_F(OptionLayerTest, MusicSwitchStopsAndRestartsTheTrack) {
    openOptions();
    // The id is taken before the switch is pressed, since the check afterwards needs the id of the
    // track that was playing.
    const int musicId = AudioManager::getInstance()->getMusicId();
    ASSERT_TRUE(audio().isPlaying(musicId));
    tapNode(options()->getMusicToggle());
    EXPECT_FALSE(store()->getBoolForKey("ENABLE_BGM", true));
    EXPECT_FALSE(audio().isPlaying(musicId)) << "music off stops it at once";
    // Turning the music off also releases the loaded track and doesn't just pause it, so turning
    // it on again has to start a new playback.
    EXPECT_EQ(count(Op::Uncache, "music_track_01.mp3"), 1);
    EXPECT_EQ(options()->getMusicToggle()->getButtonType(), ToggleButtonNode::TOGGLE_MUSIC_OFF);
    seconds(0.5);

    audio().clear();
    tapNode(options()->getMusicToggle());
    EXPECT_TRUE(store()->getBoolForKey("ENABLE_BGM", false));
    // This has to be an ASSERT: it guarantees that the search below finds a record, so the
    // iterator can be dereferenced.
    ASSERT_EQ(count(Op::Play, "music_track_01.mp3"), 1);
    const auto play =
        std::find_if(audio().records.begin(), audio().records.end(), [](const auto& r) {
            return r.operation == Op::Play && endsWith(r.path, "music_track_01.mp3");
        });
    EXPECT_TRUE(play->loop);
    EXPECT_EQ(options()->getMusicToggle()->getButtonType(), ToggleButtonNode::TOGGLE_MUSIC_ON);
}

// The press sound follows the setting in force when the finger goes down, before the switch
// changes it. The second tap turns sound on but is silent itself; the third turns it off again and
// is still heard once.
TEST_F(OptionLayerTest, SoundSwitchSilencesLaterButtonPresses) {
    openOptions();
    tapNode(options()->getSoundToggle());
    EXPECT_FALSE(store()->getBoolForKey("ENABLE_SFX", true));
    EXPECT_EQ(options()->getSoundToggle()->getButtonType(), ToggleButtonNode::TOGGLE_SOUND_OFF);
    seconds(0.5);
    audio().clear();
    tapNode(options()->getSoundToggle());
    EXPECT_EQ(plays("button.mp3"), 0) << "the press came before the switch turned sound on";
    EXPECT_TRUE(store()->getBoolForKey("ENABLE_SFX", false));
    seconds(0.5);
    tapNode(options()->getSoundToggle());
    EXPECT_EQ(plays("button.mp3"), 1);
}

TEST_F(OptionLayerTest, VibrationAndBatterySwitchesStoreAtOnce) {
    openOptions();
    engine::Director* d = engine::Director::getInstance();
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    tapNode(options()->getVibrateToggle());
    EXPECT_FALSE(store()->getBoolForKey("ENABLE_VIBRATE", true));
    tapNode(options()->getBatteryToggle());
    EXPECT_TRUE(store()->getBoolForKey("ENABLE_BATTERY", false));
    // Battery saving stretches the frame interval from 1/60 s (about 0.0167) to 0.025 s, which is
    // 40 frames per second instead of 60. It takes effect with the press, without a restart.
    EXPECT_NEAR(d->getAnimationInterval(), 0.025, 1e-6);
    EXPECT_EQ(options()->getVibrateToggle()->getButtonType(), ToggleButtonNode::TOGGLE_VIBRATE_OFF);
    EXPECT_EQ(options()->getBatteryToggle()->getButtonType(), ToggleButtonNode::TOGGLE_BATTERY_ON);
    seconds(0.5);
    tapNode(options()->getBatteryToggle());
    EXPECT_FALSE(store()->getBoolForKey("ENABLE_BATTERY", true));
    EXPECT_NEAR(d->getAnimationInterval(), 1.0 / 60.0, 1e-6);
    seconds(0.5);
    // The button type changes with the press, but the icon's texture is checked after half a
    // second, when it must match the new state.
    EXPECT_TRUE(endsWith(options()->getBatteryToggle()->getStateNode()->getTexture()->getPath(),
                         "icon_toggle_off.png"));
}

// Another copy of the game on the same data turns vibration off while this one still shows
// it on: a press here means "off" as shown, so both copies agree instead of undoing each other.
TEST_F(OptionLayerTest, ASwitchStoresTheOtherSideOfWhatItShows) {
    openOptions();
    ASSERT_EQ(options()->getVibrateToggle()->getButtonType(), ToggleButtonNode::TOGGLE_VIBRATE_ON);
    // The store now says off while the switch still shows on. A press that inverted the stored
    // value would write true here; one that inverts the shown state writes false, as expected
    // below.
    store()->setBoolForKey("ENABLE_VIBRATE", false);
    tapNode(options()->getVibrateToggle());
    EXPECT_FALSE(store()->getBoolForKey("ENABLE_VIBRATE", true));
    EXPECT_EQ(options()->getVibrateToggle()->getButtonType(), ToggleButtonNode::TOGGLE_VIBRATE_OFF);
}

class StoredSettingsTest : public OptionLayerTest {
  protected:
    // The values have to be in the store before the main scene is built, because the switches and
    // the music take their first state from there.
    void prepare() override {
        // Music, vibration and battery are set against the states the other tests start from (on,
        // on, off), so a screen that ignored the store would fail on three of the four switches.
        store()->setBoolForKey("ENABLE_BGM", false);
        store()->setBoolForKey("ENABLE_SFX", true);
        store()->setBoolForKey("ENABLE_VIBRATE", false);
        store()->setBoolForKey("ENABLE_BATTERY", true);
    }
};

TEST_F(StoredSettingsTest, SwitchesStartInTheStoredStates) {
    EXPECT_EQ(options()->getMusicToggle()->getButtonType(), ToggleButtonNode::TOGGLE_MUSIC_OFF);
    EXPECT_EQ(options()->getSoundToggle()->getButtonType(), ToggleButtonNode::TOGGLE_SOUND_ON);
    EXPECT_EQ(options()->getVibrateToggle()->getButtonType(), ToggleButtonNode::TOGGLE_VIBRATE_OFF);
    EXPECT_EQ(options()->getBatteryToggle()->getButtonType(), ToggleButtonNode::TOGGLE_BATTERY_ON);
    // The records have not been cleared, so this covers the start of the scene as well.
    EXPECT_EQ(count(Op::Play, "music_track_01.mp3"), 0) << "music off: the scene starts none";
}

TEST_F(OptionLayerTest, TextButtonsReachThePlatformServices) {
    openOptions();
    // Drops the calls made while the scene started, so that the list can be compared as a whole,
    // including its order.
    services.clear();
    tapText(options()->getLeaderboardButton());
    tapText(options()->getFeedbackButton());
    tapText(options()->getShareButton());
    tapText(options()->getRateButton());
    // Feedback, share and rate each leave two entries: the service call and what it passes on to
    // the platform. The share entry holds a backslash and an n as two characters, while the text
    // that reaches the share sheet below has a real line break.
    const std::vector<std::string> expected = {
        "showLeaderboards",
        "openWeb",
        "openURL " + HelperManager::getWebLink(),
        "shareApp",
        "share " + StringManager::getInstance()->getString("message_share") + "\\n" +
            HelperManager::getStoreLink(),
        "openStore",
        "openURL " + HelperManager::getStoreLink(),
    };
    EXPECT_EQ(services, expected);
    ASSERT_EQ(share.shared.size(), 1u);
    EXPECT_EQ(share.shared[0],
              "I'm leaping across the lattice in Lattice Leap! Can you beat my "
              "score?\n" +
                  HelperManager::getStoreLink());
    // Sharing hands its link over inside the text, so just the feedback and rate buttons open an
    // address.
    EXPECT_EQ(
        platform_->device().openedUrls,
        (std::vector<std::string>{HelperManager::getWebLink(), HelperManager::getStoreLink()}));
    EXPECT_TRUE(options()->getDisplay()) << "the services leave the screen open";
}

TEST_F(OptionLayerTest, PressReleasedElsewhereRunsNothing) {
    openOptions();
    const Vec2 music = centre(options()->getMusicToggle());
    const Vec2 sound = centre(options()->getSoundToggle());
    // Neither the switch pressed nor the one under the release may change, which is why both
    // settings are read below.
    drag(music.x, music.y, sound.x, sound.y);
    const Vec2 gear = centre(options()->getOptionButton());
    drag(gear.x, gear.y, 300.f, 100.f);
    EXPECT_TRUE(store()->getBoolForKey("ENABLE_BGM", true));
    EXPECT_TRUE(store()->getBoolForKey("ENABLE_SFX", true));
    EXPECT_EQ(postedCount("HIDE_OPTION"), 0);
    EXPECT_TRUE(options()->getDisplay());
}

TEST_F(OptionLayerTest, BackKeyClosesTheOpenScreenAndAsksToQuitOnTheMenu) {
    openOptions();
    backKey();
    EXPECT_EQ(box(), nullptr);
    // The close takes 0.55 s, so the screen is really gone before the second back key. Without the
    // wait, that key would meet a screen still on its way out.
    seconds(0.6);
    EXPECT_FALSE(options()->getDisplay());
    backKey();
    ASSERT_NE(box(), nullptr) << "no run, options closed: the quit box";
    EXPECT_EQ(box()->getMessageNode()->getString(), "Do you want to quit the game?");
}

TEST_F(OptionLayerTest, TheResetButtonComesBackInItsRestColour) {
    // Held, then released: the release closes the options for the question. Opened again
    // without a tap (the back key during a run), the text must not stay dark on the frame.
    openOptions();
    const engine::Rect reset = options()->getResetButton()->getBoundingBox();
    press(reset.getMaxX() - 20.f, reset.getMidY());
    seconds(0.2);
    release(reset.getMaxX() - 20.f, reset.getMidY());
    seconds(1.0);
    ASSERT_NE(box(), nullptr);
    tapNode(box()->getSecondButton());
    seconds(1.0);
    // The screen is opened by a direct call because a tap on the gear could itself restore the
    // button colours and hide a text left in its pressed colour.
    mainScene->showOption();
    seconds(1.2);
    EXPECT_EQ(options()->getResetButton()->getTextNode()->getColor(), BUTTON_NORMAL_COLOR);
}

TEST_F(OptionLayerTest, NoBackButtonOnTheMainMenu) {
    openOptions();
    // The button is 112 wide and centred at x = -56, so its right edge is exactly at 0; the small
    // margin just allows for rounding.
    EXPECT_LT(options()->getBackButton()->getBoundingBox().getMaxX(), 0.f + 1e-3f);
    EXPECT_EQ(mainScene->isPlaying(), false);
}

TEST_F(OptionLayerTest, DuringARunTheBackButtonSlidesInAndLeavesTheRun) {
    // The screen is told about the run before it opens, since the opening decides whether the back
    // button slides in.
    options()->setRunInProgress(true);
    openOptions();
    const float s = 640.f * 0.175f;
    EXPECT_NEAR_VEC(options()->getBackButton()->getPosition(), 0.5f * s, 960.f - 0.5f * s, 1e-3f);
    tapNode(options()->getBackButton());
    // Leaving a run only asks for confirmation at this point: the tap posts the question.
    EXPECT_EQ(postedCount("EXIT_CONFIRM"), 1);

    // Told the run is over, the screen opens without it again.
    seconds(1.0);
    options()->setRunInProgress(false);
    openOptions();
    EXPECT_LT(options()->getBackButton()->getBoundingBox().getMaxX(), 0.f + 1e-3f);
}

TEST_F(OptionLayerTest, ReopeningKeepsTheLastStates) {
    openOptions();
    tapNode(options()->getVibrateToggle());
    tapNode(options()->getOptionButton());
    seconds(1.0);
    openOptions();
    EXPECT_EQ(options()->getVibrateToggle()->getButtonType(), ToggleButtonNode::TOGGLE_VIBRATE_OFF);
    EXPECT_TRUE(endsWith(options()->getVibrateToggle()->getStateNode()->getTexture()->getPath(),
                         "icon_toggle_off.png"));
    // Closing fades the icons out, so the reopened switch must be fully visible again and not
    // merely carry the right texture.
    EXPECT_EQ(options()->getVibrateToggle()->getStateNode()->getOpacity(), 255);
}

}  // namespace
