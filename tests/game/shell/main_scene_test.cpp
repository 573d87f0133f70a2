/*
 * Drives the game's main scene with posted notifications, direct calls, touches and the back key,
 * then checks its screens, overlay, stored values and event log after a stretch of game time. Two
 * tables carry much of the work: a HandlerCase row prepares a state, posts one notification and
 * checks the result, and a SlideCase row times one moving screen. Rows hold plain function
 * pointers, so they reach the fixture through a MainSceneTest& and its public helpers. The event
 * log and childrenBefore form the shared baseline, and both must be taken after preparing and
 * before posting. Tests that need their own frame size or sign-in state use the bare ShellFixture
 * and launch by themselves.
 */
#include "game/shell/main_scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/notice_band.h"
#include "engine/core/notification_center.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "game/screens/all_clear_layer.h"
#include "game/screens/background_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/hud_layer.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/message_box_layer.h"
#include "game/screens/option_layer.h"
#include "game/screens/play_layer.h"
#include "game/screens/process_layer.h"
#include "shell_fixture.h"

namespace {

// The colour at start-up and on the menu. A finished tint must hit these numbers exactly, since
// the tests compare with EXPECT_EQ and no tolerance.
const engine::Color3B kBasicBackground{136, 87, 117};
const engine::Color3B kInfiniteBackground{70, 90, 121};

// Every notification the scene observes, in the order of its table.
const std::vector<std::string> kObserved = {
    "REMOVE_MESSAGEBOX", "REMOVE_PLAY",      "REMOVE_HUD",        "REMOVE_OPTION",
    "REMOVE_MAINMENU",   "REMOVE_GAMEOVER",  "REMOVE_ALLCLEAR",   "REMOVE_PROCESS",
    "SHOW_PROCSESS",     "CLOSE_PROCSESS",   "SHOW_OPTION",       "HIDE_OPTION",
    "SHOW_GAMEOVER",     "HIDE_GAMEOVER",    "SHOW_ALLCLEAR",     "HIDE_ALLCLEAR",
    "UPDATE_SCORE",      "UPDATE_BESTSCORE", "DEAD_LEVEL",        "UPDATE_LEVEL",
    "LEVELUP_DONE",      "START_GAME",       "EXIT_GAME",         "EXIT_PROCESS",
    "CONTINUE_GAME",     "RESTART_GAME",     "UPDATE_BACKGROUND", "EXIT_CONFIRM",
    "RESET_CONFIRM",
};

// The helpers are public because the table rows are free functions and captureless lambdas, which
// work on the fixture from outside through a reference.
class MainSceneTest : public ShellFixture {
  public:
    // The base class prepares first, then the application starts. One frame runs before the log is
    // emptied, so what start-up itself posts or stores is not counted by a test. A failed ASSERT
    // here makes GoogleTest skip the test body, so the bodies may use `scene` without asking
    // again.
    void SetUp() override {
        ShellFixture::SetUp();
        launch();
        scene = mainScene();
        ASSERT_NE(scene, nullptr);
        frames(1);
        log.clear();
    }

    // Whether a number travels depends on `value` being present, not on its being non-zero:
    // post("X", 0) sends an Integer holding 0, while post("X") sends a null object.
    void post(const std::string& name, std::optional<int> value = std::nullopt) {
        engine::NotificationCenter::getInstance()->postNotification(
            name, value ? engine::Integer::create(*value) : nullptr);
    }
    void wait(double s) { seconds(s); }

    [[nodiscard]] engine::LayerColor* overlay() const { return scene->getOverlay(); }
    [[nodiscard]] int overlayOpacity() const { return overlay()->getOpacity(); }
    [[nodiscard]] int overlayZ() const { return overlay()->getLocalZOrder(); }
    /// The overlay raised as a pop-up would raise it, and fully faded in.
    void raiseOverlay() {
        // 10 is the z-order that the pop-up notifications use too. The fade takes 0.2 s, so 0.25 s
        // leaves a small margin. The ASSERT leaves only this helper, so a caller that must stop
        // has to ask HasFatalFailure(), as HandlerHasItsEffect does after its arrange step.
        scene->showOverlay(10);
        wait(0.25);
        ASSERT_EQ(overlayOpacity(), 150);
        log.clear();
    }
    // The tint is read from the node inside the background layer, because that is where the
    // visible colour changes.
    [[nodiscard]] engine::Color3B backgroundColor() const {
        return scene->getBackgroundLayer()->getBackgroundNode()->getColor();
    }
    /// The background tinted to the infinite-mode colour, and the tint finished.
    void tintBackgroundToInfinite() {
        // 2 is the colour type of infinite mode, the same number getColorType() reports after
        // UPDATE_BACKGROUND. Rows that expect the basic colour call this first; otherwise they
        // would pass without any tint having happened.
        scene->getBackgroundLayer()->updateBackground(2);
        wait(3.05);
        ASSERT_EQ(backgroundColor(), kInfiniteBackground);
        log.clear();
    }
    // A null node counts as no child, so an absent screen gives false instead of a crash. Just the
    // direct children of the scene qualify.
    [[nodiscard]] bool isChild(engine::Node* node) const {
        return node && node->getParent() == scene;
    }
    [[nodiscard]] const EventLog& events() const { return log; }
    [[nodiscard]] int count(const std::string& prefix) const { return logged(prefix); }
    void storeInt(const std::string& key, int value) { preset(key, value); }
    [[nodiscard]] static GameManager* state() { return game(); }
    [[nodiscard]] HudLayer* hud() const { return scene->getHudLayer(); }
    /// How many times the level-up sound was started.
    int levelUpSounds() { return plays("res/sounds/levelup.mp3", false); }

    /// The middle of a child of `screen`, in the scene's coordinates.
    static engine::Vec2 centreOn(const LayerBase* screen, const engine::Node* child) {
        // A bounding box is given in the coordinates of the node's parent, so `child` must sit
        // directly on `screen`. Adding the screen's position then gives scene coordinates: a
        // centre at (100, 200) on a screen at (50, 0) becomes (150, 200).
        const engine::Rect box = child->getBoundingBox();
        return engine::Vec2(box.getMidX(), box.getMidY()) + screen->getPosition();
    }

    // A plain pointer that does not keep the scene alive. A test that replaces the running scene
    // must hold a RefPtr of its own first.
    MainScene* scene = nullptr;
    /// How many screens the scene held just before the notification under test.
    std::size_t childrenBefore = 0;
};

// ----- registration -----

TEST_F(MainSceneTest, ObservesEveryNotificationOfTheTableWhileOnStage) {
    // `<< name` puts the notification into the failure message, since the loop gives every entry
    // the same source line.
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    for (const std::string& name : kObserved) EXPECT_TRUE(center->hasObserver(scene, name)) << name;
    // The background's removal has no observer: the background stays for good.
    EXPECT_FALSE(center->hasObserver(scene, "REMOVE_BACKGROUND"));

    // Replacing the scene drops the director's hold on it. The extra reference keeps the object
    // alive, so the second loop shows that leaving the stage removes the observers, not that
    // destruction does, and `scene` stays a valid pointer to ask with.
    engine::RefPtr<MainScene> keep(scene);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    for (const std::string& name : kObserved)
        EXPECT_FALSE(center->hasObserver(scene, name)) << name;
}

// ----- start-up -----

TEST_F(MainSceneTest, StartsWithTheBackgroundUnderATransparentOverlay) {
    // Guards the two index accesses below; children of equal z-order stay in the order of adding,
    // so the index also tells which one is drawn first.
    const auto& children = scene->getChildren();
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[0], scene->getBackgroundLayer());
    EXPECT_EQ(children[1], overlay());
    EXPECT_EQ(scene->getBackgroundLayer()->getLocalZOrder(), 0);
    EXPECT_EQ(scene->getBackgroundLayer()->getLayerType(), LayerBase::LAYER_BACKGROUND);
    EXPECT_EQ(backgroundColor(), kBasicBackground);
    EXPECT_EQ(overlayZ(), 0);
    EXPECT_EQ(overlayOpacity(), 0);
    EXPECT_EQ(overlay()->getColor(), engine::Color3B(50, 50, 50));
    EXPECT_EQ(overlay()->getContentSize(), engine::Size(640.f, 960.f));
    // With no touch under way there is no target, and with no heads-up display the score position
    // falls back to (0, 0). Other tests use that zero as the sign for "no score shown".
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_NONE);
    EXPECT_FALSE(scene->isPlaying());
    EXPECT_EQ(scene->getHudScorePos(), engine::Vec2(0.f, 0.f));
}

// The music starts during SetUp. The two counts differ in the looping flag: one looping start and
// no one-shot start of the same file.
TEST_F(MainSceneTest, SignsInAndStartsTheLoopingMusicOnce) {
    EXPECT_EQ(plays("res/sounds/music_track_01.mp3", true), 1);
    EXPECT_EQ(plays("res/sounds/music_track_01.mp3", false), 0);
    EXPECT_TRUE(audio().isPlaying(AudioManager::getInstance()->getMusicId()));
}

// Runs on the bare ShellFixture because signedIn has to be set before launch(), and MainSceneTest
// has already launched by the time its body starts.
TEST_F(ShellFixture, ASignedInPlayerIsNotAskedToSignInAgain) {
    gameServices.signedIn = true;
    launch();
    EXPECT_EQ(logged("services.signIn"), 0);
    // The application is torn down before the platform it runs on, and both must go before the
    // second launch. That second half is the counter-proof: with signedIn false the same log does
    // show one sign-in, so the 0 above means something.
    app_.reset();
    platform_.reset();

    gameServices.signedIn = false;
    launch();
    EXPECT_EQ(logged("services.signIn"), 1);
}

