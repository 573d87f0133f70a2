// Line nodes: the picture each kind gets, the slide and fade of the picture, enabling and
// disabling, and what the line does after it was built.
#include "game/field/line_node.h"

#include <gtest/gtest.h>

#include "field_fixture.h"

using engine::Color3B;
using engine::Vec2;

namespace {

constexpr float kLength = 300.f;
constexpr float kThickness = 6.f;

class LineNodeTest : public FieldFixture {
  protected:
    // Takes an int so that the table can pass numbers such as -1. The size is set before
    // initialize because the bar is scaled to it there and ignores later changes.
    LineNode* make(int type) {
        LineNode* line = LineNode::create();
        line->setAnchorPoint(Vec2(0.f, 0.5f));
        line->setContentSize({kLength, kThickness});
        line->setPosition(100.f, 200.f);
        line->initialize(static_cast<LineNode::LINETYPE>(type));
        scene_->addChild(line);
        return line;
    }
};

// Only kinds 1 and 3 put the bar inside a clipping node, and kind 3 also starts slid out. Kinds 7
// and -1 get the same plain dark bar as kind 0.
TEST_F(LineNodeTest, EveryKindGetsItsColourPictureAndClipping) {
    struct Case {
        int type;
        Color3B color;
        int opacity;
        const char* stencil;  // none: no clipping node
        bool slidOut;
    };
    const Case table[] = {
        {0, {50, 50, 50}, 255, nullptr, false},
        {1, {50, 50, 50}, 200, "line_dash_mask.png", false},
        {2, {235, 235, 235}, 255, nullptr, false},
        {3, {240, 185, 49}, 255, "line_base.png", true},
        {4, {245, 175, 16}, 255, nullptr, false},
        {5, {250, 121, 18}, 255, nullptr, false},
        {6, {175, 175, 155}, 255, nullptr, false},
        {7, {50, 50, 50}, 255, nullptr, false},
        {-1, {50, 50, 50}, 255, nullptr, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(LineNode::getLineColor(static_cast<LineNode::LINETYPE>(c.type)), c.color);
        LineNode* line = make(c.type);
        EXPECT_EQ(line->getLineType(), c.type);
        engine::Sprite* bar = line->getBaseSprite();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(endsWith(pictureOf(bar), "line_base.png"));
        EXPECT_EQ(bar->getColor(), c.color);
        EXPECT_EQ(bar->getOpacity(), c.opacity);
        // The bar covers the content rectangle exactly (slid out by its width when drawing).
        const engine::Rect box = bar->getBoundingBox();
        EXPECT_NEAR(box.size.width, kLength, 1e-3f);
        EXPECT_NEAR(box.size.height, kThickness, 1e-3f);
        // The drawing bar starts one full length to the left, over x from -300 to 0, while its
        // stencil covers 0 to 300, so none of it shows. A drawing scale of 0 means fully out, 1 in
        // place.
        EXPECT_NEAR(box.origin.x, c.slidOut ? -kLength : 0.f, 1e-3f);
        EXPECT_NEAR(box.origin.y, 0.f, 1e-3f);
        EXPECT_FLOAT_EQ(line->getDrawingScale(), c.slidOut ? 0.f : 1.f);

        engine::ClippingNode* clip = line->getClipper();
        if (!c.stencil) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_EQ(bar->getParent(), line);
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getParent(), line);
        EXPECT_EQ(bar->getParent(), clip);
        EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.f);
        EXPECT_FALSE(clip->isInverted());
        engine::Node* stencil = clip->getStencil();
        ASSERT_NE(stencil, nullptr);
        EXPECT_TRUE(endsWith(pictureOf(stencil), c.stencil));
        EXPECT_EQ(stencil->getAnchorPoint(), Vec2(0.f, 0.5f));
        EXPECT_EQ(stencil->getPosition(), Vec2(0.f, kThickness * 0.5f));
        // Both stencils are as thick as the line; the drawing line's is exactly its bar.
        EXPECT_NEAR(stencil->getBoundingBox().size.height, kThickness, 1e-3f);
        // The drawing stencil must be as long as the bar, or a shorter one would cut off the end
        // of the finished line. The dash mask is scaled evenly instead, so its pattern is not
        // stretched.
        if (c.type == LineNode::LINE_DRAWING)
            EXPECT_NEAR(stencil->getBoundingBox().size.width, kLength, 1e-3f);
        else
            EXPECT_FLOAT_EQ(stencil->getScaleX(), stencil->getScaleY());
    }
}

