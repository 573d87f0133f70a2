// The power gauge: the pictures and where they lie, the fill for a percentage, the fade in,
// the hide, taking the parts down, and a gauge without its pictures.
#include "game/field/gauge_node.h"

#include <gtest/gtest.h>

#include "engine/headless/headless_renderer.h"
#include "widget_fixture.h"

using engine::Color3B;
using engine::Vec2;

namespace {

// The gauge of a 640-wide field: 1.75 slot widths by half a slot height.
constexpr float kSlotWidth = 64.f;
constexpr float kSlotHeight = 0.578f * kSlotWidth;
constexpr float kW = 1.75f * kSlotWidth;
constexpr float kH = 0.5f * kSlotHeight;

class GaugeNodeTest : public WidgetFixture {
  protected:
    GaugeNode* make() {
        GaugeNode* gauge = GaugeNode::create();
        gauge->setAnchorPoint(Vec2(0.f, 0.5f));
        gauge->setContentSize({kW, kH});
        gauge->setPosition(200.f, 300.f);
        gauge->initialize();
        scene_->addChild(gauge, 80);
        return gauge;
    }
    /// The fill's drawn width in the gauge's coordinates.
    static float fillWidth(const GaugeNode* gauge) {
        return gauge->getGaugeSprite()->getBoundingBox().size.width;
    }
};

TEST_F(GaugeNodeTest, PicturesCoverTheGaugeInTheirColoursAndLayers) {
    GaugeNode* gauge = make();
    engine::Sprite* base = gauge->getBaseSprite();
    engine::Sprite* fill = gauge->getGaugeSprite();
    engine::Sprite* frame = gauge->getFrameSprite();
    engine::ClippingNode* baseClip = gauge->getBaseClipper();
    engine::ClippingNode* fillClip = gauge->getGaugeClipper();
    ASSERT_TRUE(base && fill && frame && baseClip && fillClip);

    struct Case {
        const char* name;
        engine::Sprite* sprite;
        engine::Node* parent;
        const char* picture;
        Color3B color;
        float width;  // of the drawn box
    };
    const Case table[] = {
        {"base", base, baseClip, "line_base.png", GaugeNode::kBaseColor, kW},
        {"fill", fill, fillClip, "line_base.png", {240, 49, 36}, 0.f},  // empty at first
        {"frame", frame, gauge, "gauge_frame.png", GaugeNode::kBaseColor, kW},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sprite->getParent(), c.parent);
        EXPECT_TRUE(endsWith(pictureOf(c.sprite), c.picture));
        EXPECT_EQ(c.sprite->getColor(), c.color);
        EXPECT_EQ(c.sprite->getAnchorPoint(), Vec2(0.f, 0.f));
        EXPECT_RECT_NEAR(c.sprite->getBoundingBox(), 0.f, 0.f, c.width, kH, 1e-3f);
    }
    // The fill is the bar's own picture, with the bar's height.
    EXPECT_EQ(fill->getTexture(), base->getTexture());
    EXPECT_FLOAT_EQ(fill->getScaleY(), base->getScaleY());
    EXPECT_EQ(frame->getLocalZOrder(), 1000);

    // Both clippers cut along the gauge mask, stretched over the gauge, and hang on the gauge.
    for (engine::ClippingNode* clip : {baseClip, fillClip}) {
        EXPECT_EQ(clip->getParent(), gauge);
        EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.f);
        EXPECT_FALSE(clip->isInverted());
        ASSERT_NE(clip->getStencil(), nullptr);
        EXPECT_TRUE(endsWith(pictureOf(clip->getStencil()), "gauge_mask.png"));
        EXPECT_RECT_NEAR(clip->getStencil()->getBoundingBox(), 0.f, 0.f, kW, kH, 1e-3f);
    }
    // The frame lies exactly where the mask is.
    EXPECT_FLOAT_EQ(frame->getScaleX(), baseClip->getStencil()->getScaleX());
    EXPECT_FLOAT_EQ(frame->getScaleY(), baseClip->getStencil()->getScaleY());
    // Drawn bar first, fill over it, frame over both, the full mark on top at the far end.
    const auto& children = gauge->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], baseClip);
    EXPECT_EQ(children[1], fillClip);
    EXPECT_EQ(children[2], frame);
    engine::Sprite* mark = gauge->getFullMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(children[3], mark);
    EXPECT_EQ(mark->getColor(), GaugeNode::kFullMarkColor);
    EXPECT_NEAR(mark->getBoundingBox().getMidX(), kW, 1e-3f) << "where the fill is full";
    EXPECT_GT(mark->getBoundingBox().size.height, kH) << "it stands out of the bar";
}

