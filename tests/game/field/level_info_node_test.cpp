// The level counter: its text for each level and how its label sits in the node.
#include "game/field/level_info_node.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "widget_fixture.h"

using engine::Vec2;

namespace {

// A counter beside a start point of a 640-wide field: 3 slot widths by 2 slot heights.
constexpr float kSlotWidth = 64.f;
constexpr float kSlotHeight = 0.578f * kSlotWidth;
constexpr float kW = 3.f * kSlotWidth;
constexpr float kH = 2.f * kSlotHeight;

class LevelInfoNodeTest : public WidgetFixture {
  protected:
    LevelInfoNode* make(int level) {
        LevelInfoNode* info = LevelInfoNode::create();
        info->setAnchorPoint(Vec2(1.f, 0.f));
        info->setContentSize({kW, kH});
        info->setRotation(-30.f);
        info->setSkewX(-30.f);
        info->setPosition(250.f, 120.f);
        info->initialize(level);
        scene_->addChild(info, 60);
        return info;
    }
};

TEST(LevelInfoNodeText, ALevelShowsTheLevelBeforeItInTwoDigitsAtLeast) {
    const struct {
        std::int32_t level;
        const char* text;
    } table[] = {
        {2, "01"},
        {3, "02"},
        {10, "09"},
        {11, "10"},
        {12, "11"},
        {90, "89"},
        {100, "99"},
        {101, "100"},
        {1, "00"},
        // No level is numbered below 1; such a count is written as it is.
        {0, "-1"},
        {-5, "-6"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483649"},
        {std::numeric_limits<std::int32_t>::max(), "2147483646"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelInfoNode::getLevelText(c.level), c.text);
    }
}

TEST_F(LevelInfoNodeTest, TheCounterIsWrittenInTheNumberFontInTheLowerRightCorner) {
    const struct {
        int level;
        const char* text;
    } table[] = {{2, "01"}, {11, "10"}, {100, "99"}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.level);
        LevelInfoNode* info = make(c.level);
        EXPECT_EQ(info->getLevel(), c.level);
        engine::Label* label = info->getLevelLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), info);
        EXPECT_EQ(label->getString(), c.text);
        const engine::TextStyle& style = label->getStyle();
        EXPECT_TRUE(style.isFontFile);
        EXPECT_TRUE(endsWith(style.font, "res/fonts/number.ttf")) << style.font;
        EXPECT_FLOAT_EQ(label->getFontSize(), 0.4f * kH);
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Right);
        EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Bottom);
        EXPECT_FLOAT_EQ(label->getLineSpacing(), 9.f);
        EXPECT_EQ(label->getTextColor(), (engine::Color4B{251, 196, 42, 255}));
        EXPECT_EQ(label->getAnchorPoint(), Vec2(1.f, 0.f));
        // The box is the node's width and half its height, 7.5 points in from the right.
        EXPECT_FLOAT_EQ(label->getDimensions().width, kW);
        EXPECT_FLOAT_EQ(label->getDimensions().height, 0.5f * kH);
        EXPECT_RECT_NEAR(label->getBoundingBox(), -7.5f, 0.f, kW, 0.5f * kH, 1e-3f);
        info->removeFromParent();
    }
}

TEST_F(LevelInfoNodeTest, TheLevelPropertyDoesNotRewriteTheCounter) {
    LevelInfoNode* info = make(5);
    info->setLevel(7);
    EXPECT_EQ(info->getLevel(), 7);
    EXPECT_EQ(info->getLevelLabel()->getString(), "04");
    // Built again, the counter follows the stored level, with one label only.
    info->createLevelNode();
    EXPECT_EQ(info->getLevelLabel()->getString(), "06");
    EXPECT_EQ(info->getChildrenCount(), 1u);
}

TEST_F(LevelInfoNodeTest, RemovingTheCounterTakesTheLabelAwayOnce) {
    LevelInfoNode* info = make(4);
    info->removeLevelNode();
    EXPECT_EQ(info->getLevelLabel(), nullptr);
    EXPECT_EQ(info->getChildrenCount(), 0u);
    info->removeLevelNode();
    frames(1);
}

TEST_F(LevelInfoNodeTest, ANewCounterKnowsNoLevel) {
    LevelInfoNode* info = LevelInfoNode::create();
    EXPECT_EQ(info->getLevel(), 0);
    EXPECT_EQ(info->getLevelLabel(), nullptr);
}

}  // namespace