TEST_F(LineNodeTest, DrawingLineSlidesInAndOut) {
    LineNode* line = make(LineNode::LINE_DRAWING);
    line->showLine(0.2f, 0.4f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(line->getDrawingScale(), 0.f) << "nothing moves during the delay";
    seconds(0.2);
    // The slide runs from 0.2 to 0.6 seconds, so this is its middle. The tolerance of 0.05 equals
    // 0.02 seconds of the slide, just over one frame at 60 per second.
    EXPECT_NEAR(line->getDrawingScale(), 0.5f, 0.05f);
    seconds(0.25);
    EXPECT_FLOAT_EQ(line->getDrawingScale(), 1.f);
    EXPECT_EQ(line->getBaseSprite()->getPosition(), Vec2(0.f, 0.f));

    line->hideLine(0.f, 0.5f, false);
    seconds(0.55);
    EXPECT_FLOAT_EQ(line->getDrawingScale(), 0.f);
    EXPECT_NEAR(line->getBaseSprite()->getPositionX(), -kLength, 1e-3f);
}

// With the last argument true, the bar jumps out within the call, and no frame is stepped before
// the checks. The half-finished show must be stopped too, or its action would pull the bar back
// in.
TEST_F(LineNodeTest, ImmediateHideIgnoresDelayAndLeavesNoAction) {
    LineNode* line = make(LineNode::LINE_DRAWING);
    line->showLine(0.f, 1.f);
    seconds(0.5);
    line->hideLine(3.f, 2.f, true);
    EXPECT_EQ(line->getBaseSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(line->getBaseSprite()->getPositionX(), -kLength, 1e-3f);
    EXPECT_FLOAT_EQ(line->getDrawingScale(), 0.f);
}

// A kind built in place has nowhere to slide, yet showLine still runs a move to (0, 0) for its
// full time. Only the action count reveals it: 1 at first, 0 after 0.35 seconds.
TEST_F(LineNodeTest, ShowOnALineInPlaceMovesItToTheSamePlace) {
    LineNode* line = make(LineNode::LINE_TAIL);
    line->showLine(0.f, 0.3f);
    EXPECT_EQ(line->getBaseSprite()->getNumberOfRunningActions(), 1u);
    seconds(0.15);
    EXPECT_EQ(line->getBaseSprite()->getPosition(), Vec2(0.f, 0.f));
    seconds(0.2);
    EXPECT_EQ(line->getBaseSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(line->getDrawingScale(), 1.f);
}

// Disabling gives these kinds the same grey at opacity 50, and enabling brings back the look of
// the kind. For LINE_PATH the colour is that grey anyway, so only the opacity changes, from 50 to
// 200.
TEST_F(LineNodeTest, EnableRestoresTheKindsOpacityAndDisableGreysOut) {
    for (int type : {LineNode::LINE_PATH, LineNode::LINE_TAIL, LineNode::LINE_MENU}) {
        SCOPED_TRACE(type);
        LineNode* line = make(type);
        line->disableLine();
        EXPECT_EQ(line->getBaseSprite()->getColor(), (Color3B{50, 50, 50}));
        EXPECT_EQ(line->getBaseSprite()->getOpacity(), 50);
        line->enableLine();
        EXPECT_EQ(line->getBaseSprite()->getColor(),
                  LineNode::getLineColor(static_cast<LineNode::LINETYPE>(type)));
        EXPECT_EQ(line->getBaseSprite()->getOpacity(), type == LineNode::LINE_PATH ? 200 : 255);
    }
}

TEST_F(LineNodeTest, FadesRunAfterTheirDelay) {
    LineNode* line = make(LineNode::LINE_MENU);
    line->fadeOutLine(0.3f, 0.5f);
    seconds(0.3);
    EXPECT_EQ(line->getBaseSprite()->getOpacity(), 255);
    seconds(0.55);
    EXPECT_EQ(line->getBaseSprite()->getOpacity(), 0);
    line->fadeInLine(0.f, 0.2f);
    seconds(0.25);
    EXPECT_EQ(line->getBaseSprite()->getOpacity(), 255);
}

// Doubling the length leaves the bar at 300 by 6, and a path line set to LINE_TAIL keeps its
// clipping node, which a line built as a tail does not have.
TEST_F(LineNodeTest, TheKindAndTheSizeAreFixedOnceBuilt) {
    LineNode* line = make(LineNode::LINE_PATH);
    line->setContentSize({kLength * 2.f, kThickness * 3.f});
    EXPECT_NEAR(line->getBaseSprite()->getBoundingBox().size.width, kLength, 1e-3f);
    EXPECT_NEAR(line->getBaseSprite()->getBoundingBox().size.height, kThickness, 1e-3f);
    line->setLineType(LineNode::LINE_TAIL);
    EXPECT_EQ(line->getLineType(), LineNode::LINE_TAIL);
    EXPECT_NE(line->getClipper(), nullptr) << "setLineType only stores the kind";
    EXPECT_EQ(line->getBaseSprite()->getColor(), (Color3B{50, 50, 50}));
}

// There is no initialize here: a bare create gives no bar and no end points, so callers must
// expect null from these getters at first.
TEST_F(LineNodeTest, PropertiesStartEmptyAndKeepWhatIsSet) {
    LineNode* line = LineNode::create();
    EXPECT_EQ(line->getLineType(), LineNode::LINE_NONE);
    EXPECT_EQ(line->getLevel(), 0);
    EXPECT_EQ(line->getBeginPoint(), nullptr);
    EXPECT_EQ(line->getEndPoint(), nullptr);
    EXPECT_FALSE(line->getPathLine());
    EXPECT_EQ(line->getBaseSprite(), nullptr);
    line->setLevel(12);
    line->setPathLine(true);
    EXPECT_EQ(line->getLevel(), 12);
    EXPECT_TRUE(line->getPathLine());
}

TEST_F(LineNodeTest, WithoutAPictureEveryOperationDoesNothing) {
    // The search path has to point nowhere before make, since the picture is looked up while the
    // line is built. The capture keeps anything a failed load prints out of the test output.
    engine::FileUtils::getInstance()->setSearchPaths({"res/nowhere"});
    testing::internal::CaptureStderr();
    LineNode* line = make(LineNode::LINE_DRAWING);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(line->getBaseSprite(), nullptr);
    EXPECT_EQ(line->getClipper(), nullptr);
    line->showLine(0.f, 0.1f);
    line->hideLine(0.f, 0.1f, false);
    line->fadeOutLine(0.f, 0.1f);
    line->enableLine();
    line->disableLine();
    EXPECT_FLOAT_EQ(line->getDrawingScale(), 0.f);
    seconds(0.2);
    // FileUtils is shared, so the path is put back for later tests. The checks above are EXPECTs,
    // which do not leave the test when they fail, so this line is still reached.
    engine::FileUtils::getInstance()->setSearchPaths({"res/HD"});
}

TEST_F(LineNodeTest, RemoveBaseNodeTakesPictureAndClipperDown) {
    LineNode* line = make(LineNode::LINE_PATH);
    // The bar sits inside the clipping node here, so both must go and both pointers must be
    // cleared, leaving the line without children.
    line->removeBaseNode();
    EXPECT_EQ(line->getBaseSprite(), nullptr);
    EXPECT_EQ(line->getClipper(), nullptr);
    EXPECT_EQ(line->getChildrenCount(), 0u);
    line->removeBaseNode();  // a second time is harmless
}

}  // namespace
