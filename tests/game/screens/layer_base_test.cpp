/*
 * Drives the base class of the sliding screens through its slides, done hooks, removal
 * notifications and observer. A probe screen notes each hook together with the display flag at
 * that moment, and the fixture collects what is posted, so a test can compare what ran and in what
 * state. One table of slides feeds three parameterised tests: a slide of no duration, the end of a
 * timed slide and the shape of its easing. A second table pairs type numbers with notifications.
 * The remaining tests cover lifetime, overlapping actions, touches and the observer, which is
 * static and has to be cleared again.
 */
#include "game/screens/layer_base.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "engine/core/view.h"
#include "tests/game/screens/screen_fixture.h"

namespace {

/// A screen that records its two hooks, with the display flag each one saw.
class ProbeScreen : public LayerBase {
  public:
    static ProbeScreen* create() { return engine::makeAutoreleased<ProbeScreen>(); }

    void onShowDone() override {
        LayerBase::onShowDone();
        hooks.push_back(std::string("show:") + (getDisplay() ? "on" : "off"));
    }
    // Records before calling the base, because the base's hook clears the display flag and posts
    // the removal; noted afterwards, the flag would read "off" every time.
    void onHideDone() override {
        hooks.push_back(std::string("hide:") + (getDisplay() ? "on" : "off"));
        LayerBase::onHideDone();
    }

    std::vector<std::string> hooks;
    // Static so that it can still be read once the screen is gone. It is not reset between tests,
    // so a test compares it with a value taken earlier.
    static inline int destroyed = 0;

  protected:
    ~ProbeScreen() override { ++destroyed; }
};

/// Screens on a 1080 × 1920 frame: without borders 540 × 960 points are visible, from x = 50,
/// so the visible origin is not the design origin.
class LayerBaseTest : public ScreenFixture {
  protected:
    // The height decides the scale: 1920 / 960 = 2, so 1080 / 2 = 540 points of the 640 fit across
    // and (640 - 540) / 2 = 50 are cut off at each side. The assertion stops a test whose expected
    // positions would all be wrong.
    void SetUp() override {
        ScreenFixture::SetUp();
        engine::Director::getInstance()->getView()->setFrameSize(1080.f, 1920.f);
        ASSERT_EQ(engine::Director::getInstance()->getVisibleOrigin(), engine::Vec2(50.f, 0.f));
    }