// The design size is 640 × 960. The scale is the larger of 1080 / 640 = 1.6875 and 1920 / 960 = 2,
// so 1080 / 2 = 540 points of the width remain visible, and the missing 100 are cut equally, 50 on
// each side.
TEST_F(ShellFixture, ScreensCoverTheVisibleAreaOfAWiderFrame) {
    // 1080 × 1920 without borders: scale 2, so 540 × 960 points are visible from x = 50.
    launch({1080.f, 1920.f});
    MainScene* scene = mainScene();
    ASSERT_NE(scene, nullptr);
    // The busy screen does not exist at start-up, so it is created here; the other four in the
    // list are there from the launch.
    scene->showProcess();
    for (engine::Node* screen : std::vector<engine::Node*>{
             scene->getBackgroundLayer(), scene->getOverlay(), scene->getProcessLayer(),
             scene->getMainMenuLayer(), scene->getOptionLayer()}) {
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getAnchorPoint(), engine::Vec2(0.f, 0.f));
        EXPECT_EQ(screen->getPosition(), engine::Vec2(50.f, 0.f));
        EXPECT_EQ(screen->getContentSize(), engine::Size(540.f, 960.f));
    }
    // The visible rectangle is in scene coordinates, hence it starts at x = 50, where the layer
    // itself stands.
    EXPECT_EQ(scene->getProcessLayer()->getVisibleRect(), engine::Rect(50.f, 0.f, 540.f, 960.f));
}

// ----- the notification table, as far as its screens exist -----

struct HandlerCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and made of letters, digits or underscores.
    const char* label;
    // Must match the name the scene registers letter for letter, which is why the table writes
    // PROCSESS as kObserved does.
    const char* notification;
    // Empty means that the notification is posted with a null object, which is not the same as the
    // number 0.
    std::optional<int> payload;
    // Runs before the log is cleared and the children are counted, so whatever it posts, stores or
    // opens belongs to the baseline and not to the result. It may not be null, as it is called
    // unconditionally.
    void (*arrange)(MainSceneTest& t);
    /// Seconds of game time between the post and the check.
    double after;
    // Runs once `after` has passed. It compares with childrenBefore and with a log that starts at
    // the notification under test.
    void (*check)(MainSceneTest& t);
};

// Stands in for an empty arrange step, since the test calls that pointer without looking at it.
void nothing(MainSceneTest&) {}

// Valid once the 0.2 s fade-in is over. 10 puts the dimming above the screens at z 0 and below the
// pop-ups at z 20.
void overlayRaisedToPopups(MainSceneTest& t) {
    EXPECT_EQ(t.overlayZ(), 10);
    EXPECT_EQ(t.overlayOpacity(), 150);
}

// Leaves the z-order out on purpose: hiding the overlay does not move it back, so after a pop-up
// it still stands at 10.
void overlayLowered(MainSceneTest& t) { EXPECT_EQ(t.overlayOpacity(), 0); }

// The z-order tells "not raised" from "raised and lowered again": after a show and a hide the
// opacity is 0 once more, but z would stay at 10 or 40.
void overlayUntouched(MainSceneTest& t) {
    EXPECT_EQ(t.overlayZ(), 0);
    EXPECT_EQ(t.overlayOpacity(), 0);
}

/// Nothing changes: the same children, the overlay down, nothing stored, posted or asked of
/// the platform beyond the notification itself.
void noEffect(MainSceneTest& t) {
    // Fits rows that start from the untouched menu, because it expects the overlay at z 0 and the
    // basic background colour.
    overlayUntouched(t);
    EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore);
    EXPECT_EQ(t.backgroundColor(), kBasicBackground);
    // An exact count of one means that the handler stored nothing and posted nothing further. It
    // has to be an ASSERT, as the next line reads the first entry.
    ASSERT_EQ(t.events().size(), 1u);
    // rfind with position 0 can match at the very start only, so this is a "starts with" test.
    EXPECT_EQ(t.events()[0].rfind("notify ", 0), 0u);
}

// Wraps the member function, whose type does not fit the table's plain function pointer.
void raise(MainSceneTest& t) { t.raiseOverlay(); }

/// The game-over screen opened and its animation finished.
void openGameOver(MainSceneTest& t) {
    // 1.3 s is also long enough for the screen's continue button, if there is one, to become
    // ready.
    t.post("SHOW_GAMEOVER");
    t.wait(1.3);
}
void openAllClear(MainSceneTest& t) {
    t.post("SHOW_ALLCLEAR");
    t.wait(1.3);
}
/// A pop-up screen of `type` in the scene at z 20, on display at the visible origin.
void popupInPlace(MainSceneTest& t, LayerBase* screen, LayerBase::LAYERTYPE type) {
    // The count below expects one child more than before, so this fits rows whose screen did not
    // exist when the children were counted. The ASSERT ends this helper only; the calling row goes
    // on.
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(t.isChild(screen));
    EXPECT_EQ(screen->getLocalZOrder(), 20);
    EXPECT_EQ(screen->getLayerType(), type);
    EXPECT_TRUE(screen->getDisplay());
    EXPECT_EQ(screen->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore + 1);
    overlayRaisedToPopups(t);
}

/// A run of `mode` started and its display settled (screen and labels in place).
void startRun(MainSceneTest& t, GAMEMODETYPE mode) {
    // The mode must be set before the post, because START_GAME picks the score labels, the first
    // score and the background colour by it. After 1.1 s the menu has left (0.2 s) and the
    // heads-up display has come in (0.5 s), but the 3 s background tint is still running.
    t.state()->setGameMod(mode);
    t.post("START_GAME");
    t.wait(1.1);
}
void startInfinite(MainSceneTest& t) { startRun(t, GAMEMODE_INFINITE); }
void startBasic(MainSceneTest& t) { startRun(t, GAMEMODE_BASIC); }