// Rising and falling read apart: the fill darkens while the charge falls back, and a hide
// brings the rising shade back for the next press.
TEST_F(GaugeNodeTest, TheFillDarkensWhileTheChargeFalls) {
    GaugeNode* gauge = make();
    EXPECT_EQ(gauge->getGaugeSprite()->getColor(), GaugeNode::kGaugeColor);
    gauge->setFalling(true);
    EXPECT_EQ(gauge->getGaugeSprite()->getColor(), GaugeNode::kFallingColor);
    gauge->hideNode();
    EXPECT_EQ(gauge->getGaugeSprite()->getColor(), GaugeNode::kGaugeColor);
}

TEST_F(GaugeNodeTest, OnScreenTheBarAndTheFillAreClippedByTheMaskAndTheFrameIsOnTop) {
    GaugeNode* gauge = make();
    gauge->updateGauge(50.f);
    frames(1);
    struct Drawn {
        std::string picture;
        int clipDepth;
        bool stencil;
    };
    std::vector<Drawn> drawn;
    for (const auto& s : platform_->renderer().submissions())
        drawn.push_back({s.texture ? s.texture->getPath() : "", s.clipDepth, s.stencil});
    const Drawn expected[] = {
        {"gauge_mask.png", 1, true}, {"line_base.png", 1, false},   {"gauge_mask.png", 1, true},
        {"line_base.png", 1, false}, {"gauge_frame.png", 0, false},
    };
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(endsWith(drawn[i].picture, expected[i].picture)) << drawn[i].picture;
        EXPECT_EQ(drawn[i].clipDepth, expected[i].clipDepth);
        EXPECT_EQ(drawn[i].stencil, expected[i].stencil);
    }
}

TEST_F(GaugeNodeTest, TheFillGrowsFromTheLeftEdgeWithThePercentage) {
    GaugeNode* gauge = make();
    const float fullScale = gauge->getBaseSprite()->getScaleX();
    const struct {
        float percent;
        float width;
    } table[] = {
        {0.f, 0.f},         {50.f, 0.5f * kW}, {100.f, kW},
        {25.f, 0.25f * kW}, {1.f, 0.01f * kW}, {0.f, 0.f},  // back to empty after a fill
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.percent);
        gauge->updateGauge(c.percent);
        EXPECT_FLOAT_EQ(gauge->getGaugeSprite()->getScaleX(), fullScale * c.percent / 100.f);
        EXPECT_RECT_NEAR(gauge->getGaugeSprite()->getBoundingBox(), 0.f, 0.f, c.width, kH, 1e-3f);
        // Only the fill follows the charge.
        EXPECT_FLOAT_EQ(gauge->getBaseSprite()->getScaleX(), fullScale);
    }
}

TEST_F(GaugeNodeTest, ShowFadesEveryPartInOverThreeTenthsOfASecond) {
    GaugeNode* gauge = make();
    gauge->hideNode();
    gauge->showNode();
    // The fade starts with the next frame; opacities in between rise steadily.
    const struct {
        double at;  // seconds after the show
        int low;
        int high;
    } table[] = {{0.0, 0, 0}, {0.15, 110, 145}, {0.3, 255, 255}, {0.6, 255, 255}};
    double done = 0.0;
    for (const auto& c : table) {
        SCOPED_TRACE(c.at);
        seconds(c.at - done);
        done = c.at;
        for (engine::Sprite* s :
             {gauge->getBaseSprite(), gauge->getGaugeSprite(), gauge->getFrameSprite()}) {
            EXPECT_GE(s->getOpacity(), c.low);
            EXPECT_LE(s->getOpacity(), c.high);
        }
    }
}