    /// A probe screen of `type`, placed as the main scene places its screens.
    ProbeScreen* addScreen(LayerBase::LAYERTYPE type = LayerBase::LAYER_PLAY) {
        // The type has to be set before a slide-out ends, since it selects the notification that
        // is posted. The display flag is left off here; a test that needs a screen already on
        // display sets it itself.
        ProbeScreen* screen = ProbeScreen::create();
        engine::Director* d = engine::Director::getInstance();
        screen->setAnchorPoint({0.f, 0.f});
        screen->setContentSize(d->getVisibleSize());
        screen->setPosition(d->getVisibleOrigin());
        screen->setLayerType(type);
        scene_->addChild(screen);
        return screen;
    }
};

constexpr float kW = 540.f;
constexpr float kH = 960.f;
// The resting position of a screen: where slide-ins end and slide-outs begin. It equals the
// visible origin checked in SetUp, so the two must change together.
const engine::Vec2 kHome{50.f, 0.f};

struct Slide {
    const char* name;
    void (LayerBase::*slide)(float);
    bool in;
    // Where a slide-in starts and a slide-out ends; the other end of the move is kHome in both
    // cases.
    engine::Vec2 offScreen;
};

// The horizontal off-screen places are −W and +W themselves, not offsets from the origin.
const Slide kSlides[] = {
    {"FromLeft", &LayerBase::showLayerFromLeft, true, {-kW, 0.f}},
    {"FromRight", &LayerBase::showLayerFromRight, true, {kW, 0.f}},
    {"FromUp", &LayerBase::showLayerFromUp, true, {50.f, kH}},
    {"FromDown", &LayerBase::showLayerFromDown, true, {50.f, -kH}},
    {"ToLeft", &LayerBase::hideLayerToLeft, false, {-kW, 0.f}},
    {"ToRight", &LayerBase::hideLayerToRight, false, {kW, 0.f}},
    {"ToUp", &LayerBase::hideLayerToUp, false, {50.f, kH}},
    {"ToDown", &LayerBase::hideLayerToDown, false, {50.f, -kH}},
};

class Slides : public LayerBaseTest, public ::testing::WithParamInterface<Slide> {};

// A duration of zero must do everything before the call returns, so no frame is run between the
// slide and the checks.
TEST_P(Slides, AtOnceTheHookRunsInsideTheCall) {
    const Slide& s = GetParam();
    ProbeScreen* screen = addScreen();
    (screen->*s.slide)(0.f);
    if (s.in) {
        EXPECT_EQ(screen->getPosition(), kHome);
        // The hook ran before the screen counted as on display.
        EXPECT_EQ(screen->hooks, std::vector<std::string>{"show:off"});
        EXPECT_TRUE(screen->getDisplay());
        EXPECT_EQ(postedCount("REMOVE_PLAY"), 0);
    } else {
        EXPECT_EQ(screen->getPosition(), s.offScreen);
        // The flag reads "off" because addScreen never put this screen on display, not because the
        // base cleared it before the hook.
        EXPECT_EQ(screen->hooks, std::vector<std::string>{"hide:off"});
        EXPECT_FALSE(screen->getDisplay());
        EXPECT_EQ(posted, std::vector<std::string>{"REMOVE_PLAY"});
    }
    // No action may be left over: one that finished a frame later could run the hook a second
    // time.
    EXPECT_EQ(screen->getNumberOfRunningActions(), 0u);
}

// Looks at a 0.3 s slide at its start, at 0.25 s when nothing may have been reported yet, and at
// 0.35 s when the hook must have run exactly once.
TEST_P(Slides, OverTimeTheHookRunsWhenTheMoveEnds) {
    const Slide& s = GetParam();
    ProbeScreen* screen = addScreen();
    if (!s.in) screen->setDisplay(true);  // as after its slide-in
    screen->setPosition(123.f, 45.f);     // wherever it was: the slide starts from its own end
    (screen->*s.slide)(0.3f);
    const engine::Vec2 start = s.in ? s.offScreen : kHome;
    const engine::Vec2 end = s.in ? kHome : s.offScreen;
    EXPECT_EQ(screen->getPosition(), start);
    EXPECT_TRUE(screen->getDisplay());  // on display from the start of a slide-in, and still
                                        // during a slide-out
    seconds(0.25);
    EXPECT_TRUE(screen->hooks.empty());
    EXPECT_TRUE(screen->getDisplay());
    EXPECT_TRUE(posted.empty());

    seconds(0.1);
    EXPECT_NEAR(screen->getPosition().x, end.x, 1e-3);
    EXPECT_NEAR(screen->getPosition().y, end.y, 1e-3);
    if (s.in) {
        EXPECT_EQ(screen->hooks, std::vector<std::string>{"show:on"});
        EXPECT_TRUE(screen->getDisplay());
        EXPECT_TRUE(posted.empty());
    } else {
        EXPECT_EQ(screen->hooks, std::vector<std::string>{"hide:on"});
        EXPECT_FALSE(screen->getDisplay());
        EXPECT_EQ(posted, std::vector<std::string>{"REMOVE_PLAY"});
    }
}

// Samples the position frame by frame and projects it on the line of travel. For FromUp the
// direction is (0, -960), so a point at y = -10 gives -10 × -960 = 9600 beyond the target. The
// direction is not normalised, which makes the 0.5 margin far less than a point: it only absorbs
// rounding.
TEST_P(Slides, EaseOvershootsInAndDrawsBackOut) {
    const Slide& s = GetParam();
    ProbeScreen* screen = addScreen();
    (screen->*s.slide)(0.5f);
    // Back-out passes the home position before settling on it; back-in first moves away from
    // where it is heading.
    const engine::Vec2 target = s.in ? kHome : s.offScreen;
    const engine::Vec2 from = s.in ? s.offScreen : kHome;
    const engine::Vec2 direction = target - from;
    bool beyondTarget = false;
    bool backwards = false;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const engine::Vec2 p = screen->getPosition();
        if ((p - target).dot(direction) > 0.5f) beyondTarget = true;
        if ((p - from).dot(direction) < -0.5f) backwards = true;
    }
    EXPECT_EQ(beyondTarget, s.in);
    EXPECT_EQ(backwards, !s.in);
}

