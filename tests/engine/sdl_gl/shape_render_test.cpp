// Untextured drawing: colour layers and draw-node lines, segments and polygons.
#include "engine/core/draw_node.h"
#include "engine/core/scene.h"
#include "tests/support/gl_test.h"

namespace {

using engine::Vec2;
using gltest::Rgb;

// Adds nothing to the shared fixture except a suite name. The samples sit just inside and just
// outside each outline, so an error in size or position of a few units fails a check.
class ShapeRenderTest : public gltest::GlFixture {};

// The white layer is added first and lies beneath. At opacity 64 it keeps 255 × (1 - 64/255) = 191
// in red and green, while blue gets 64 + 191 = 255.
TEST_F(ShapeRenderTest, LayerFillsItsRectangleWithItsColourAndOpacity) {
    scene_->addChild(engine::LayerColor::create({255, 255, 255, 255}));
    engine::LayerColor* l = engine::LayerColor::create({0, 0, 255, 255}, 60.f, 40.f);
    l->setPosition(Vec2(20.f, 30.f));
    l->setOpacity(64);
    scene_->addChild(l);
    const engine::FrameImage img = render();
    // The layer's position is its lower left corner, so it covers x 20 to 80 and y 30 to 70. These
    // two points are one unit inside opposite corners, and the next two are one unit beyond the
    // right and top edges.
    EXPECT_TRUE(gltest::near(at(img, 21.f, 31.f), {191, 191, 255}));
    EXPECT_TRUE(gltest::near(at(img, 79.f, 69.f), {191, 191, 255}));
    EXPECT_TRUE(gltest::near(at(img, 81.f, 50.f), {255, 255, 255}));
    EXPECT_TRUE(gltest::near(at(img, 50.f, 71.f), {255, 255, 255}));
}

TEST_F(ShapeRenderTest, LinesHaveTheirWidth) {
    // The width given here applies to drawLine, while drawSegment takes its own radius.
    engine::DrawNode* n = engine::DrawNode::create(10.f);
    n->drawLine({20.f, 150.f}, {180.f, 150.f}, {1.f, 0.f, 0.f, 1.f});
    n->drawSegment({100.f, 20.f}, {100.f, 100.f}, 3.f, {0.f, 1.f, 0.f, 1.f});
    scene_->addChild(n);
    const engine::FrameImage img = render();
    // 10 wide: 5 on each side of the line.
    EXPECT_TRUE(gltest::near(at(img, 100.f, 150.f), {255, 0, 0}));
    EXPECT_TRUE(gltest::near(at(img, 100.f, 154.f), {255, 0, 0}));
    EXPECT_TRUE(gltest::near(at(img, 100.f, 145.f), {255, 0, 0}));
    EXPECT_TRUE(gltest::near(at(img, 100.f, 156.f), {0, 0, 0}));
    EXPECT_TRUE(gltest::near(at(img, 100.f, 143.f), {0, 0, 0}));
    // A segment of radius 3: 6 wide, with round ends.
    EXPECT_TRUE(gltest::near(at(img, 102.f, 60.f), {0, 255, 0}));
    EXPECT_TRUE(gltest::near(at(img, 97.f, 60.f), {0, 255, 0}));
    EXPECT_TRUE(gltest::near(at(img, 104.f, 60.f), {0, 0, 0}));
    // Past the end point at y = 100 but within the radius of 3, so the cap is what covers it. The
    // next sample, 4 away, is clear of it.
    EXPECT_TRUE(gltest::near(at(img, 100.f, 101.5f), {0, 255, 0}));
    EXPECT_TRUE(gltest::near(at(img, 100.f, 104.f), {0, 0, 0}));
}

TEST_F(ShapeRenderTest, PolygonsAndDotsFillTheirShape) {
    engine::DrawNode* n = engine::DrawNode::create();
    // Centre (80, 200) with half-diagonals of 30, so a point is inside when |dx| + |dy| is at most
    // 30. The sample (55, 225) gives 50 and lies outside, though within the bounding box.
    const Vec2 diamond[4] = {{50.f, 200.f}, {80.f, 230.f}, {110.f, 200.f}, {80.f, 170.f}};
    n->drawSolidPoly(diamond, 4, {1.f, 1.f, 0.f, 1.f});
    n->drawDot({150.f, 60.f}, 20.f, {0.f, 1.f, 1.f, 0.5f});
    scene_->addChild(n);
    const engine::FrameImage img = render();
    EXPECT_TRUE(gltest::near(at(img, 80.f, 200.f), {255, 255, 0}));
    EXPECT_TRUE(gltest::near(at(img, 55.f, 225.f), {0, 0, 0}));  // outside the diamond's edge
    // Half alpha over black gives 128 if each pixel is covered once; overlapping pieces of the
    // circle would blend twice and reach about 191.
    EXPECT_TRUE(gltest::near(at(img, 150.f, 60.f), {0, 128, 128}));
    EXPECT_TRUE(gltest::near(at(img, 150.f, 78.f), {0, 128, 128}));
    // 16 right and 16 up is about 22.6 from the centre, beyond the radius of 20 but still inside
    // the circle's bounding square.
    EXPECT_TRUE(gltest::near(at(img, 166.f, 76.f), {0, 0, 0}));  // beyond the circle
}

}  // namespace