TEST_F(GaugeNodeTest, HideIsImmediateAndEmptiesTheFill) {
    GaugeNode* gauge = make();
    gauge->updateGauge(80.f);
    gauge->hideNode();
    EXPECT_EQ(gauge->getBaseSprite()->getOpacity(), 0);
    EXPECT_EQ(gauge->getFrameSprite()->getOpacity(), 0);
    EXPECT_EQ(gauge->getGaugeSprite()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(gauge->getGaugeSprite()->getScaleX(), 0.f);
    // The gauge node itself stays where it was and as it was: only its parts are hidden.
    EXPECT_TRUE(gauge->isVisible());
}

TEST_F(GaugeNodeTest, AGaugeShownAfterAHideFadesInEmptyAndFillsOnlyWithTheNextUpdate) {
    GaugeNode* gauge = make();
    gauge->updateGauge(60.f);
    gauge->hideNode();
    gauge->showNode();
    seconds(0.5);
    EXPECT_EQ(gauge->getGaugeSprite()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(fillWidth(gauge), 0.f);
    gauge->updateGauge(50.f);
    EXPECT_NEAR(fillWidth(gauge), 0.5f * kW, 1e-3f);
}

TEST_F(GaugeNodeTest, AHideDuringTheFadeInKeepsTheGaugeHidden) {
    // A release right after the gauge came back: the fade must not bring it back mid-jump.
    GaugeNode* gauge = make();
    gauge->hideNode();
    gauge->showNode();
    seconds(0.1);
    ASSERT_GT(gauge->getFrameSprite()->getOpacity(), 0);
    gauge->hideNode();
    seconds(0.5);
    for (engine::Sprite* s :
         {gauge->getBaseSprite(), gauge->getGaugeSprite(), gauge->getFrameSprite()}) {
        EXPECT_EQ(s->getOpacity(), 0);
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    }
    // And the next show fades in again from nothing.
    gauge->showNode();
    seconds(0.3);
    EXPECT_EQ(gauge->getFrameSprite()->getOpacity(), 255);
}

TEST_F(GaugeNodeTest, PartsTakenDownLeaveTheGaugeWorking) {
    GaugeNode* gauge = make();
    gauge->removeGaugeNode();
    EXPECT_EQ(gauge->getGaugeSprite(), nullptr);
    EXPECT_EQ(gauge->getGaugeClipper(), nullptr);
    EXPECT_EQ(gauge->getChildrenCount(), 3u) << "the bar, the frame and the full mark";
    gauge->removeGaugeNode();  // already gone: nothing happens
    gauge->updateGauge(50.f);
    gauge->showNode();
    gauge->hideNode();
    seconds(0.4);

    // The fill built again goes between the bar and the frame.
    gauge->createGaugeNode();
    ASSERT_NE(gauge->getGaugeClipper(), nullptr);
    EXPECT_EQ(gauge->getChildren()[1], gauge->getGaugeClipper());
    gauge->updateGauge(100.f);
    EXPECT_NEAR(fillWidth(gauge), kW, 1e-3f);

    gauge->removeBaseNode();
    EXPECT_EQ(gauge->getBaseSprite(), nullptr);
    EXPECT_EQ(gauge->getBaseClipper(), nullptr);
    EXPECT_EQ(gauge->getFrameSprite(), nullptr);
    EXPECT_EQ(gauge->getChildrenCount(), 2u) << "the fill and the full mark";
    gauge->updateGauge(10.f);  // no bar to measure against: the fill stays as it is
    EXPECT_NEAR(fillWidth(gauge), kW, 1e-3f);
    // Without a bar there is no picture to fill with.
    gauge->createGaugeNode();
    EXPECT_EQ(gauge->getGaugeSprite(), nullptr);
    gauge->removeFullMark();
    EXPECT_EQ(gauge->getChildrenCount(), 0u);
    gauge->removeFromParent();
}

TEST_F(GaugeNodeTest, InitializingAgainBuildsOneSetOfParts) {
    GaugeNode* gauge = make();
    gauge->initialize();
    EXPECT_EQ(gauge->getChildrenCount(), 4u);
    gauge->updateGauge(50.f);
    EXPECT_NEAR(fillWidth(gauge), 0.5f * kW, 1e-3f);
}

TEST_F(GaugeNodeTest, RemovedFromTheFieldWhileFadingItGoesAtOnce) {
    GaugeNode* gauge = make();
    gauge->showNode();
    frames(2);
    gauge->removeFromParent();
    seconds(0.5);  // nothing of the gauge is left to run
}

using GaugeNodeNoPictureTest = NoPictureWidgetFixture;

TEST_F(GaugeNodeNoPictureTest, WithoutItsPicturesTheGaugeIsEmptyAndHarmless) {
    GaugeNode* gauge = GaugeNode::create();
    gauge->setContentSize({kW, kH});
    gauge->initialize();
    scene_->addChild(gauge);
    EXPECT_EQ(gauge->getBaseSprite(), nullptr);
    EXPECT_EQ(gauge->getGaugeSprite(), nullptr);
    EXPECT_EQ(gauge->getFrameSprite(), nullptr);
    EXPECT_EQ(gauge->getGaugeClipper(), nullptr);
    gauge->updateGauge(50.f);
    gauge->showNode();
    seconds(0.4);
    gauge->hideNode();
    frames(1);
}

}  // namespace