INSTANTIATE_TEST_SUITE_P(EightWays, Slides, ::testing::ValuesIn(kSlides),
                         [](const ::testing::TestParamInfo<Slide>& param) {
                             return std::string(param.param.name);
                         });

struct RemovalCase {
    // A plain number rather than the enum, so that values outside the known types can be tried
    // too.
    std::int32_t type;
    const char* notification;  // none: nothing is posted
};

class Removal : public LayerBaseTest, public ::testing::WithParamInterface<RemovalCase> {};

// Calls the hook directly, without a slide. The display flag is raised first, as otherwise finding
// it off afterwards would prove nothing.
TEST_P(Removal, HideDonePostsTheNotificationOfTheType) {
    const RemovalCase& c = GetParam();
    ProbeScreen* screen = addScreen(static_cast<LayerBase::LAYERTYPE>(c.type));
    screen->setDisplay(true);
    screen->onHideDone();
    EXPECT_FALSE(screen->getDisplay());
    if (c.notification) {
        EXPECT_EQ(posted, std::vector<std::string>{c.notification});
    } else {
        EXPECT_TRUE(posted.empty());
    }
    EXPECT_EQ(LayerBase::getRemoveNotification(c.type) != nullptr, c.notification != nullptr);
}

// 0, 10 and -1 surround the types that have a notification: the lookup must give null there and
// the hook must post nothing, yet still clear the flag.
INSTANTIATE_TEST_SUITE_P(
    Types, Removal,
    ::testing::Values(RemovalCase{0, nullptr}, RemovalCase{1, "REMOVE_BACKGROUND"},
                      RemovalCase{2, "REMOVE_MESSAGEBOX"}, RemovalCase{3, "REMOVE_PROCESS"},
                      RemovalCase{4, "REMOVE_PLAY"}, RemovalCase{5, "REMOVE_HUD"},
                      RemovalCase{6, "REMOVE_OPTION"}, RemovalCase{7, "REMOVE_MAINMENU"},
                      RemovalCase{8, "REMOVE_GAMEOVER"}, RemovalCase{9, "REMOVE_ALLCLEAR"},
                      RemovalCase{10, nullptr}, RemovalCase{-1, nullptr}));

// The owner drops the last reference in the middle of hideLayerToUp, while that function is still
// running on the screen. The screen therefore has to last until the call returns and be destroyed
// by then, neither earlier nor later.
TEST_F(LayerBaseTest, AnImmediateSlideOutMayLetTheOwnerReleaseTheScreen) {
    // An owner that removes the screen on its removal notification, as the main scene does.
    engine::Node* owner = engine::Node::create();
    scene_->addChild(owner);
    ProbeScreen* screen = addScreen(LayerBase::LAYER_HUD);
    engine::NotificationCenter::getInstance()->addObserver(
        owner, [&screen](engine::Ref*) { screen->removeFromParent(); }, "REMOVE_HUD");
    // A frame lets the autorelease pool give up its reference from create(); without it the screen
    // would outlive the call and the count would not move.
    frames(1);  // the scene holds the only reference now
    const int destroyedBefore = ProbeScreen::destroyed;

    screen->hideLayerToUp(0.f);

    EXPECT_EQ(ProbeScreen::destroyed, destroyedBefore + 1);  // gone once the call is over
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    engine::NotificationCenter::getInstance()->removeAllObservers(owner);
}

// The fade lasts 1 s and the slide 0.3 s. Had the slide stopped every action on the node, the
// opacity would never have reached 255.
TEST_F(LayerBaseTest, SlidesLeaveOtherActionsRunning) {
    ProbeScreen* screen = addScreen();
    screen->setOpacity(0);
    screen->runAction(engine::FadeTo::create(1.f, 255));
    screen->showLayerFromDown(0.3f);
    seconds(1.05);
    EXPECT_EQ(screen->getOpacity(), 255);
    EXPECT_EQ(screen->getPosition(), kHome);
}

