#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_geometry.h"
#include "game/obstacles/obstacle_piece.h"
#include "obstacles_fixture.h"

using engine::Size;
using engine::Vec2;

namespace {

/// A slot-sized obstacle centred on (100, 100) with one bar of 20 × 8 whose left end stands
/// at (10, 18.496) inside it.
class RotatedSegmentTest : public ObstaclesFixture {
  protected:
    void SetUp() override {
        ObstaclesFixture::SetUp();
        obstacle_ = ObstacleBase::create();
        obstacle_->setAnchorPoint(Vec2(0.5f, 0.5f));
        obstacle_->setContentSize(Size(64.f, 36.992f));
        obstacle_->setPosition(Vec2(100.f, 100.f));
        scene_->addChild(obstacle_);
        piece_ = ObstaclePiece::create();
        piece_->setAnchorPoint(Vec2(0.f, 0.5f));
        piece_->setContentSize(Size(20.f, 8.f));
        piece_->setPosition(Vec2(10.f, 18.496f));
        piece_->initialize(0, ObstaclePiece::PIECE_BAR, ObstaclePiece::COLOR_CYAN, false, false);
        obstacle_->addChild(piece_);
    }

    static void expectNear(Vec2 actual, Vec2 expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    }

    ObstacleBase* obstacle_ = nullptr;
    ObstaclePiece* piece_ = nullptr;
};

TEST_F(RotatedSegmentTest, UnturnedSegmentIsTheBarsMiddleLineInTheField) {
    // Box of the obstacle from (68, 81.504), box of the bar from (10, 14.496), segment at
    // half the bar's height: (78, 100) to (98, 100).
    const CollideSegment s = getPieceFieldSegment(piece_);
    expectNear(s.start, Vec2(78.f, 100.f), "start");
    expectNear(s.end, Vec2(98.f, 100.f), "end");

    struct Edge {
        Vec2 u, v;
        bool touched;
    };
    const Edge edges[] = {
        {{88.f, 90.f}, {88.f, 110.f}, true},
        {{98.f, 100.f}, {98.f, 110.f}, true},  // on its end point
        {{100.f, 90.f}, {100.f, 110.f}, false},
        {{80.f, 101.f}, {96.f, 101.f}, false},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(isSegmentCross(s.start, s.end, e.u, e.v), e.touched)
            << "(" << e.u.x << ", " << e.u.y << ") to (" << e.v.x << ", " << e.v.y << ")";
}

TEST_F(RotatedSegmentTest, TurnedObstacleKeepsTheSegmentOnTheDrawnBar) {
    obstacle_->setRotation(90.f);
    // A quarter turn clockwise about the obstacle's anchor (100, 100): the bar's middle line,
    // from 22 to 2 units left of the anchor, now runs from 22 to 2 units above it. Turning
    // the boxes instead would put it at x 86.496, 13.5 units beside the bar.
    const CollideSegment s = getPieceFieldSegment(piece_);
    expectNear(s.start, Vec2(100.f, 122.f), "start");
    expectNear(s.end, Vec2(100.f, 102.f), "end");

    EXPECT_TRUE(isSegmentCross(s.start, s.end, Vec2(95.f, 110.f), Vec2(105.f, 110.f)));
    EXPECT_FALSE(isSegmentCross(s.start, s.end, Vec2(80.f, 95.f), Vec2(90.f, 95.f)));
    EXPECT_FALSE(isSegmentCross(s.start, s.end, Vec2(95.f, 98.f), Vec2(105.f, 98.f)));
}

TEST_F(RotatedSegmentTest, ThirtyDegreesTurnsTheBarAboutTheAnchor) {
    obstacle_->setRotation(-30.f);
    const CollideSegment s = getPieceFieldSegment(piece_);
    // Turned counter-clockwise, the end lies above the start; the bar keeps its length and
    // its middle is where the obstacle puts the middle of the bar.
    EXPECT_GT(s.end.y, s.start.y + 5.f);
    const Vec2 along = s.end - s.start;
    EXPECT_NEAR(std::sqrt(along.x * along.x + along.y * along.y), 20.f, 1e-3f);
    expectNear((s.start + s.end) * 0.5f,
               obstacle_->getNodeToParentTransform().apply({20.f, 18.496f}), "middle");
}

}  // namespace

TEST_F(RotatedSegmentTest, FieldSegmentIsTheDrawnMiddleLineOfTheBar) {
    // Unturned: the bar's content runs from (10, 14.496) to (30, 22.496) in the obstacle, whose
    // content starts at (68, 81.504) in the field: middle line (78, 100) to (98, 100).
    CollideSegment s = getPieceFieldSegment(piece_);
    expectNear(s.start, Vec2(78.f, 100.f), "start");
    expectNear(s.end, Vec2(98.f, 100.f), "end");

    // Turned 90 degrees clockwise with a skew: each end is where the drawn picture puts that
    // point of the bar, which is the transforms applied to it.
    obstacle_->setRotation(90.f);
    piece_->setRotation(30.f);
    piece_->setScaleX(0.5f);
    const engine::AffineTransform t =
        obstacle_->getNodeToParentTransform() * piece_->getNodeToParentTransform();
    s = getPieceFieldSegment(piece_);
    expectNear(s.start, t.apply({0.f, 4.f}), "turned start");
    expectNear(s.end, t.apply({20.f, 4.f}), "turned end");
    piece_->setScaleX(0.f);  // a bar of no width: a point, which kills nothing
    s = getPieceFieldSegment(piece_);
    EXPECT_EQ(s.start, s.end);
}

TEST_F(RotatedSegmentTest, FieldSegmentOfALoosePieceIsEmpty) {
    engine::RefPtr<ObstaclePiece> loose(ObstaclePiece::create());
    const CollideSegment s = getPieceFieldSegment(loose.get());
    EXPECT_EQ(s.start, Vec2());
    EXPECT_EQ(s.end, Vec2());
    EXPECT_EQ(getPieceFieldSegment(nullptr).end, Vec2());
}