/// The heads-up display of the run in the scene, on display at the visible origin.
void hudInPlace(MainSceneTest& t) {
    // The first and the last check are ASSERTs that leave this helper alone. A row that goes on to
    // use the display must ask HasFatalFailure() before it touches the pointer.
    HudLayer* hud = t.hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(t.isChild(hud));
    EXPECT_EQ(hud->getLocalZOrder(), 0);
    EXPECT_EQ(hud->getLayerType(), LayerBase::LAYER_HUD);
    EXPECT_TRUE(hud->getDisplay());
    EXPECT_EQ(hud->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_EQ(hud->getContentSize(), engine::Size(640.f, 960.f));
    // Added last among the screens at z 0, so drawn above them.
    const engine::Node* lastAtZero = nullptr;
    // Walks the children in drawing order and keeps the last one at z 0. The options screen at z
    // 20 is passed over, though it stands later in the list.
    for (const engine::Node* child : t.scene->getChildren())
        if (child->getLocalZOrder() == 0) lastAtZero = child;
    EXPECT_EQ(lastAtZero, hud);
    ASSERT_NE(hud->getLevelUpNode(), nullptr);
}

/// The display gone: removed from the scene and no score position left to aim at.
void hudGone(MainSceneTest& t) {
    // The scene must forget its pointer as well as the child, or a later score would go to a
    // display that has left.
    EXPECT_EQ(t.hud(), nullptr);
    EXPECT_EQ(t.scene->getHudScorePos(), engine::Vec2(0.f, 0.f));
}

// Fields in order: label, notification, payload, arrange, after, check. The waits sit just past
// the animations: 0.25 s for the overlay's 0.2 s fade-in, 0.35 s for its 0.3 s fade-out, 0.75 s
// for a pop-up to leave and be removed, 3.05 s for the background tint. With 0.0 the effect must
// be there as soon as the post returns.
const HandlerCase kHandlerCases[] = {
    {"ShowOption",
     "SHOW_OPTION",
     {},
     nothing,
     0.25,
     [](MainSceneTest& t) {
         // The options screen exists from start-up, so opening it changes its display state and
         // adds no child.
         overlayRaisedToPopups(t);
         ASSERT_NE(t.scene->getOptionLayer(), nullptr);
         EXPECT_TRUE(t.scene->getOptionLayer()->getDisplay());
     }},
    {"ShowGameOver", "SHOW_GAMEOVER", {}, nothing, 0.25, overlayRaisedToPopups},
    {"ShowAllClear", "SHOW_ALLCLEAR", {}, nothing, 0.25, overlayRaisedToPopups},
    {"HideOption",
     "HIDE_OPTION",
     {},
     [](MainSceneTest& t) {
         // Opens the screen fully first, so that hiding has something to take back; 1.2 s covers
         // its entrance and its buttons.
         t.post("SHOW_OPTION");
         t.wait(1.2);
     },
     1.0,
     [](MainSceneTest& t) {
         overlayLowered(t);
         ASSERT_NE(t.scene->getOptionLayer(), nullptr);  // closed, but kept
         EXPECT_FALSE(t.scene->getOptionLayer()->getDisplay());
     }},
    {"HideGameOver", "HIDE_GAMEOVER", {}, raise, 0.35, overlayLowered},
    {"HideAllClear", "HIDE_ALLCLEAR", {}, raise, 0.35, overlayLowered},
    {"ExitGameClosesThePopups", "EXIT_GAME", {}, raise, 0.35, overlayLowered},
    {"ExitConfirmLeavesAtOnce",
     "EXIT_CONFIRM",
     {},
     raise,
     0.35,
     [](MainSceneTest& t) {
         // No run is going on here, so what shows is that the overlay goes down without a question
         // in between.
         overlayLowered(t);
         EXPECT_EQ(t.count("store "), 0);  // no question, and nothing reset
     }},
    {"ResetConfirmAsks",
     "RESET_CONFIRM",
     {},
     raise,
     0.35,
     [](MainSceneTest& t) {
         // The box at z 50 and its dimming at z 40 lie above the pop-ups at 20 and the busy screen
         // at 30. The overlay was raised to 10 beforehand, so 40 shows that the question lifted
         // it.
         MessageBoxLayer* box = t.scene->getMessageBoxLayer();
         ASSERT_NE(box, nullptr);
         EXPECT_EQ(box->getLocalZOrder(), 50);
         EXPECT_EQ(box->getLayerType(), LayerBase::LAYER_MESSAGEBOX);
         EXPECT_TRUE(box->getDisplay());
         EXPECT_EQ(t.overlayZ(), 40);
         EXPECT_EQ(t.overlayOpacity(), 150);
         EXPECT_EQ(t.count("store "), 0);  // the progress is reset only on "yes"
     }},
    {"ShowProcessHidesTheOptions",
     "SHOW_PROCSESS",
     {},
     raise,
     0.35,
     [](MainSceneTest& t) {
         // The busy screen brings a background of its own, so the shared overlay goes down while
         // that one fades in. At z 30 it covers the pop-ups but stays under a message box at 50.
         overlayLowered(t);
         ProcessLayer* process = t.scene->getProcessLayer();
         ASSERT_NE(process, nullptr);
         EXPECT_TRUE(t.isChild(process));
         EXPECT_EQ(process->getLocalZOrder(), 30);
         EXPECT_EQ(process->getLayerType(), LayerBase::LAYER_PROCESS);
         EXPECT_TRUE(process->getDisplay());
         EXPECT_EQ(process->getBackgroundNode()->getOpacity(), 200);  // partly dimmed
         EXPECT_EQ(process->getIconNode()->getOpacity(), 255);
     }},
    {"CloseProcessFadesItOut",
     "CLOSE_PROCSESS",
     {},
     [](MainSceneTest& t) {
         // Lets the busy screen become fully visible, so the zero opacities checked below come
         // from the closing.
         t.post("SHOW_PROCSESS");
         t.wait(0.3);
     },
     0.3,
     [](MainSceneTest& t) {
         ProcessLayer* process = t.scene->getProcessLayer();
         ASSERT_NE(process, nullptr);
         EXPECT_TRUE(t.isChild(process));  // hidden, not removed
         EXPECT_FALSE(process->getDisplay());
         EXPECT_EQ(process->getBackgroundNode()->getOpacity(), 0);
         EXPECT_EQ(process->getIconNode()->getOpacity(), 0);
     }},
    {"RemoveProcess",
     "REMOVE_PROCESS",
     {},
     [](MainSceneTest& t) { t.post("SHOW_PROCSESS"); },
     0.0,
     [](MainSceneTest& t) {
         // The screen was opened in the arrange step and is part of childrenBefore; one child less
         // means that it is gone from the scene and not just hidden.
         EXPECT_EQ(t.scene->getProcessLayer(), nullptr);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"RemoveMessageBox",
     "REMOVE_MESSAGEBOX",
     {},
     [](MainSceneTest& t) { t.scene->onShowQuitMessage(); },
     0.0,
     [](MainSceneTest& t) {
         // The quit question is opened by a direct call, and the box is removed while it is still
         // sliding in; removal does not wait for an animation.
         EXPECT_EQ(t.scene->getMessageBoxLayer(), nullptr);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"RemoveOption",
     "REMOVE_OPTION",
     {},
     nothing,
     0.0,
     [](MainSceneTest& t) {
         // Needs no preparation, as the scene holds the options from the start: four children
         // become three.
         EXPECT_EQ(t.scene->getOptionLayer(), nullptr);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"RemoveMainMenu",
     "REMOVE_MAINMENU",
     {},
     nothing,
     0.0,
     [](MainSceneTest& t) {
         EXPECT_EQ(t.scene->getMainMenuLayer(), nullptr);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"DeadLevelInBasicModeOpensNothing",
     "DEAD_LEVEL",
     {},
     [](MainSceneTest& t) { t.state()->setGameMod(GAMEMODE_BASIC); },
     0.25,
     overlayUntouched},
    {"DeadLevelInInfiniteModeOpensTheGameOver",
     "DEAD_LEVEL",
     {},
     [](MainSceneTest& t) { t.state()->setGameMod(GAMEMODE_INFINITE); },
     0.25,
     overlayRaisedToPopups},
    {"UpdateLevelStoresTheLevelBefore", "UPDATE_LEVEL", 13, nothing, 0.0,
     [](MainSceneTest& t) {
         // The payload is the level being entered, and the store keeps the last one cleared: 13
         // gives 12. Comparing the whole log also fixes the order, chapter before level, and rules
         // out any further store.
         EXPECT_EQ(t.events(),
                   (EventLog{"notify UPDATE_LEVEL 13", "store CHAPTER 1", "store LEVEL_1 12"}));
     }},
    // Chapter 2 holds no levels: a stored 2 plays, and stores, chapter 1.
    {"UpdateLevelWithChapterTwoStoredGoesToChapterOne", "UPDATE_LEVEL", 4,
     [](MainSceneTest& t) { t.storeInt("CHAPTER", 2); }, 0.0,
     [](MainSceneTest& t) {
         // The stored chapter 2 is overwritten with 1, and the level goes under that chapter's
         // key: entering 4 stores 3 as LEVEL_1.
         EXPECT_EQ(t.events(),
                   (EventLog{"notify UPDATE_LEVEL 4", "store CHAPTER 1", "store LEVEL_1 3"}));
     }},
    {"UpdateLevelWithoutANumberStoresNothing", "UPDATE_LEVEL", {}, nothing, 0.0, noEffect},
    {"StartBasicRunFromTheStoredBest",
     "START_GAME",
     {},
     [](MainSceneTest& t) {
         // The tint to the infinite colour comes first, so the basic colour at the end is the work
         // of START_GAME.
         t.state()->setGameMod(GAMEMODE_BASIC);
         t.storeInt("BEST_CH_1", 40);
         t.tintBackgroundToInfinite();
     },
     3.05,
     [](MainSceneTest& t) {
         // A basic run continues from the best score of its chapter, so BEST_CH_1 = 40 becomes the
         // starting score and is announced once. The longer wait is for the tint; the menu has
         // left long before.
         EXPECT_EQ(t.state()->getScore(), 40);
         EXPECT_EQ(t.state()->getContinueCount(), 1);
         EXPECT_EQ(t.count("notify UPDATE_SCORE 40"), 1);
         EXPECT_EQ(t.count("notify UPDATE_BESTSCORE"), 0);  // an equal score is no new best
         EXPECT_EQ(t.backgroundColor(), kBasicBackground);
         EXPECT_EQ(t.scene->getMainMenuLayer(), nullptr);  // slid out and removed
     }},
    {"StartInfiniteRunFromZero",
     "START_GAME",
     {},
     [](MainSceneTest& t) { t.state()->setGameMod(GAMEMODE_INFINITE); },
     3.05,
     [](MainSceneTest& t) {
         // An infinite run begins at 0 whatever is stored, and neither announces nor stores
         // anything for it.
         EXPECT_EQ(t.state()->getScore(), 0);
         EXPECT_EQ(t.state()->getContinueCount(), 1);
         EXPECT_EQ(t.count("notify UPDATE_SCORE"), 0);
         EXPECT_EQ(t.count("store "), 0);
         EXPECT_EQ(t.backgroundColor(), kInfiniteBackground);
     }},
    {"ExitProcessBringsTheMenuColourBack",
     "EXIT_PROCESS",
     {},
     [](MainSceneTest& t) {
         // Without the menu, EXIT_PROCESS has to create a new one, which is the state at the end
         // of a real run.
         t.scene->removeMainMenuLayer();
         t.tintBackgroundToInfinite();
     },
     3.05,
     [](MainSceneTest& t) {
         EXPECT_EQ(t.backgroundColor(), kBasicBackground);
         MainMenuLayer* menu = t.scene->getMainMenuLayer();
         ASSERT_NE(menu, nullptr);
         EXPECT_TRUE(menu->getDisplay());
         EXPECT_EQ(menu->getPosition(), engine::Vec2(0.f, 0.f));
     }},
    // Without a run that is over and a game-over screen waiting, a reward comes too late.
    {"ContinueOutsideAGameOverSpendsNothing",
     "CONTINUE_GAME",
     {},
     [](MainSceneTest& t) {
         // Sets the count to one, so a continue that was wrongly spent would show up as 0. The
         // overlay is raised to show that it is left alone too.
         t.state()->resetContinueCount();
         t.raiseOverlay();
     },
     0.35,
     [](MainSceneTest& t) {
         EXPECT_EQ(t.state()->getContinueCount(), 1);
         EXPECT_EQ(t.scene->getOverlay()->getOpacity(), 150);
     }},
    {"RestartGivesOneContinueAgain",
     "RESTART_GAME",
     {},
     [](MainSceneTest& t) {
         // Resets to 1 and takes it down to 0, so the 1 found afterwards can only come from the
         // restart.
         t.state()->resetContinueCount();
         t.state()->decreaseContinueCount();
         t.raiseOverlay();
     },
     0.35,
     [](MainSceneTest& t) {
         EXPECT_EQ(t.state()->getContinueCount(), 1);
         overlayLowered(t);
     }},
    {"UpdateBackgroundSwitchesTheColour",
     "UPDATE_BACKGROUND",
     {},
     nothing,
     3.05,
     [](MainSceneTest& t) {
         // The notification carries no number: starting from the basic colour, the scene itself
         // ends up at type 2.
         EXPECT_EQ(t.scene->getBackgroundLayer()->getColorType(), 2);
         EXPECT_EQ(t.backgroundColor(), kInfiniteBackground);
     }},
    // The game-over and all-clear screens themselves.
    {"ShowGameOverSlidesTheScreenIn",
     "SHOW_GAMEOVER",
     {},
     nothing,
     0.35,
     [](MainSceneTest& t) {
         // The check comes 0.35 s after the post: the screen is in place by then, though its own
         // animation may go on.
         popupInPlace(t, t.scene->getGameOverLayer(), LayerBase::LAYER_GAMEOVER);
         EXPECT_EQ(t.scene->getGameOverLayer()->getContinueButton(), nullptr);  // none left
     }},
    {"ShowAllClearSlidesTheScreenIn",
     "SHOW_ALLCLEAR",
     {},
     nothing,
     0.35,
     [](MainSceneTest& t) {
         popupInPlace(t, t.scene->getAllClearLayer(), LayerBase::LAYER_ALLCLEAR);
     }},
    {"ShowGameOverAgainReplacesTheScreen",
     "SHOW_GAMEOVER",
     {},
     openGameOver,
     0.35,
     [](MainSceneTest& t) {
         // The first game-over screen was counted in childrenBefore, so an equal count means that
         // one left and one came.
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore);
         ASSERT_NE(t.scene->getGameOverLayer(), nullptr);
         EXPECT_TRUE(t.scene->getGameOverLayer()->getDisplay());
     }},
    {"DeadLevelInInfiniteModeOffersTheContinueLeft",
     "DEAD_LEVEL",
     {},
     [](MainSceneTest& t) {
         // One continue left is what makes the button appear; ShowGameOverSlidesTheScreenIn, which
         // sets no count, expects none.
         t.state()->setGameMod(GAMEMODE_INFINITE);
         t.state()->resetContinueCount();
     },
     1.3,
     [](MainSceneTest& t) {
         GameOverLayer* screen = t.scene->getGameOverLayer();
         ASSERT_NE(screen, nullptr);
         ASSERT_NE(screen->getContinueButton(), nullptr);
         EXPECT_TRUE(screen->getContinueButton()->getReady());
     }},
    {"HideGameOverTakesTheScreenAway",
     "HIDE_GAMEOVER",
     {},
     openGameOver,
     0.75,
     [](MainSceneTest& t) {
         // Hiding works in two stages: the screen leaves, then REMOVE_GAMEOVER is posted, and its
         // handler drops the child. The count of one shows that the screen announces its end a
         // single time.
         overlayLowered(t);
         EXPECT_EQ(t.scene->getGameOverLayer(), nullptr);
         EXPECT_EQ(t.count("notify REMOVE_GAMEOVER"), 1);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"HideAllClearTakesTheScreenAway",
     "HIDE_ALLCLEAR",
     {},
     openAllClear,
     0.75,
     [](MainSceneTest& t) {
         overlayLowered(t);
         EXPECT_EQ(t.scene->getAllClearLayer(), nullptr);
         EXPECT_EQ(t.count("notify REMOVE_ALLCLEAR"), 1);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"RemoveGameOverPresent",
     "REMOVE_GAMEOVER",
     {},
     openGameOver,
     0.0,
     [](MainSceneTest& t) {
         // Removal without hiding first: the screen goes at once, with no slide and no wait.
         EXPECT_EQ(t.scene->getGameOverLayer(), nullptr);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"RemoveAllClearPresent",
     "REMOVE_ALLCLEAR",
     {},
     openAllClear,
     0.0,
     [](MainSceneTest& t) {
         EXPECT_EQ(t.scene->getAllClearLayer(), nullptr);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"ContinueWithoutARunLeavesTheGameOverWaiting",
     "CONTINUE_GAME",
     {},
     [](MainSceneTest& t) {
         // A continue is available and the game-over screen is open; the missing play screen is
         // the one thing in the way. The count therefore has to stay at 1 and the screen has to
         // stay put.
         t.state()->resetContinueCount();
         openGameOver(t);
     },
     0.1,
     [](MainSceneTest& t) {
         ASSERT_NE(t.scene->getGameOverLayer(), nullptr);
         EXPECT_FALSE(t.scene->getGameOverLayer()->isLeaving());
         EXPECT_EQ(t.state()->getContinueCount(), 1);
     }},
    {"RestartClosesTheGameOverAndTheAllClear",
     "RESTART_GAME",
     {},
     [](MainSceneTest& t) {
         // Opens both pop-ups together, so that a single notification has two screens to close.
         openGameOver(t);
         openAllClear(t);
     },
     0.75,
     [](MainSceneTest& t) {
         EXPECT_EQ(t.scene->getGameOverLayer(), nullptr);
         EXPECT_EQ(t.scene->getAllClearLayer(), nullptr);
         EXPECT_EQ(t.state()->getContinueCount(), 1);
         overlayLowered(t);
     }},
    {"ExitGameClosesTheGameOverAndTheAllClear",
     "EXIT_GAME",
     {},
     [](MainSceneTest& t) {
         openGameOver(t);
         openAllClear(t);
     },
     0.75,
     [](MainSceneTest& t) {
         // Each screen leaves and reports its own removal, so both REMOVE notifications must
         // appear exactly once.
         EXPECT_EQ(t.scene->getGameOverLayer(), nullptr);
         EXPECT_EQ(t.scene->getAllClearLayer(), nullptr);
         EXPECT_EQ(t.count("notify REMOVE_GAMEOVER"), 1);
         EXPECT_EQ(t.count("notify REMOVE_ALLCLEAR"), 1);
         overlayLowered(t);
     }},
    // The heads-up display.
    {"StartInfiniteRunBringsInTheHudWithItsScores",
     "START_GAME",
     {},
     [](MainSceneTest& t) {
         // BEST_CH_0 belongs to infinite mode, BEST_CH_1 to basic mode. Here the stored best feeds
         // the label alone, and the score still starts at 0.
         t.state()->setGameMod(GAMEMODE_INFINITE);
         t.storeInt("BEST_CH_0", 23);
     },
     1.1,
     [](MainSceneTest& t) {
         hudInPlace(t);
         // An ASSERT in hudInPlace leaves just that helper. Without this line a missing display
         // would be dereferenced right below.
         if (::testing::Test::HasFatalFailure()) return;
         engine::Label* score = t.hud()->getScoreLabel();
         engine::Label* best = t.hud()->getBestScoreLabel();
         ASSERT_TRUE(score && best);
         EXPECT_EQ(score->getString(), "0");
         EXPECT_EQ(best->getString(), "Best 23");
         EXPECT_EQ(score->getPosition(), engine::Vec2(320.f, 840.f));
         EXPECT_EQ(best->getPosition(), engine::Vec2(32.f, 928.f));
         // The lower-left corner of the 640 × 192 score box, centred on (320, 840).
         EXPECT_EQ(t.scene->getHudScorePos(), engine::Vec2(0.f, 744.f));
     }},
    {"StartBasicRunBringsInTheBannerOnly",
     "START_GAME",
     {},
     [](MainSceneTest& t) {
         // The stored best is not shown in basic mode, but the run still takes it as its starting
         // score, checked in the last line.
         t.state()->setGameMod(GAMEMODE_BASIC);
         t.storeInt("BEST_CH_1", 40);
     },
     1.1,
     [](MainSceneTest& t) {
         hudInPlace(t);
         if (::testing::Test::HasFatalFailure()) return;
         EXPECT_EQ(t.hud()->getScoreLabel(), nullptr);
         EXPECT_EQ(t.hud()->getBestScoreLabel(), nullptr);
         EXPECT_EQ(t.scene->getHudScorePos(), engine::Vec2(0.f, 0.f));
         EXPECT_EQ(t.state()->getScore(), 40);
     }},
    {"StartGameAgainReplacesTheHud",
     "START_GAME",
     {},
     startInfinite,
     0.0,
     [](MainSceneTest& t) {
         // The display and the play screen of the first run are replaced, so the number of
         // children stays as it was.
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore);
         ASSERT_NE(t.hud(), nullptr);
         // Checked with no time passed, so the new display still stands one screen height up, at y
         // = 960. Its label starts higher than its final place as well, at 960 + 192 = 1152.
         EXPECT_EQ(t.hud()->getPosition(), engine::Vec2(0.f, 960.f)) << "a new one, coming in";
         ASSERT_NE(t.hud()->getScoreLabel(), nullptr);
         EXPECT_EQ(t.hud()->getScoreLabel()->getPosition(), engine::Vec2(320.f, 1152.f));
     }},
    {"UpdateScoreReachesTheHud", "UPDATE_SCORE", 7, startInfinite, 0.0,
     [](MainSceneTest& t) {
         // 7 is above the shown best of 0, yet the best label stays: the two labels follow two
         // separate notifications.
         ASSERT_NE(t.hud(), nullptr);
         ASSERT_NE(t.hud()->getScoreLabel(), nullptr);
         EXPECT_EQ(t.hud()->getScoreLabel()->getString(), "7");
         EXPECT_EQ(t.hud()->getBestScoreLabel()->getString(), "Best 0");
     }},
    {"UpdateScoreWithoutANumberLeavesTheHud",
     "UPDATE_SCORE",
     {},
     startInfinite,
     0.0,
     [](MainSceneTest& t) {
         ASSERT_NE(t.hud(), nullptr);
         ASSERT_NE(t.hud()->getScoreLabel(), nullptr);
         EXPECT_EQ(t.hud()->getScoreLabel()->getString(), "0");
     }},
    {"UpdateBestScoreReachesTheHud", "UPDATE_BESTSCORE", 9, startInfinite, 0.1,
     [](MainSceneTest& t) {
         // The text changes at once, while the scale of about 1.1 belongs to a short animation;
         // the row therefore looks after 0.1 s and allows 0.02 either way.
         ASSERT_NE(t.hud(), nullptr);
         engine::Label* best = t.hud()->getBestScoreLabel();
         ASSERT_NE(best, nullptr);
         EXPECT_EQ(best->getString(), "Best 9");
         EXPECT_NEAR(best->getScale(), 1.1f, 0.02f) << "popping";
         EXPECT_EQ(t.hud()->getScoreLabel()->getString(), "0");
     }},
    {"UpdateLevelPlaysTheBannerUntilLevelupDone", "UPDATE_LEVEL", 6, startBasic, 2.5,
     [](MainSceneTest& t) {
         // Within 2.5 s the banner runs to its end, posts LEVELUP_DONE last and hides its frame
         // again. An entry too many or in another order fails the comparison.
         EXPECT_EQ(t.events(), (EventLog{"notify UPDATE_LEVEL 6", "store CHAPTER 1",
                                         "store LEVEL_1 5", "notify LEVELUP_DONE"}));
         EXPECT_EQ(t.levelUpSounds(), 1);
         ASSERT_NE(t.hud(), nullptr);
         EXPECT_FALSE(t.hud()->getLevelUpNode()->getFrameSprite()->isVisible());
     }},
    {"UpdateLevelWithoutAHudOnlyStores", "UPDATE_LEVEL", 6, nothing, 2.5,
     [](MainSceneTest& t) {
         // The same post without a run: the two stores are made all the same, but with no banner
         // there is neither a sound nor a LEVELUP_DONE.
         EXPECT_EQ(t.events(),
                   (EventLog{"notify UPDATE_LEVEL 6", "store CHAPTER 1", "store LEVEL_1 5"}));
         EXPECT_EQ(t.levelUpSounds(), 0);
     }},
    {"RemoveHudPresent",
     "REMOVE_HUD",
     {},
     startBasic,
     0.0,
     [](MainSceneTest& t) {
         // Checked as soon as the post returns: the display goes without sliding out.
         hudGone(t);
         EXPECT_EQ(t.scene->getChildrenCount(), t.childrenBefore - 1);
     }},
    {"ExitProcessSlidesTheHudOutAndRemovesIt",
     "EXIT_PROCESS",
     {},
     startInfinite,
     0.8,
     [](MainSceneTest& t) {
         // 0.8 s covers the display's way out and its REMOVE_HUD, and the menu's 0.3 s slide in.
         hudGone(t);
         EXPECT_EQ(t.count("notify REMOVE_HUD"), 1);
         ASSERT_NE(t.scene->getMainMenuLayer(), nullptr);
         EXPECT_TRUE(t.scene->getMainMenuLayer()->getDisplay());
     }},
    // Without the screens they address, these change nothing.
    {"UpdateScoreWithoutHud", "UPDATE_SCORE", 5, nothing, 0.1, noEffect},
    {"UpdateBestScoreWithoutHud", "UPDATE_BESTSCORE", 5, nothing, 0.1, noEffect},
    {"LevelupDoneWithoutPlay", "LEVELUP_DONE", {}, nothing, 0.1, noEffect},
    {"RemovePlayAbsent", "REMOVE_PLAY", {}, nothing, 0.1, noEffect},
    {"RemoveHudAbsent", "REMOVE_HUD", {}, nothing, 0.1, noEffect},
    {"RemoveGameOverAbsent", "REMOVE_GAMEOVER", {}, nothing, 0.1, noEffect},
    {"RemoveAllClearAbsent", "REMOVE_ALLCLEAR", {}, nothing, 0.1, noEffect},
    {"RemoveProcessAbsent", "REMOVE_PROCESS", {}, nothing, 0.1, noEffect},
    {"CloseProcessAbsent", "CLOSE_PROCSESS", {}, nothing, 0.1, noEffect},
};

// Combines the launched scene with a table row, so the application starts afresh for every row and
// no state passes from one to the next.
class NotificationTable : public MainSceneTest,
                          public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(NotificationTable, HandlerHasItsEffect) {
    // The order matters: arrange, then clear the log and count the children, then post. Taken any
    // earlier, the baseline would hold the preparation's own notifications and miss the screens it
    // opened.
    const HandlerCase& c = GetParam();
    c.arrange(*this);
    // An ASSERT inside the arrange step returns from that function only; without this line the row
    // would go on from a half-built state.
    if (HasFatalFailure()) return;
    log.clear();
    childrenBefore = scene->getChildrenCount();
    post(c.notification, c.payload);
    // For 0.0 no frame runs at all, so such a row proves that the handler works within the post
    // itself.
    if (c.after > 0.0) wait(c.after);
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Handlers, NotificationTable, ::testing::ValuesIn(kHandlerCases),
                         [](const ::testing::TestParamInfo<HandlerCase>& param) {
                             // GoogleTest accepts letters, digits and underscores here and needs
                             // the names to be distinct.
                             return std::string(param.param.label);
                         });

// The second request arrives with no time passed since the first, while that screen is still
// fading in.
TEST_F(MainSceneTest, ASecondBusyOverlayReplacesTheFirst) {
    const std::size_t screens = scene->getChildrenCount();
    post("SHOW_PROCSESS");
    // Keeps the replaced screen alive, so its parent can still be asked for, and its address
    // cannot be reused by the second screen, which would spoil the comparison.
    engine::RefPtr<ProcessLayer> first(scene->getProcessLayer());
    ASSERT_NE(first.get(), nullptr);
    post("SHOW_PROCSESS");
    ASSERT_NE(scene->getProcessLayer(), nullptr);
    EXPECT_NE(scene->getProcessLayer(), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), screens + 1);
}

TEST_F(MainSceneTest, TheOverlayFollowsTheLastShowOrHide) {
    scene->showMessageBox();  // without a box only the overlay moves: above the pop-ups
    wait(0.1);
    // Comes half way through the 0.2 s fade-in. The fade-out must take over from it, or the rest
    // of the fade-in would bring the overlay back up.
    scene->hideOverlay();
    wait(0.35);
    EXPECT_EQ(overlayOpacity(), 0);
    // Hiding keeps the z-order; it is the next showOverlay(10) that moves the overlay from 40 back
    // under the pop-ups.
    EXPECT_EQ(overlayZ(), 40);
    scene->showOverlay(10);
    wait(0.25);
    EXPECT_EQ(overlayOpacity(), 150);
    EXPECT_EQ(overlayZ(), 10);
}

// ----- the confirmation answers -----

TEST_F(MainSceneTest, YesOnResetPutsTheBasicProgressBackToLevelOne) {
    // The stored values all differ from what a reset writes, so each store, and the absence of one
    // for the best score, can be told apart.
    storeInt("CHAPTER", 2);
    storeInt("LEVEL_1", 12);
    storeInt("BEST_CH_1", 30);
    raiseOverlay();
    // Calls the answer directly, without the message box, so the test covers just what "yes" does.
    scene->callback_reset();
    wait(0.35);
    // LEVEL_1 holds the last level cleared, so 0 makes the next run start at level 1.
    EXPECT_EQ(log, (EventLog{"store CHAPTER 1", "store LEVEL_1 0"}));  // best scores stay
    EXPECT_EQ(overlayOpacity(), 0);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
}

TEST_F(MainSceneTest, YesOnQuitEndsTheApplication) {
    raiseOverlay();
    scene->callback_quit();
    // The end shows as a flag on the director, so the test process itself goes on running.
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

// ----- input, as far as the screens exist -----

TEST_F(MainSceneTest, TheBusyOverlayOnDisplayKeepsTouchesAndTheBackKey) {
    post("SHOW_PROCSESS");
    // Must come after SHOW_PROCSESS, which lowers the overlay. A raised overlay is the witness
    // here: a back key that got through to a pop-up's closing would bring it down.
    raiseOverlay();
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    events.dispatchTouchBegan(1, {320.f, 480.f});
    // No listener claimed the touch, so the dispatcher holds none as active. The end is still
    // sent, to complete the pair.
    EXPECT_FALSE(events.isTouchActive());
    events.dispatchTouchEnded(1, {320.f, 480.f});

    events.dispatchKeyPressed(engine::KeyCode::BACK);
    events.dispatchKeyReleased(engine::KeyCode::BACK);
    wait(0.35);
    EXPECT_EQ(overlayOpacity(), 150);
    ASSERT_NE(scene->getProcessLayer(), nullptr);
    EXPECT_TRUE(scene->getProcessLayer()->getDisplay());
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    // raiseOverlay() emptied the log, so an empty one now means that neither the touch nor the key
    // posted or stored anything.
    EXPECT_TRUE(log.empty());
}

// ----- the stack of screens -----

TEST_F(MainSceneTest, StartUpStacksTheScreensByTheirZOrders) {
    // Background, overlay, title and options, in the order of adding; only the options screen
    // stands above the others.
    const auto& children = scene->getChildren();
    // An ASSERT, because the four index accesses below rely on it.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], scene->getBackgroundLayer());
    EXPECT_EQ(children[1], overlay());
    EXPECT_EQ(children[2], scene->getMainMenuLayer());
    EXPECT_EQ(children[3], scene->getOptionLayer());

    MainMenuLayer* menu = scene->getMainMenuLayer();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 0);
    EXPECT_EQ(menu->getLayerType(), LayerBase::LAYER_MAINMENU);
    EXPECT_TRUE(menu->getDisplay());
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0.f, 0.f)) << "in place at once";

    OptionLayer* options = scene->getOptionLayer();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->getLocalZOrder(), 20);
    EXPECT_EQ(options->getLayerType(), LayerBase::LAYER_OPTION);
    EXPECT_FALSE(options->getDisplay()) << "closed until the gear opens it";
}

TEST_F(MainSceneTest, TheOverlayFadesInOverAFifthAndOutOverAThirdOfASecond) {
    scene->showOverlay(10);
    wait(0.1);
    // The fade-in is linear to 150 over 0.2 s: after 0.1 s it is at 150 × 0.5 = 75. The tolerance
    // of 8 allows for time advancing in whole frames.
    EXPECT_NEAR(overlayOpacity(), 75, 8) << "half way in after 0.1 s";
    wait(0.15);
    EXPECT_EQ(overlayOpacity(), 150);
    scene->hideOverlay();
    wait(0.15);
    // The fade-out takes 0.3 s, so half of 150 is left after 0.15 s. The next wait brings the
    // total to 0.35 s, just past the end.
    EXPECT_NEAR(overlayOpacity(), 75, 8) << "half way out after 0.15 s";
    EXPECT_EQ(overlayZ(), 10) << "hiding leaves the z-order where it was";
    wait(0.2);
    EXPECT_EQ(overlayOpacity(), 0);
}

// ----- slides the scene starts -----

struct SlideCase {
    // Used twice: for the test's name, so letters and digits only, and by PrintTo in failure
    // messages.
    const char* label;
    /// Starts the slide.
    void (*act)(MainSceneTest& t);
    /// The screen that slides (asked before and after `act`).
    LayerBase* (*screen)(MainSceneTest& t);
    // Both ends are positions in the scene. At the 640 × 960 frame a screen in place stands at (0,
    // 0), one above it at y = 960 and one below it at y = -960.
    engine::Vec2 from;
    engine::Vec2 to;
    // The full length of the slide; the test looks at 80 % of it and again 0.05 s after its end.
    double seconds;
    /// Posted when a slide-out ends (the scene then lets the screen go); none for a slide-in.
    const char* removal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to share the namespace of
// SlideCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.label; }

// The getters return different layer types, and these wrappers give them the one signature the
// table needs. An absent screen comes back as null.
LayerBase* mainMenuOf(MainSceneTest& t) { return t.scene->getMainMenuLayer(); }
LayerBase* messageBoxOf(MainSceneTest& t) { return t.scene->getMessageBoxLayer(); }
LayerBase* hudOf(MainSceneTest& t) { return t.scene->getHudLayer(); }

// Slide-outs name the REMOVE notification they end with, while slide-ins hold a null pointer
// there; the test chooses its checks by that.
const SlideCase kSlideCases[] = {
    {"StartGameSendsTheMenuUp",
     [](MainSceneTest& t) {
         t.state()->setGameMod(GAMEMODE_BASIC);
         t.post("START_GAME");
     },
     mainMenuOf,
     {0.f, 0.f},
     {0.f, 960.f},
     0.2,
     "REMOVE_MAINMENU"},
    {"ExitProcessBringsTheMenuDownFromAbove",
     [](MainSceneTest& t) {
         // Removes the start-up menu, so the one that slides in is newly made and starts above the
         // display.
         t.scene->removeMainMenuLayer();
         t.post("EXIT_PROCESS");
     },
     mainMenuOf,
     {0.f, 960.f},
     {0.f, 0.f},
     0.3,
     nullptr},
    {"AQuestionRisesFromBelow",
     [](MainSceneTest& t) { t.scene->onShowQuitMessage(); },
     messageBoxOf,
     {0.f, -960.f},
     {0.f, 0.f},
     0.3,
     nullptr},
    {"StartGameDropsTheHudFromAbove",
     [](MainSceneTest& t) {
         // Basic mode is enough here: the display slides in the same way with or without score
         // labels.
         t.state()->setGameMod(GAMEMODE_BASIC);
         t.post("START_GAME");
     },
     hudOf,
     {0.f, 960.f},
     {0.f, 0.f},
     0.5,
     nullptr},
};

class Slides : public MainSceneTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Slides, TakeTheirTimeInTheirDirection) {
    const SlideCase& c = GetParam();
    // Asked before the slide starts and null where the screen does not exist yet. A slide-out must
    // move this very screen and not a new one.
    engine::RefPtr<LayerBase> before(c.screen(*this));
    c.act(*this);
    // The scene lets go of the screen when a slide-out ends. This reference keeps it alive, so
    // that its last position and missing parent can still be checked.
    engine::RefPtr<LayerBase> sliding(c.screen(*this));
    ASSERT_NE(sliding.get(), nullptr);
    if (c.removal) {
        EXPECT_EQ(sliding.get(), before.get()) << "the screen that was there leaves";
    }
    EXPECT_EQ(sliding->getPosition(), c.from);

    // For the 0.5 s slide this is 0.4 s in: the screen has to be between both ends, which catches
    // a slide that is too fast as well as one that has not started.
    wait(c.seconds * 0.8);
    EXPECT_NE(sliding->getPosition(), c.from) << "under way";
    EXPECT_NE(sliding->getPosition(), c.to) << "not there yet";
    if (c.removal) {
        EXPECT_EQ(count(std::string("notify ") + c.removal), 0);
    }

    // Completes the slide with 0.05 s to spare: 0.4 + 0.1 + 0.05 = 0.55 s for the 0.5 s one.
    wait(c.seconds * 0.2 + 0.05);
    EXPECT_EQ(sliding->getPosition(), c.to);
    if (c.removal) {
        // One REMOVE notification, no pointer left in the scene and no parent: the three traces a
        // finished slide-out must leave.
        EXPECT_EQ(count(std::string("notify ") + c.removal), 1);
        EXPECT_EQ(c.screen(*this), nullptr);
        EXPECT_EQ(sliding->getParent(), nullptr);
    } else {
        EXPECT_EQ(c.screen(*this), sliding.get());
        EXPECT_TRUE(sliding->getDisplay());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Slides, ::testing::ValuesIn(kSlideCases),
                         [](const ::testing::TestParamInfo<SlideCase>& param) {
                             return std::string(param.param.label);
                         });

// ----- touches and the back key while busy -----

TEST_F(MainSceneTest, WhileBusyAnOpenQuestionStillHearsTapsAndTheBackKey) {
    // The box at z 50 opens above the busy screen at z 30, which is why it may still hear input
    // that the busy screen keeps from everything else.
    post("SHOW_PROCSESS");
    scene->onShowQuitMessage();
    wait(1.2);  // the box in place and its buttons ready
    MessageBoxLayer* box = scene->getMessageBoxLayer();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(scene->getProcessLayer()->getDisplay());

    // The back key closes the box, though the busy overlay is on display.
    backKey();
    // The box slides out and is removed by its own REMOVE_MESSAGEBOX, so it needs time before it
    // is gone.
    wait(0.75);
    EXPECT_EQ(count("notify REMOVE_MESSAGEBOX"), 1);
    EXPECT_EQ(scene->getMessageBoxLayer(), nullptr);
    EXPECT_TRUE(scene->getProcessLayer()->getDisplay()) << "the busy overlay stays";

    // Asked again, "yes" is heard through the busy overlay.
    scene->onShowQuitMessage();
    wait(1.2);
    // Fetched again, because the pointer from the first question belongs to a box that has been
    // removed.
    box = scene->getMessageBoxLayer();
    ASSERT_NE(box, nullptr);
    const engine::Vec2 yes = centreOn(box, box->getFirstButton());
    tap(yes.x, yes.y);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST_F(MainSceneTest, ACancelledTouchKeepsItsTargetUntilTheNextTouchBegins) {
    OptionLayer* options = scene->getOptionLayer();
    ASSERT_NE(options, nullptr);
    // The gear is on show although the options are closed: it belongs to the options layer, which
    // stands in place all the time.
    const engine::Vec2 gear = centreOn(options, options->getOptionButton());
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();

    // Sent straight to the dispatcher, so that the touch can be cancelled with a call of its own.
    // The three touches have different ids.
    events.dispatchTouchBegan(1, gear);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_OPTION);
    events.dispatchTouchCancelled(1, gear);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_OPTION) << "no cancel call-back";
    EXPECT_EQ(count("notify SHOW_OPTION"), 0) << "a cancelled press is no press";

    // A touch that nobody takes starts afresh.
    MainMenuLayer* menu = scene->getMainMenuLayer();
    ASSERT_NE(menu, nullptr);
    const engine::Vec2 nowhere(320.f, 150.f);
    // Checks the premise, so a change of layout fails here and not in a confusing way further
    // down. The screens stand at (0, 0), so scene and screen coordinates agree.
    ASSERT_FALSE(options->getOptionButton()->getBoundingBox().containsPoint(nowhere));
    for (const StartButtonNode* button : {menu->getBasicButton(), menu->getInfiniteButton()}) {
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->isPressedAt(nowhere));
    }
    events.dispatchTouchBegan(2, nowhere);
    // The options target left over from the cancelled touch is gone: a new touch resets it even if
    // no screen takes it.
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_NONE);
    events.dispatchTouchEnded(2, nowhere);

    // And one that is taken ends with the target cleared.
    events.dispatchTouchBegan(3, gear);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_OPTION);
    events.dispatchTouchEnded(3, gear);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_NONE);
    // One press in total, from the third touch. The cancelled one and the one beside every button
    // add nothing.
    EXPECT_EQ(count("notify SHOW_OPTION"), 1);
}

