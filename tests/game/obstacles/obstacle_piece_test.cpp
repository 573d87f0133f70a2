/*
 * Checks a single obstacle piece: the picture it builds, the segment it gives for collisions, and
 * how colour and opacity reach the picture. Initialising takes the content size and scale as they
 * are at that moment, so the cases set those first. The picture is a child sprite, while the piece
 * itself keeps the segment, the colour type and the active flag, so the two are looked at
 * separately. A colour change either applies at once or runs as an action on the sprite, which
 * needs time to pass before it is done.
 */
#include "game/obstacles/obstacle_piece.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "obstacles_fixture.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

class ObstaclePieceTest : public ObstaclesFixture {
  protected:
    /// A piece with the given content size and anchor at `position`, initialised and on the
    /// scene, as an obstacle would make it.
    ObstaclePiece* makePiece(Size size, ObstaclePiece::PIECETYPE type,
                             ObstaclePiece::COLORTYPE color, bool shift, bool stretch,
                             float scaleX = 1.f) {
        // Size and scale go in before initialize, because the picture and the segment are worked
        // out there and a later change of scale does not move the segment. The index is 3 for each
        // piece made here.
        ObstaclePiece* piece = ObstaclePiece::create();
        piece->setAnchorPoint(Vec2(0.f, 0.5f));
        piece->setContentSize(size);
        piece->setPosition(Vec2(20.f, 30.f));
        piece->setScaleX(scaleX);
        piece->initialize(3, type, color, shift, stretch);
        scene_->addChild(piece);
        return piece;
    }
};

// The type is a plain int, so that the table can also hold numbers such as -1 and cast them to the
// enum.
struct ColorCase {
    int type;
    Color3B expected;
};

class PieceColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(PieceColorTest, ColourOfEachType) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(ObstaclePiece::getTypeColor(static_cast<ObstaclePiece::COLORTYPE>(c.type)),
              c.expected)
        << "type " << c.type;
}

// Only types 1 to 4 have a colour of their own. The other numbers tried, 0, 5, 7 and -1, must all
// come out white.
INSTANTIATE_TEST_SUITE_P(
    Table, PieceColorTest,
    ::testing::Values(ColorCase{0, {255, 255, 255}}, ColorCase{1, {50, 50, 50}},
                      ColorCase{2, {0, 255, 222}}, ColorCase{3, {248, 98, 169}},
                      ColorCase{4, {0, 255, 186}}, ColorCase{5, {255, 255, 255}},
                      ColorCase{7, {255, 255, 255}}, ColorCase{-1, {255, 255, 255}}));

TEST_F(ObstaclePieceTest, StartsHarmlessAndSwitches) {
    ObstaclePiece* piece = ObstaclePiece::create();
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->isActive());
    EXPECT_EQ(piece->getIndex(), 0);
    EXPECT_EQ(piece->getPlaceIndex(), 0);
    EXPECT_FALSE(piece->getShiftCollide());
    EXPECT_EQ(piece->getPieceType(), ObstaclePiece::PIECE_BAR);
    EXPECT_EQ(piece->getColorType(), ObstaclePiece::COLOR_NONE);
    // There is no picture until the piece is initialised, so code that uses a freshly created
    // piece has to expect null here.
    EXPECT_EQ(piece->getBaseNode(), nullptr);

    piece->setActive(true);
    EXPECT_TRUE(piece->isActive());
    piece->setActive(false);
    EXPECT_FALSE(piece->isActive());
    // The two indices get different values, so a setter that wrote to the wrong one would show.
    piece->setIndex(4);
    piece->setPlaceIndex(2);
    EXPECT_EQ(piece->getIndex(), 4);
    EXPECT_EQ(piece->getPlaceIndex(), 2);
}

TEST_F(ObstaclePieceTest, InitializeStoresButDoesNotActivate) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_PINK, true, false);
    EXPECT_EQ(piece->getIndex(), 3);
    EXPECT_EQ(piece->getPieceType(), ObstaclePiece::PIECE_BAR);
    EXPECT_EQ(piece->getColorType(), ObstaclePiece::COLOR_PINK);
    EXPECT_TRUE(piece->getShiftCollide());
    EXPECT_FALSE(piece->isActive()) << "the obstacle decides when a piece is dangerous";
}

TEST_F(ObstaclePieceTest, BarFitsTheContentAndTakesItsColour) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_CYAN, false, false);
    engine::Sprite* bar = piece->getBaseNode();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(pictureOf(bar), "line_base.png");
    EXPECT_EQ(bar->getParent(), piece);
    const Size picture = bar->getContentSize();
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The scale is the wanted size divided by the picture's own size, so the expectation holds
    // whatever size the picture file has.
    EXPECT_FLOAT_EQ(bar->getScaleX(), 40.f / picture.width);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 8.f / picture.height);
    // Half of the 40 by 8 content, in the piece's own space. The piece's position of (20, 30)
    // plays no part.
    EXPECT_EQ(bar->getPosition(), Vec2(20.f, 4.f));
    EXPECT_EQ(bar->getColor(), (Color3B{0, 255, 222}));
}

