// The level-up banner: its frame and text, the pop in, the fold away with its notification,
// and a banner missing one of its parts.
#include "game/field/level_up_node.h"

#include <gtest/gtest.h>

#include "widget_fixture.h"

using engine::Vec2;

namespace {

// The banner of the heads-up display on a 640-wide screen: 2 W by 0.25 W.
constexpr float kW = 2.f * 640.f;
// This works out at 160 points, with a width of 1280, so the middle of the banner lies at (640,
// 80) and the expected font size of 0.65f * kH is 104.
constexpr float kH = 0.25f * 640.f;
constexpr const char* kDone = "LEVELUP_DONE";
// Half-way through a back-out (or back-in) scale from 0 to 1 (from 1 to 0) the scale
// overshoots to this.
constexpr float kBackHalfWay = 1.0877f;

class LevelUpNodeTest : public WidgetFixture {
  protected:
    // The content size is set before initialize, so it is already in place when the frame and the
    // text are built from it. The rotation and skew come afterwards and do not enter the expected
    // boxes, which are measured in the banner's own space.
    LevelUpNode* make() {
        LevelUpNode* banner = LevelUpNode::create();
        banner->setAnchorPoint(Vec2(0.5f, 0.5f));
        banner->setContentSize({kW, kH});
        banner->setPosition(320.f, 624.f);
        banner->initialize();
        banner->setRotation(-30.f);
        banner->setSkewX(-30.f);
        scene_->addChild(banner);
        return banner;
    }
    /// Steps to `at` seconds after `start` on the clock.
    void until(double start, double at) { seconds(start + at - clock()); }
};

TEST_F(LevelUpNodeTest, TheFrameIsAHiddenDarkNineSliceOverTheWholeBanner) {
    LevelUpNode* banner = make();
    engine::Sprite* frame = banner->getFrameSprite();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), banner);
    EXPECT_TRUE(endsWith(pictureOf(frame), "nodebase.png"));
    EXPECT_TRUE(frame->isNineSlice());
    const engine::Rect centre = frame->getCenterRectNormalized();
    // The middle fifth of the picture stretches in each direction and the borders keep their
    // shape: 0.4 + 0.2 + 0.4 = 1.
    EXPECT_RECT_NEAR(centre, 0.4f, 0.4f, 0.2f, 0.2f, 1e-6f);
    EXPECT_EQ(frame->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_RECT_NEAR(frame->getBoundingBox(), 0.f, 0.f, kW, kH, 1e-3f);
    EXPECT_EQ(frame->getColor(), (engine::Color3B{50, 50, 50}));
    // At 200 out of 255, a little over a fifth of what lies behind the frame shows through.
    EXPECT_EQ(frame->getOpacity(), 200);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(LevelUpNodeTest, TheTextIsTheLocalisedLevelUpCentredOnTheFrame) {
    const struct {
        LOCALETYPE locale;
        const char* text;
    } table[] = {{LOCALE_EN, "LEVEL UP!"}, {LOCALE_KR, "\xEB\xA0\x88\xEB\xB2\xA8 \xEC\x97\x85!"}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.locale);
        // The locale is switched before the banner is built, because the label receives its string
        // during initialize.
        StringManager::getInstance()->updateString(c.locale);
        LevelUpNode* banner = make();
        engine::Label* label = banner->getTextLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), banner);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FALSE(label->getStyle().isFontFile);
        EXPECT_EQ(label->getStyle().font, "Arial");
        EXPECT_FLOAT_EQ(label->getFontSize(), 0.65f * kH);
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getPosition(), Vec2(0.5f * kW, 0.5f * kH));
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Center);
        EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Center);
        EXPECT_FLOAT_EQ(label->getLineSpacing(), 9.f);
        EXPECT_RECT_NEAR(label->getBoundingBox(), 0.f, 0.f, kW, kH, 1e-3f);
        EXPECT_EQ(label->getTextColor(), (engine::Color4B{251, 196, 42, 255}));
        EXPECT_FALSE(label->isVisible());
        // The text is drawn over the frame.
        ASSERT_EQ(banner->getChildrenCount(), 2u);
        // The size assertion above guards this index; the frame holds index 0.
        EXPECT_EQ(banner->getChildren()[1], label);
        banner->removeFromParent();
    }
    // The string manager is one shared instance, so the language is put back to the English that
    // the fixture's other tests run with.
    StringManager::getInstance()->updateString(LOCALE_EN);
}