TEST_F(ShellFixture, TouchesReachAScreenInItsOwnCoordinates) {
    // 1080 × 1920 without borders: the visible area starts at x = 50, and so do the screens.
    launch({1080.f, 1920.f});
    MainScene* scene = mainScene();
    ASSERT_NE(scene, nullptr);
    OptionLayer* options = scene->getOptionLayer();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->getPosition(), engine::Vec2(50.f, 0.f));
    const engine::Rect gear = options->getOptionButton()->getBoundingBox();
    // The gear's box is in the layer's coordinates. The finger touches 50 points further right in
    // the scene, and the scene has to subtract that again before it asks the layer.
    const engine::Vec2 onScreen =
        engine::Vec2(gear.getMidX(), gear.getMidY()) + options->getPosition();
    // The premise: taken as it comes, the point would miss the gear.
    ASSERT_FALSE(gear.containsPoint(onScreen));

    // This test launches by itself, so the entries from start-up have to be cleared here.
    log.clear();
    // Goes in at the platform and not at the dispatcher, so it takes the whole path of a real
    // touch; a frame has to run before the scene hears of it.
    platform_->inject({0.0, engine::InputEvent::Kind::Down, onScreen});
    frames(1);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_OPTION);
    platform_->inject({0.0, engine::InputEvent::Kind::Up, onScreen});
    frames(1);
    EXPECT_EQ(logged("notify SHOW_OPTION"), 1);
}