TEST_F(ObstaclePieceTest, StretchedBarOverhangsByItsThickness) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_GRAY, false, true);
    engine::Sprite* bar = piece->getBaseNode();
    ASSERT_NE(bar, nullptr);
    // The length grows by the thickness, 40 + 8 = 48, while the height stays at 8.
    EXPECT_FLOAT_EQ(bar->getScaleX(), 48.f / bar->getContentSize().width);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 8.f / bar->getContentSize().height);
    EXPECT_EQ(bar->getColor(), (Color3B{50, 50, 50}));
}

TEST_F(ObstaclePieceTest, SpikeStandsOnTheBottomUntinted) {
    ObstaclePiece* piece = makePiece(Size(30.f, 50.f), ObstaclePiece::PIECE_SPIKE,
                                     ObstaclePiece::COLOR_PINK, true, false);
    engine::Sprite* spike = piece->getBaseNode();
    ASSERT_NE(spike, nullptr);
    EXPECT_EQ(pictureOf(spike), "obstacle_spike.png");
    EXPECT_EQ(spike->getAnchorPoint(), Vec2(0.5f, 0.f));
    // One factor, taken from the width alone, serves both axes, so the spike keeps its
    // proportions. The content height of 50 has no influence on it.
    const float scale = 30.f / spike->getContentSize().width;
    EXPECT_FLOAT_EQ(spike->getScaleX(), scale);
    EXPECT_FLOAT_EQ(spike->getScaleY(), scale);
    EXPECT_EQ(spike->getPosition(), Vec2(15.f, 0.f));
    // Pink was asked for at creation, but a spike ignores it and keeps the colours of its picture.
    EXPECT_EQ(spike->getColor(), Color3B::WHITE);
}

TEST_F(ObstaclePieceTest, BuildingThePictureAgainReplacesIt) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_CYAN, false, false);
    // makePiece has already built one picture, so a second one added without removing the first
    // would leave two children.
    piece->createBaseNode(true);
    EXPECT_EQ(piece->getChildrenCount(), 1u);
}

// The expected segment is level at half the content height and as long as the content width times
// scaleX. With shift set, both ends move right by 0.4 of the bounding box width.
struct SegmentCase {
    const char* name;
    Size size;
    float scaleX;
    float rotation;
    bool shift;
    Vec2 start, end;
};

// The fixture already brings in the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class PieceSegmentTest : public ObstaclePieceTest,
                         public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(PieceSegmentTest, RunsAlongTheMiddleLine) {
    const SegmentCase& c = GetParam();
    // The piece is not put on the scene: the segment depends only on its own size, scale and
    // rotation.
    ObstaclePiece* piece = ObstaclePiece::create();
    piece->setContentSize(c.size);
    piece->setScaleX(c.scaleX);
    piece->setRotation(c.rotation);
    piece->initialize(0, ObstaclePiece::PIECE_BAR, ObstaclePiece::COLOR_CYAN, c.shift, false);
    EXPECT_NEAR(piece->getCollideStart().x, c.start.x, 1e-4f) << c.name;
    EXPECT_NEAR(piece->getCollideStart().y, c.start.y, 1e-4f) << c.name;
    EXPECT_NEAR(piece->getCollideEnd().x, c.end.x, 1e-4f) << c.name;
    EXPECT_NEAR(piece->getCollideEnd().y, c.end.y, 1e-4f) << c.name;
}

// In the upright case the box is 6 wide, so the shift is 0.4 * 6 = 2.4 and the end lies at 2.4 +
// 10 = 12.4. The rotation changes the shift only; the segment itself stays level.
INSTANTIATE_TEST_SUITE_P(
    Table, PieceSegmentTest,
    ::testing::Values(
        // Bounding box 10 wide, content 10, scale 1: shifted by 4.
        SegmentCase{"shifted", {10.f, 6.f}, 1.f, 0.f, true, {4.f, 3.f}, {14.f, 3.f}},
        SegmentCase{"plain", {10.f, 6.f}, 1.f, 0.f, false, {0.f, 3.f}, {10.f, 3.f}},
        SegmentCase{
            "plain, stretched twice", {10.f, 6.f}, 2.f, 0.f, false, {0.f, 3.f}, {20.f, 3.f}},
        // The box is 20 wide now, so the shift is 8.
        SegmentCase{
            "shifted, stretched twice", {10.f, 6.f}, 2.f, 0.f, true, {8.f, 3.f}, {28.f, 3.f}},
        // Upright, the box is as wide as the bar is thick.
        SegmentCase{"shifted, upright", {10.f, 6.f}, 1.f, 90.f, true, {2.4f, 3.f}, {12.4f, 3.f}}));