// The frame takes 0.3 s to open, and the text waits that long before its own 0.2 s pop, so the
// whole show ends at 0.5 s.
TEST_F(LevelUpNodeTest, ShowUnfoldsTheFrameThenPopsTheTextIn) {
    LevelUpNode* banner = make();
    engine::Sprite* frame = banner->getFrameSprite();
    engine::Label* label = banner->getTextLabel();
    const double start = clock();
    banner->showNode();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(label->isVisible());
    const struct {
        double at;
        float frameY;
        float text;
    } table[] = {
        {0.0, 0.f, 0.f},
        {0.15, kBackHalfWay, 0.f},  // the frame overshoots on its way
                                    // (back-out)
        {0.3, 1.f, 0.f},            // the frame is open; the text has waited for it
        {0.4, 1.f, kBackHalfWay},
        {0.5, 1.f, 1.f},
        {1.0, 1.f, 1.f},
    };
    // The rows must stay in ascending time, since the clock only steps forward. Each offset is
    // taken from the same start, so rounding does not add up from row to row. The first row steps
    // by nothing and checks the state showNode leaves behind at once.
    for (const auto& c : table) {
        SCOPED_TRACE(c.at);
        until(start, c.at);
        // With the usual overshoot factor of 1.70158, back-out half-way gives 1 + 0.25 * (1.70158
        // - 2.70158 * 0.5) = 1.0877. For the frame that moment is 0.15 s, for the text 0.3 + 0.1 =
        // 0.4 s.
        EXPECT_NEAR(frame->getScaleY(), c.frameY, 2e-3f);
        // Only the height unfolds; the width stays at full scale throughout.
        EXPECT_FLOAT_EQ(frame->getScaleX(), 1.f);
        EXPECT_NEAR(label->getScaleX(), c.text, 2e-3f);
        EXPECT_NEAR(label->getScaleY(), c.text, 2e-3f);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(label->isVisible());
    }
    // Showing alone must not announce the end, which belongs to the hide.
    EXPECT_EQ(postedCount(kDone), 0);
}

TEST_F(LevelUpNodeTest, HideShrinksTheTextThenFoldsTheFrameAndPostsDoneAfterFourTenths) {
    LevelUpNode* banner = make();
    engine::Sprite* frame = banner->getFrameSprite();
    engine::Label* label = banner->getTextLabel();
    banner->showNode();
    // One second is well past the 0.5 s show, so the hide starts from both parts at full scale.
    seconds(1.0);
    const double start = clock();
    banner->hideNode();
    const struct {
        double at;
        float text;
        bool textShown;
        float frameY;
        bool frameShown;
        int done;
    } table[] = {
        {0.0, 1.f, true, 1.f, true, 0},
        {0.1, kBackHalfWay, true, 1.f, true, 0},  // back-in: a small swell before shrinking
        {0.2, 0.f, false, 1.f, true, 0},          // text gone; the frame starts folding
        {0.3, 0.f, false, kBackHalfWay, true, 0},
        {0.4 - 1.0 / 60.0, 0.f, false, 0.3489f, true, 0},  // one frame before the end
        {0.4, 0.f, false, 0.f, false, 1},
        {1.5, 0.f, false, 0.f, false, 1},  // posted once only
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.at);
        until(start, c.at);
        EXPECT_NEAR(label->getScaleX(), c.text, 2e-3f);
        EXPECT_EQ(label->isVisible(), c.textShown);
        // The frame folds from 0.2 to 0.4 s. One frame before the end its progress is 0.9167,
        // where back-in gives 0.8403 * (2.70158 * 0.9167 - 1.70158) = 0.6511, leaving a scale of 1
        // - 0.6511 = 0.3489.
        EXPECT_NEAR(frame->getScaleY(), c.frameY, 2e-3f);
        EXPECT_FLOAT_EQ(frame->getScaleX(), 1.f);
        EXPECT_EQ(frame->isVisible(), c.frameShown);
        EXPECT_EQ(postedCount(kDone), c.done);
    }
    // This covers notifications of any name and also guards the read of the first entry below.
    ASSERT_EQ(postedTimes.size(), 1u);
    EXPECT_NEAR(postedTimes[0] - start, 0.4, 1e-6);
}

// A finished hide leaves both parts invisible at scale 0, so the second round proves that showNode
// can start from that state as well as from a new banner.
TEST_F(LevelUpNodeTest, ABannerShownAgainAfterItsHidePlaysTheSameWay) {
    LevelUpNode* banner = make();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        banner->showNode();
        seconds(2.0);
        EXPECT_FLOAT_EQ(banner->getTextLabel()->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(banner->getFrameSprite()->getScaleY(), 1.f);
        banner->hideNode();
        seconds(0.5);
        EXPECT_FALSE(banner->getTextLabel()->isVisible());
        EXPECT_FALSE(banner->getFrameSprite()->isVisible());
        // The count runs on across rounds: 1 after the first hide, 2 after the second.
        EXPECT_EQ(postedCount(kDone), round + 1);
    }
}