// ----- the game-over and all-clear screens -----

TEST_F(MainSceneTest, TheBackKeyOverAGameOverLeavesItOnceAndThenAsksToQuit) {
    openGameOver(*this);
    backKey();
    ASSERT_NE(scene->getGameOverLayer(), nullptr);
    // The screen is still a child while it slides away, so isLeaving() is what tells the scene to
    // ignore the second key press.
    EXPECT_TRUE(scene->getGameOverLayer()->isLeaving());
    backKey();  // while it leaves: nothing more
    // Had the second press gone through, it would have opened the quit question or the options.
    EXPECT_EQ(scene->getMessageBoxLayer(), nullptr);
    EXPECT_FALSE(scene->getOptionLayer()->getDisplay());
    wait(0.75);
    EXPECT_EQ(scene->getGameOverLayer(), nullptr);
    EXPECT_EQ(count("notify REMOVE_GAMEOVER"), 1);
    backKey();  // back on the menu
    EXPECT_NE(scene->getMessageBoxLayer(), nullptr);
}

TEST_F(MainSceneTest, TheAllClearIsAskedBeforeTheGameOverAndSwallowsTheTouch) {
    openGameOver(*this);
    openAllClear(*this);
    platform_->inject({0.0, engine::InputEvent::Kind::Down, engine::Vec2(20.f, 20.f)});
    frames(1);
    // Both pop-ups stand at z 20, so the scene's order of asking decides. The all-clear takes the
    // touch even at (20, 20), a corner of the display.
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_ALLCLEAR);
    platform_->inject({0.0, engine::InputEvent::Kind::Up, engine::Vec2(20.f, 20.f)});
    frames(1);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_NONE);
    scene->hideAllClear();
    wait(0.75);
    // A complete tap first, which leaves no target behind for the press that follows.
    tap(20.f, 20.f);
    // The game-over screen on display keeps the touch from the menu below.
    platform_->inject({0.0, engine::InputEvent::Kind::Down, engine::Vec2(20.f, 20.f)});
    frames(1);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_GAMEOVER);
    platform_->inject({0.0, engine::InputEvent::Kind::Up, engine::Vec2(20.f, 20.f)});
    frames(1);
}