TEST_F(ObstaclePieceTest, SegmentFollowsTheScaleOnlyWhenUpdated) {
    ObstaclePiece* piece = makePiece(Size(10.f, 6.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_CYAN, true, false);
    EXPECT_FLOAT_EQ(piece->getCollideEnd().x, 14.f);
    piece->setScaleX(2.f);
    // Still the old value: scaling alone leaves the stored segment as it was. Whoever scales a
    // piece has to call updateCollidePoint, or collisions go on using the old length.
    EXPECT_FLOAT_EQ(piece->getCollideEnd().x, 14.f);
    piece->updateCollidePoint();
    EXPECT_FLOAT_EQ(piece->getCollideStart().x, 8.f);
    // The box is 20 wide after scaling, so the start is 0.4 * 20 = 8 and the end 8 + 20 = 28.
    EXPECT_FLOAT_EQ(piece->getCollideEnd().x, 28.f);
}

TEST_F(ObstaclePieceTest, ColourAtOnceOrTinted) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_CYAN, true, false);
    engine::Sprite* bar = piece->getBaseNode();
    ASSERT_NE(bar, nullptr);

    // A duration of zero sets the colour directly, with no need for a frame to pass.
    piece->updateColor(0.f, ObstaclePiece::COLOR_GRAY);
    EXPECT_EQ(bar->getColor(), (Color3B{50, 50, 50}));
    EXPECT_EQ(piece->getColorType(), ObstaclePiece::COLOR_CYAN) << "the creation colour stays";

    piece->updateColor(0.5f, ObstaclePiece::COLOR_PINK);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 1u);
    // Halfway through the 0.5 s tint the colour must be neither the old nor the new one, which
    // shows that it changes gradually.
    seconds(0.25);
    EXPECT_NE(bar->getColor(), (Color3B{50, 50, 50}));
    EXPECT_NE(bar->getColor(), (Color3B{248, 98, 169}));
    // In all 0.75 s have passed, well beyond the end of the tint.
    seconds(0.5);
    EXPECT_EQ(bar->getColor(), (Color3B{248, 98, 169}));
}

TEST_F(ObstaclePieceTest, NewColourCallsOffTheTint) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_CYAN, true, false);
    engine::Sprite* bar = piece->getBaseNode();
    ASSERT_NE(bar, nullptr);
    piece->updateColor(1.f, Color3B{10, 20, 30});
    seconds(0.2);
    piece->updateColor(0.f, ObstaclePiece::COLOR_GREEN);
    // Long enough for the first tint to have finished. Had it not been called off, it would have
    // painted over the green.
    seconds(1.0);
    EXPECT_EQ(bar->getColor(), (Color3B{0, 255, 186}));

    piece->updateColor(1.f, Color3B{10, 20, 30});
    seconds(0.2);
    // Stopping freezes the colour where it is: it neither jumps to the target nor goes back to
    // green.
    const Color3B midway = bar->getColor();
    piece->stopUpdateColor();
    seconds(1.0);
    EXPECT_EQ(bar->getColor(), midway);
}

TEST_F(ObstaclePieceTest, OpacityGoesToThePicture) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_CYAN, true, false);
    piece->updateOpacity(70);
    ASSERT_NE(piece->getBaseNode(), nullptr);
    EXPECT_EQ(piece->getBaseNode()->getOpacity(), 70);
}

TEST_F(ObstaclePieceTest, WithoutAPictureNothingHappens) {
    ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                     ObstaclePiece::COLOR_CYAN, true, false);
    // From here on each call meets a piece without a sprite and must do nothing, including the
    // second removal.
    piece->removeBaseNode();
    EXPECT_EQ(piece->getBaseNode(), nullptr);
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    piece->updateColor(0.f, ObstaclePiece::COLOR_GRAY);
    piece->updateColor(0.5f, Color3B{1, 2, 3});
    piece->updateOpacity(10);
    piece->stopUpdateColor();
    piece->removeBaseNode();
    // Longer than the 0.5 s tint asked for above, so anything it had started would have run by
    // now.
    seconds(0.6);
    EXPECT_EQ(piece->getChildrenCount(), 0u);
}

TEST_F(ObstaclePieceTest, GoingAwayTakesThePictureWithIt) {
    // This reference keeps the sprite alive after the piece has let go of it, so that its state
    // can still be read at the end.
    engine::RefPtr<engine::Sprite> bar;
    {
        ObstaclePiece* piece = makePiece(Size(40.f, 8.f), ObstaclePiece::PIECE_BAR,
                                         ObstaclePiece::COLOR_CYAN, true, false);
        bar = piece->getBaseNode();
        piece->updateColor(5.f, Color3B{1, 2, 3});
        piece->removeFromParentAndCleanup(true);
        // Draining releases what the pool still holds of the piece, so its raw pointer must not be
        // used after this and stays inside the block.
        engine::AutoreleasePool::current().drain();
    }
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getParent(), nullptr);
    // The 5 s tint had barely begun, so no action is left only because the cleanup reached the
    // child sprite as well.
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
}

}  // namespace