TEST_F(LevelUpNodeTest, WithoutAFrameTheTextPopsAtOnceAndDoneComesWhenTheFrameWouldHaveGone) {
    LevelUpNode* banner = make();
    banner->removeFrameNode();
    EXPECT_EQ(banner->getFrameSprite(), nullptr);
    // A second removal finds no frame and must do nothing.
    banner->removeFrameNode();
    engine::Label* label = banner->getTextLabel();
    const double start = clock();
    banner->showNode();
    until(start, 0.1);
    EXPECT_NEAR(label->getScaleX(), kBackHalfWay, 2e-3f);
    until(start, 0.2);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.f);
    const double hidden = clock();
    banner->hideNode();
    // The two checks bracket the expected 0.4 s instead of sampling the exact instant: nothing
    // posted at 0.36 s, one post by 0.43 s.
    until(hidden, 0.36);
    EXPECT_EQ(postedCount(kDone), 0);
    until(hidden, 0.43);
    EXPECT_EQ(postedCount(kDone), 1) << "the text's 0.2 s and the frame's 0.2 s";
    seconds(1.0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(postedCount(kDone), 1);
}

// Unlike a missing frame, a missing text shortens the hide: its 0.2 s is not waited out, so the
// frame is already half folded at 0.1 s.
TEST_F(LevelUpNodeTest, WithoutATextTheFrameFoldsAtOnceAndDoneComesAfterTwoTenths) {
    LevelUpNode* banner = make();
    banner->removeTextNode();
    EXPECT_EQ(banner->getTextLabel(), nullptr);
    banner->removeTextNode();
    banner->showNode();
    seconds(0.3);
    EXPECT_FLOAT_EQ(banner->getFrameSprite()->getScaleY(), 1.f);
    const double start = clock();
    banner->hideNode();
    until(start, 0.1);
    EXPECT_NEAR(banner->getFrameSprite()->getScaleY(), kBackHalfWay, 2e-3f);
    until(start, 0.2);
    ASSERT_EQ(postedCount(kDone), 1);
    EXPECT_NEAR(postedTimes[0] - start, 0.2, 1e-6);
}

// Neither initialize nor a scene is involved here; the label takes its place from the content size
// alone, which therefore has to be set first.
TEST_F(LevelUpNodeTest, ATextBuiltWithoutAFrameSitsInTheMiddleOfTheBanner) {
    LevelUpNode* banner = LevelUpNode::create();
    banner->setContentSize({kW, kH});
    banner->createTextNode();
    ASSERT_NE(banner->getTextLabel(), nullptr);
    EXPECT_EQ(banner->getTextLabel()->getPosition(), Vec2(0.5f * kW, 0.5f * kH));
}

TEST_F(LevelUpNodeTest, EventDonePostsTheNotificationWithoutPayload) {
    LevelUpNode* banner = make();
    engine::Ref* payload = banner;  // anything but none
    engine::NotificationCenter::getInstance()->setPostObserver(
        [&](const std::string& name, engine::Ref* p) {
            posted.push_back(name);
            payload = p;
        });
    // Called directly, without a show or hide, so the post is checked apart from the animation.
    banner->eventDone();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], kDone);
    // The pointer started out at the banner, so null can only have been written by the observer.
    EXPECT_EQ(payload, nullptr);
}

TEST_F(LevelUpNodeTest, ABannerTakenAwayWhileFoldingPostsNothing) {
    LevelUpNode* banner = make();
    banner->showNode();
    seconds(0.5);
    banner->hideNode();
    // At 0.25 s the text is gone and the frame is part-way through its fold, with 0.15 s left
    // before the notification would be due.
    seconds(0.25);
    // The pending end of the hide must go with the banner. The pointer is not used after this,
    // since the scene may have held the last reference.
    banner->removeFromParent();
    seconds(1.0);
    EXPECT_EQ(postedCount(kDone), 0);
}

using LevelUpNodeNoPictureTest = NoPictureWidgetFixture;

TEST_F(LevelUpNodeNoPictureTest, WithoutItsFramePictureTheBannerIsTextOnly) {
    LevelUpNode* banner = LevelUpNode::create();
    banner->setContentSize({kW, kH});
    banner->initialize();
    scene_->addChild(banner);
    // A picture that cannot be found leaves the frame null, and the text then falls back to the
    // middle of the banner itself.
    EXPECT_EQ(banner->getFrameSprite(), nullptr);
    ASSERT_NE(banner->getTextLabel(), nullptr);
    EXPECT_EQ(banner->getTextLabel()->getPosition(), Vec2(0.5f * kW, 0.5f * kH));
    banner->showNode();
    seconds(0.3);
    banner->hideNode();
    // Half a second covers the full 0.4 s hide, which keeps the frame's share even though there is
    // no frame.
    seconds(0.5);
    EXPECT_EQ(postedCount(kDone), 1) << "a level change goes on without the picture";
}

}  // namespace