// ----- the heads-up display -----

TEST_F(MainSceneTest, LeavingTheRunSendsTheHudUpAndThenLetsItGo) {
    startInfinite(*this);
    // Keeps the display alive past its removal, so its final position and missing parent can be
    // read at the end.
    engine::RefPtr<HudLayer> leaving(hud());
    ASSERT_NE(leaving.get(), nullptr);
    log.clear();
    post("EXIT_PROCESS");
    // The post starts the slide but moves nothing yet; the first step comes with the next frame.
    EXPECT_EQ(leaving->getPosition(), engine::Vec2(0.f, 0.f));
    // Checked at 0.6 s and again at 0.8 s, so the exit, with any delay before it, must end between
    // the two.
    wait(0.6);
    EXPECT_NE(leaving->getPosition(), engine::Vec2(0.f, 0.f)) << "under way";
    EXPECT_NE(leaving->getPosition(), engine::Vec2(0.f, 960.f)) << "not there yet";
    EXPECT_EQ(hud(), leaving.get());
    EXPECT_EQ(count("notify REMOVE_HUD"), 0);
    wait(0.2);
    EXPECT_EQ(leaving->getPosition(), engine::Vec2(0.f, 960.f));
    EXPECT_EQ(count("notify REMOVE_HUD"), 1);
    EXPECT_EQ(hud(), nullptr);
    EXPECT_EQ(leaving->getParent(), nullptr);
}