TEST_F(LayerBaseTest, ABareScreenTakesNoTouches) {
    ProbeScreen* screen = addScreen();
    screen->showLayerFromDown(0.f);
    LayerBase* base = screen;
    EXPECT_FALSE(base->touchBegan(engine::Vec2(10.f, 10.f)));
    base->touchMove(engine::Vec2(20.f, 20.f));
    base->touchEnd(engine::Vec2(20.f, 20.f));
    EXPECT_TRUE(posted.empty());
}

// A screen counts as leaving from the call that hides it, not from the end of the move. The later
// slide-in finishes first, after 0.1 s, and must neither cancel the pending removal nor cause a
// second one.
TEST_F(LayerBaseTest, LeavingFromTheStartOfASlideOut) {
    ProbeScreen* screen = addScreen();
    screen->showLayerFromDown(0.3f);
    EXPECT_FALSE(screen->isLeaving()) << "a slide-in is no way out";
    seconds(0.35);
    screen->hideLayerToUp(0.3f);
    EXPECT_TRUE(screen->isLeaving());
    // Sliding in again does not stop the slide-out: the screen still goes.
    screen->showLayerFromLeft(0.1f);
    EXPECT_TRUE(screen->isLeaving());
    seconds(0.35);
    EXPECT_EQ(postedCount("REMOVE_PLAY"), 1);
}

TEST_F(LayerBaseTest, VisibleRectComesWithInitialisation) {
    // Made with new instead of create() so that the state before init() can be seen. No pool holds
    // it, hence the release at the end.
    auto* screen = new ProbeScreen();
    EXPECT_EQ(screen->getVisibleRect(), engine::Rect());
    EXPECT_EQ(screen->getLayerType(), LayerBase::LAYER_NONE);
    EXPECT_FALSE(screen->getDisplay());
    ASSERT_TRUE(screen->init());
    EXPECT_EQ(screen->getVisibleRect(), engine::Rect(50.f, 0.f, 540.f, 960.f));
    screen->release();
}

TEST_F(LayerBaseTest, TheScreenObserverHearsScreensComeAndGo) {
    std::vector<std::string> heard;
    LayerBase::setScreenObserver([&heard](const char* name, LayerBase::ScreenChange change) {
        heard.push_back(std::string(name) +
                        (change == LayerBase::ScreenChange::Shown ? " shown" : " removed"));
    });
    ProbeScreen* play = addScreen(LayerBase::LAYER_PLAY);
    play->showLayerFromDown(0.3f);
    play->setDisplay(true);  // again: no second line
    EXPECT_EQ(heard, (std::vector<std::string>{"play shown"}));
    play->hideLayerToDown(0.f);
    EXPECT_EQ(heard, (std::vector<std::string>{"play shown", "play removed"}));

    // Taken out of the scene while on display, as a pop-up goes: removed once.
    ProbeScreen* popup = addScreen(LayerBase::LAYER_GAMEOVER);
    popup->showLayerFromUp(0.3f);
    // The 0.3 s slide has not ended, but the screen counted as shown from its start, so its
    // removal is reported as well.
    popup->removeFromParentAndCleanup(true);
    EXPECT_EQ(heard.back(), "gameover removed");
    // Two lines from the play screen and two from the pop-up: taking it out added one line, not
    // two.
    EXPECT_EQ(heard.size(), 4u);

    // The whole scene going is no change of screens.
    ProbeScreen* menu = addScreen(LayerBase::LAYER_MAINMENU);
    menu->showLayerFromRight(0.f);
    EXPECT_EQ(heard.back(), "mainmenu shown");
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    EXPECT_EQ(heard.back(), "mainmenu shown");
    // The observer holds a reference to the local list, so it must be gone before the test returns
    // or a later screen would write into a dead vector.
    LayerBase::setScreenObserver(nullptr);

    EXPECT_STREQ(LayerBase::getLayerName(LayerBase::LAYER_OPTION), "option");
    EXPECT_STREQ(LayerBase::getLayerName(LayerBase::LAYER_MESSAGEBOX), "messagebox");
    EXPECT_STREQ(LayerBase::getLayerName(42), "none");
    EXPECT_STREQ(LayerBase::getLayerName(-1), "none");
}

}  // namespace
