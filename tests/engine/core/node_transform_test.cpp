/*
 * Checks a node's transform to its parent against the same mapping worked out separately, then its
 * inverse, its bounding box and the conversion to world space. The parameterised test sends the
 * four corners of the content rectangle through both mappings, and the extremes of the expected
 * points give the expected box. The other tests fix the direction of rotation, the composition
 * with a scaled parent and the behaviour at scale zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/node.h"
#include "engine_fixture.h"

using engine::AffineTransform;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr double kPi = 3.14159265358979323846;

/// The formula written out by hand, independent of the transform type.
Vec2 expectedToParent(Vec2 p, Vec2 pos, Vec2 anchor, Size size, float sx, float sy, float rot,
                      float skx, float sky) {
    // The order matters: anchor, skew, scale, rotation, position. For size 40 × 20, anchor (0.5,
    // 0.5), 90 degrees and position (100, 50), the corner (0, 0) becomes (-20, -10), turns to
    // (-10, 20) and lands on (90, 70).
    double x = p.x - anchor.x * size.width;
    double y = p.y - anchor.y * size.height;
    const double kx = std::tan(skx * kPi / 180), ky = std::tan(sky * kPi / 180);
    // Both skews read the unskewed x and y; using x1 for y1 would apply one skew on top of the
    // other.
    const double x1 = x + kx * y, y1 = y + ky * x;
    const double x2 = x1 * sx, y2 = y1 * sy;
    const double r = -rot * kPi / 180;  // clockwise
    const double x3 = x2 * std::cos(r) - y2 * std::sin(r);
    const double y3 = x2 * std::sin(r) + y2 * std::cos(r);
    return Vec2(static_cast<float>(x3 + pos.x), static_cast<float>(y3 + pos.y));
}

struct TransformCase {
    Vec2 pos, anchor;
    Size size;
    float sx, sy, rot, skx, sky;
};

class NodeTransform : public EngineFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, MatchesTheFormulaAndInvertsBack) {
    const TransformCase c = GetParam();
    Node* n = Node::create();
    n->setPosition(c.pos);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rot);
    n->setSkewX(c.skx);
    n->setSkewY(c.sky);
    const Vec2 corners[4] = {
        {0, 0}, {c.size.width, 0}, {0, c.size.height}, {c.size.width, c.size.height}};
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 p : corners) {
        const Vec2 want =
            expectedToParent(p, c.pos, c.anchor, c.size, c.sx, c.sy, c.rot, c.skx, c.sky);
        const Vec2 got = n->getNodeToParentTransform().apply(p);
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
        // Starts from the node's own result, so this tests the round trip separately from the
        // formula.
        const Vec2 back = n->getParentToNodeTransform().apply(got);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        minX = std::min(minX, want.x);
        maxX = std::max(maxX, want.x);
        minY = std::min(minY, want.y);
        maxY = std::max(maxY, want.y);
    }
    // The box is aligned to the parent's axes: a 40 × 20 node turned by 90 degrees spans 20 × 40.
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), minX, 1e-3);
    EXPECT_NEAR(box.getMaxX(), maxX, 1e-3);
    EXPECT_NEAR(box.getMinY(), minY, 1e-3);
    EXPECT_NEAR(box.getMaxY(), maxY, 1e-3);
}

// Every scale here is non-zero, since the round trip needs an inverse. The negative sy mirrors the
// node.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(TransformCase{{0, 0}, {0, 0}, {10, 20}, 1, 1, 0, 0, 0},
                      TransformCase{{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, 0, 0},
                      TransformCase{{10, -5}, {1, 0}, {30, 10}, 2, 0.5f, 30, 0, 0},
                      TransformCase{{0, 0}, {0.5f, 0.5f}, {20, 20}, 1, 1, 0, 20, 0},
                      TransformCase{{5, 7}, {0.25f, 0.75f}, {16, 8}, 1.5f, -1, 45, 10, -15},
                      TransformCase{{320, 480}, {0.5f, 0}, {64, 37}, 0.3f, 0.3f, -120, 0, 25}));

TEST_F(EngineFixture, NinetyDegreesTurnsClockwise) {
    Node* n = Node::create();
    n->setRotation(90);
    const Vec2 p = n->getNodeToParentTransform().apply({1, 0});  // +x turns to −y
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);
}

TEST_F(EngineFixture, WorldTransformComposesParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setRotation(180);
    parent->addChild(child);
    scene_->addChild(parent);
    const Vec2 w = child->convertToWorldSpace({1, 0});
    // The half turn takes (1, 0) to (-1, 0) and the child's position moves it to (9, 0); the
    // parent doubles that and adds 100, which gives x = 118.
    EXPECT_NEAR(w.x, 100 + 2 * (10 - 1), 1e-4);
    EXPECT_NEAR(w.y, 100, 1e-4);
    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(EngineFixture, ZeroScaleDoesNotProduceNaN) {
    Node* n = Node::create();
    n->setScale(0);
    // A zero scale has no inverse, and dividing by its zero determinant could yield NaN. The value
    // returned is otherwise left open.
    const Vec2 p = n->getWorldToNodeTransform().apply({5, 5});
    EXPECT_FALSE(std::isnan(p.x));
    EXPECT_FALSE(std::isnan(p.y));
}

}  // namespace