TEST_F(MainSceneTest, ScoresPostedDuringARunShowOnTheHud) {
    startInfinite(*this);
    ASSERT_NE(hud(), nullptr);
    // The game state announces a new score and, above the stored best, a new best.
    state()->updateScore(0, 3);
    // No wait in between: the state posts the notifications and the scene updates the labels
    // inside the call. With nothing stored, 3 is above the best of 0 and becomes the new best.
    EXPECT_EQ(hud()->getScoreLabel()->getString(), "3");
    EXPECT_EQ(hud()->getBestScoreLabel()->getString(), "Best 3");
    EXPECT_EQ(count("notify UPDATE_BESTSCORE 3"), 1);
}

TEST_F(MainSceneTest, TouchesDuringARunPassThroughTheHud) {
    startInfinite(*this);
    ASSERT_NE(hud(), nullptr);
    // Removes one possible taker: with the menu gone, the display, the options and the play screen
    // are what remains to be asked.
    ASSERT_EQ(scene->getMainMenuLayer(), nullptr);
    // Right on the score, away from the gear of the options.
    const engine::Vec2 onScore = centreOn(hud(), hud()->getScoreLabel());
    ASSERT_FALSE(
        scene->getOptionLayer()->getOptionButton()->getBoundingBox().containsPoint(onScore));
    log.clear();
    platform_->inject({0.0, engine::InputEvent::Kind::Down, onScore});
    frames(1);
    // Through the display to the play screen under it.
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_PLAY);
    platform_->inject({0.0, engine::InputEvent::Kind::Up, onScore});
    frames(1);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_NONE);
    // Neither the press nor the release posted anything, so the gear was not hit and the run went
    // on undisturbed.
    EXPECT_TRUE(log.empty());
}

// ----- the play screen -----

TEST_F(MainSceneTest, ARunBringsThePlayScreenInFromBelowUnderTheHud) {
    // Four levels cleared, so the run must begin at level 5, as checked twice below.
    storeInt("LEVEL_1", 4);
    state()->setGameMod(GAMEMODE_BASIC);
    post("START_GAME");
    PlayLayer* play = scene->getPlayLayer();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(scene->isPlaying());
    EXPECT_EQ(play->getLayerType(), LayerBase::LAYER_PLAY);
    EXPECT_EQ(play->getPosition(), engine::Vec2(0.f, -960.f)) << "below the display";
    EXPECT_EQ(play->getLevel(), 5);
    // The play field does not exist at the moment of the post; it has been built by the time of
    // the second look, 1.1 s later.
    EXPECT_EQ(play->getGroundNode(), nullptr);
    wait(1.1);
    EXPECT_TRUE(isChild(play));
    EXPECT_EQ(play->getLocalZOrder(), 0);
    EXPECT_EQ(play->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_TRUE(play->getDisplay());
    const auto& children = scene->getChildren();
    // Both stand at z 0, where the earlier child is drawn first and so lies beneath the later one.
    EXPECT_LT(children.indexOf(play), children.indexOf(hud())) << "drawn under the display";
    ASSERT_NE(play->getGroundNode(), nullptr);
    EXPECT_EQ(play->getGroundNode()->getCurrentLevel(), 5);
    ASSERT_NE(play->getGroundNode()->getPlayerNode(), nullptr);
    EXPECT_TRUE(play->getGroundNode()->getPlayerNode()->getAllowMove()) << "revealed";
}

TEST_F(MainSceneTest, TouchesInThePlayBandReachThePlayField) {
    startBasic(*this);
    PlayLayer* play = scene->getPlayLayer();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getGroundNode(), nullptr);
    // Pressed while the piece is still a ring, the touch is the play screen's and waits.
    platform_->inject({0.0, engine::InputEvent::Kind::Down, engine::Vec2(320.f, 480.f)});
    frames(1);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_PLAY);
    EXPECT_FALSE(play->getGroundNode()->isTouching());
    // The finger stays down during this wait. The play screen keeps the press and hands it to the
    // field when the piece appears.
    wait(0.3);
    EXPECT_TRUE(play->getGroundNode()->isTouching()) << "it charges once the piece shows";
    platform_->inject({0.0, engine::InputEvent::Kind::Up, engine::Vec2(320.f, 480.f)});
    frames(1);
    EXPECT_FALSE(play->getGroundNode()->isTouching());
    // Under the band nobody takes it.
    platform_->inject({0.0, engine::InputEvent::Kind::Down, engine::Vec2(320.f, 40.f)});
    frames(1);
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_NONE);
    EXPECT_FALSE(play->getGroundNode()->isTouching());
    platform_->inject({0.0, engine::InputEvent::Kind::Up, engine::Vec2(320.f, 40.f)});
    frames(1);
}

TEST_F(MainSceneTest, LeavingTheRunFadesTheFieldThenSlidesThePlayScreenOut) {
    startBasic(*this);
    // The scene drops the play screen at the end of the slide; the reference lets the last two
    // checks still read it.
    engine::RefPtr<PlayLayer> play(scene->getPlayLayer());
    ASSERT_NE(play.get(), nullptr);
    log.clear();
    post("EXIT_CONFIRM");  // the options screen's back button
    // Timeline from the post: field still fading at 0.9 s, EXIT_PROCESS sent by 1.1 s, play screen
    // slid out and removed by 1.4 s.
    wait(0.9);
    EXPECT_EQ(count("notify EXIT_PROCESS"), 0) << "the field is fading";
    wait(0.2);
    EXPECT_EQ(count("notify EXIT_PROCESS"), 1);
    EXPECT_NE(scene->getMainMenuLayer(), nullptr) << "the menu comes back";
    // From EXIT_PROCESS until REMOVE_PLAY the scene holds the returning menu and the departing
    // play screen together.
    EXPECT_EQ(scene->getPlayLayer(), play.get()) << "sliding out";
    wait(0.3);
    EXPECT_EQ(count("notify REMOVE_PLAY"), 1);
    EXPECT_EQ(scene->getPlayLayer(), nullptr);
    EXPECT_EQ(play->getParent(), nullptr);
    EXPECT_FALSE(scene->isPlaying());
    EXPECT_EQ(play->getPosition(), engine::Vec2(0.f, -960.f));
}

TEST_F(MainSceneTest, RunCommandsReachThePlayScreen) {
    startBasic(*this);
    PlayLayer* play = scene->getPlayLayer();
    ASSERT_NE(play, nullptr);
    // A failure shakes it; basic mode opens no game-over screen.
    post("DEAD_LEVEL");
    // The one running action is the shake. It moves the whole screen, so it must end exactly at
    // (0, 0), or touches and drawing would stay shifted.
    EXPECT_EQ(play->getNumberOfRunningActions(), 1u);
    wait(0.4);
    EXPECT_EQ(play->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_EQ(scene->getGameOverLayer(), nullptr);
    // The end of a level-up banner reveals a level only during a level change: a stray one
    // reveals nothing.
    const int reveals = plays("res/sounds/spawnobject.mp3", false);
    post("LEVELUP_DONE");
    EXPECT_EQ(plays("res/sounds/spawnobject.mp3", false), reveals);
}

TEST_F(MainSceneTest, ThePlayScreenAsksTheSceneWhereTheHudScoreIs) {
    startInfinite(*this);
    PlayLayer* play = scene->getPlayLayer();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getGroundNode(), nullptr);
    const engine::Vec2 hudScore = scene->getHudScorePos();
    // Rules out the fallback value for "no score shown", with which the comparison below would
    // prove little.
    ASSERT_NE(hudScore, engine::Vec2(0.f, 0.f));
    // The scene gives the position in its own coordinates; the play screen turns it into those of
    // the field by subtracting where the field stands.
    EXPECT_EQ(play->getHudScorePos(), hudScore - play->getGroundNode()->getPosition());
}

}  // namespace

namespace {

/// A press on the field held until `charge`, then let go, as a player does.
void jumpWith(MainSceneTest& t, GroundNode* ground, float charge) {
    // The place of the press does not matter here, so an empty vector does. The field must accept
    // the touch, or no charge would build up.
    ASSERT_TRUE(ground->touchBegan(engine::Vec2()));
    // Advances by sixtieths of a second and lets go at the first frame that reaches `charge`. The
    // 1e-4 keeps float rounding from costing an extra frame, which would lengthen the jump. 400
    // steps, about 6.7 s, end the loop if the charge never gets there.
    for (int i = 0; i < 400 && ground->getCharge().value() + 1e-4f < charge; ++i) t.wait(1.0 / 60);
    ground->touchEnd(engine::Vec2());
}

}  // namespace

TEST_F(MainSceneTest, EnteringTheNextLevelScoresStoresPlaysTheBannerThenRevealsIt) {
    startBasic(*this);
    PlayLayer* play = scene->getPlayLayer();
    ASSERT_NE(play, nullptr);
    GroundNode* ground = play->getGroundNode();
    ASSERT_NE(ground, nullptr);
    // Gives the piece time to be revealed, as a field that does not allow a move yet would refuse
    // the press.
    wait(0.5);
    // Level 1: 8 rows up to (2, 15), then 9 rows up to level 2's start.
    jumpWith(*this, ground, 8.f / 6.f);
    // Lets the first jump land. The log is cleared after it, so the counts below belong to the
    // second jump alone.
    wait(2.0);
    log.clear();
    // Six rows go to one unit of charge: 8 rows took 8 / 6 = 1.33, and 9 rows take 1.5.
    jumpWith(*this, ground, 9.f / 6.f);
    wait(1.6);
    ASSERT_EQ(ground->getCurrentLevel(), 2);
    // The field waits in this phase for LEVELUP_DONE, which the display posts when its banner
    // ends. The phase is what lets that notification reveal the level.
    EXPECT_EQ(ground->getJumpPhase(), GroundNode::JumpPhase::LEVEL_CHANGING);
    EXPECT_EQ(count("notify UPDATE_SCORE 1"), 1);
    EXPECT_EQ(count("notify UPDATE_LEVEL 2"), 1);
    EXPECT_EQ(count("store LEVEL_1 1"), 1) << "level 1 cleared";
    EXPECT_EQ(levelUpSounds(), 1) << "the banner";
    EXPECT_EQ(count("notify LEVELUP_DONE"), 0);
    // Polls frame by frame for up to 600 steps, ten seconds, so the test does not depend on the
    // exact length of the banner; the count after the loop reports a timeout.
    for (int i = 0; i < 600 && count("notify LEVELUP_DONE") == 0; ++i) wait(1.0 / 60);
    EXPECT_EQ(count("notify LEVELUP_DONE"), 1);
    wait(1.0);
    EXPECT_EQ(ground->getJumpPhase(), GroundNode::JumpPhase::IDLE) << "level 2 revealed";
    EXPECT_TRUE(ground->getPlayerNode()->getAllowMove());
}

namespace {

// A notice never lies over a dialog's buttons, however long its text (a link's address runs to
// several lines); and a progress reset says it is done.
TEST_F(MainSceneTest, NoticesStayUnderTheDialogsButtonsAndAResetSaysItIsDone) {
    post("RESET_CONFIRM");
    // Waits for the slide to end, since the button's height is only meaningful with the box in its
    // final place.
    wait(1.5);
    MessageBoxLayer* box = scene->getMessageBoxLayer();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getSecondButton(), nullptr);
    const engine::Rect no = box->getSecondButton()->getBoundingBox();
    // The button's box is in the dialog's coordinates, so the dialog's own y is added to compare
    // with a notice placed in the scene.
    const float lowest = no.getMinY() + box->getPosition().y;
    // One unbroken run of 300 characters, so the text is far too long for a single line and has no
    // space to break at.
    const std::string address(300, 'x');
    for (const std::string& text :
         {std::string("Copied"),
          "Could not open the link; its address is on the clipboard:\nhttps://" + address}) {
        engine::NoticeBand* notice = engine::NoticeBand::create(text, 6.f);
        ASSERT_NE(notice, nullptr);
        // z 60 is above the box at 50: a notice that reached a button would cover it, so its top
        // edge has to stay below the lower edge of "no".
        scene->addChild(notice, 60);
        EXPECT_LT(notice->getBoundingBox().getMaxY(), lowest) << text.size() << " bytes";
        // Taken out again, so the search further down cannot mistake it for the notice of the
        // reset.
        notice->removeFromParent();
    }
    // Yes: the progress goes, and a notice says so.
    box->onExecuteButton1_Callback();
    // The notice is looked for by its type among the scene's children; with several, the last one
    // drawn would be taken.
    engine::NoticeBand* said = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* band = dynamic_cast<engine::NoticeBand*>(child)) said = band;
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->getText(), "Progress reset: Basic starts again from level 1");
    // The notice has to remove itself: after 3 s no child of that type may be left.
    wait(3.0);
    for (engine::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<engine::NoticeBand*>(child), nullptr) << "gone after a while";
}

}  // namespace
