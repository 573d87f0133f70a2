// Point nodes: discs, diamonds and containment, outlines and their timing, the tail of a
// moving point and its disc's travel.
#include "game/field/point_node.h"

#include <cmath>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/texture.h"
#include "field_fixture.h"

using engine::Vec2;

namespace {

// The same slot size as the piece uses. A diamond of k slots reaches k * 32 sideways and k *
// 18.496 up and down from the centre.
constexpr float kW = 64.f;
constexpr float kH = 36.992f;
const Vec2 kPos(300.f, 400.f);              // where the point stands (anchor (0.5, 0))
const Vec2 kOrigin(300.f - kW / 2, 400.f);  // its bounding-box origin
// Equals (32, 18.496). Discs and diamonds are checked in the point's own coordinates; adding
// kOrigin turns such a value into the parent's coordinates.
const Vec2 kCentre(kW / 2, kH / 2);         // local centre

class PointNodeTest : public FieldFixture {
  protected:
    // Kinds and sizes come in as plain ints and are cast here, so a table can also pass a size
    // that has no meaning of its own, such as 7. Points made this way stand on the same spot,
    // which does no harm because each is examined by itself.
    PointNode* make(int type, int size = PointNode::SIZE_M, bool lines = true,
                    int sub = PointNode::POINT_NONE) {
        PointNode* point = PointNode::create();
        point->setAnchorPoint(Vec2(0.5f, 0.f));
        point->setContentSize({kW, kH});
        point->setPosition(kPos);
        point->initialize(static_cast<PointNode::POINTTYPE>(type),
                          static_cast<PointNode::POINTTYPE>(sub),
                          static_cast<PointNode::SIZETYPE>(size), DIRECTION_NONE, lines);
        scene_->addChild(point);
        return point;
    }
    // initialize gets DIRECTION_NONE, so the direction, and with it the tail and the far end of
    // the travel, comes from updateTailLine. Call that before movePoint.
    PointNode* makeMoving(DIRTYPE dir) {
        PointNode* point = make(PointNode::POINT_MOVING);
        point->updateTailLine(dir);
        return point;
    }
};

// The default tolerance suits computed geometry. Tests that catch a disc in motion pass a wider
// one.
void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what,
                float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Values that match no known size, such as 99 and -1, fall back to 1.1, the same scale as size 3.
TEST_F(PointNodeTest, SizeScales) {
    const std::pair<int, float> table[] = {{0, 1.6f}, {1, 2.6f}, {2, 3.6f},  {3, 1.1f},
                                           {4, 3.1f}, {5, 1.1f}, {99, 1.1f}, {-1, 1.1f}};
    for (const auto& [size, scale] : table)
        EXPECT_FLOAT_EQ(PointNode::getSizeScale(static_cast<PointNode::SIZETYPE>(size)), scale)
            << size;
}

TEST_F(PointNodeTest, DiscPictureScaleAndColourByKind) {
    struct Case {
        int type;
        int size;
        int sub;
        const char* picture;
        float scale;
        engine::Color3B color;
        bool visible;
    };
    // A path point has its own picture and scale 1.6 even when size 2 is asked for, and an unknown
    // size 7 gets the XS picture. The light colour goes with moving points, whether that is the
    // main kind or the sub-kind, as in the START row.
    const Case table[] = {
        {PointNode::POINT_NORMAL, 0, 0, "pointbase_s.png", 1.6f, {50, 50, 50}, true},
        {PointNode::POINT_START, 1, 0, "pointbase_m.png", 2.6f, {50, 50, 50}, true},
        {PointNode::POINT_GOAL, 2, 0, "pointbase_l.png", 3.6f, {50, 50, 50}, true},
        {PointNode::POINT_NORMAL, 3, 0, "pointbase_xs.png", 1.1f, {50, 50, 50}, true},
        {PointNode::POINT_NORMAL, 4, 0, "pointbase_ml.png", 3.1f, {50, 50, 50}, true},
        {PointNode::POINT_NORMAL, 7, 0, "pointbase_xs.png", 1.1f, {50, 50, 50}, true},
        {PointNode::POINT_PATH, 2, 0, "pointbase_path.png", 1.6f, {50, 50, 50}, true},
        {PointNode::POINT_MOVING, 1, 0, "pointbase_m.png", 2.6f, {235, 235, 235}, true},
        {PointNode::POINT_START,
         1,
         PointNode::POINT_MOVING,
         "pointbase_m.png",
         2.6f,
         {235, 235, 235},
         true},
        {PointNode::POINT_HIDDEN, 1, 0, "pointbase_m.png", 2.6f, {255, 255, 255}, false},
    };
    for (const Case& t : table) {
        PointNode* point = make(t.type, t.size, true, t.sub);
        engine::Sprite* disc = point->getWayPoint();
        ASSERT_NE(disc, nullptr);
        EXPECT_EQ(pictureOf(disc), t.picture) << t.type << "/" << t.size;
        // The bounding box includes the scale, so size M measures 2.6 * 64 = 166.4 across,
        // whatever the picture's own size is.
        EXPECT_NEAR(disc->getBoundingBox().size.width, t.scale * kW, 1e-3f) << t.picture;
        EXPECT_EQ(disc->getAnchorPoint(), Vec2(0.5f, 0.5f));
        expectNear(disc->getPosition(), kCentre, t.picture);
        EXPECT_EQ(disc->getColor(), t.color) << t.type;
        EXPECT_EQ(disc->isVisible(), t.visible) << t.type;
        // Opacity is pinned for visible discs alone; the hidden disc is kept out of sight by its
        // visible flag.
        if (t.visible) {
            EXPECT_EQ(disc->getOpacity(), 255);
        }
    }
}

TEST_F(PointNodeTest, ThreeDiamonds) {
    PointNode* m = make(PointNode::POINT_NORMAL, PointNode::SIZE_M);
    // Perfect: 1.7 slots, success and edge: 2.7 slots, vertices left, top, right, bottom.
    const auto diamond = [](float k) {
        // Half diagonals are k times half a slot. For k = 1.7 the left vertex is at 32 - 54.4 =
        // -22.4 and the top one at 18.496 + 31.443 = 49.939; for k = 2.7 the left vertex is at
        // -54.4 and the top one at 68.435.
        return std::array<Vec2, 4>{
            Vec2(kCentre.x - k * kW / 2, kCentre.y), Vec2(kCentre.x, kCentre.y + k * kH / 2),
            Vec2(kCentre.x + k * kW / 2, kCentre.y), Vec2(kCentre.x, kCentre.y - k * kH / 2)};
    };
    for (int i = 0; i < 4; ++i) {
        expectNear(m->getPerfectCollision()[i], diamond(1.7f)[i], "perfect " + std::to_string(i));
        expectNear(m->getSuccessCollision()[i], diamond(2.7f)[i], "success " + std::to_string(i));
        expectNear(m->getEdgeCollision()[i], diamond(2.7f)[i], "edge " + std::to_string(i));
    }
    PointNode* s = make(PointNode::POINT_NORMAL, PointNode::SIZE_S);
    EXPECT_EQ(s->getPerfectCollision(), s->getSuccessCollision()) << "S: both 1.7";
    // For XS the success diamond is the smaller one: 76.8 wide against 108.8 for the perfect one.
    // A spot 45 to the right of the centre is inside perfect (half width 54.4) but outside success
    // (38.4), so being perfect does not imply success.
    PointNode* xs = make(PointNode::POINT_NORMAL, PointNode::SIZE_XS);
    EXPECT_NEAR(xs->getSuccessCollision()[2].x - xs->getSuccessCollision()[0].x, 1.2f * kW, 1e-3f);
    EXPECT_NEAR(xs->getPerfectCollision()[2].x - xs->getPerfectCollision()[0].x, 1.7f * kW, 1e-3f);
}

// Points on an edge or corner are outside, while points on a diagonal inside the diamond are
// inside. The table probes both diagonals, the corners, and a hair to either side of an edge.
TEST_F(PointNodeTest, ContainmentIsTheOpenInteriorOfEachDiamond) {
    PointNode* point = make(PointNode::POINT_NORMAL, PointNode::SIZE_M);
    // Local and parent coordinates coincide here, so the diamonds' own vertices can be
    // handed back unchanged.
    point->setPosition(kW / 2, 0.f);
    const auto& pd = point->getPerfectCollision();
    const auto& sd = point->getSuccessCollision();
    const Vec2 c = kCentre;
    struct Case {
        Vec2 p;
        bool perfect;
        bool success;
        const char* what;
    };
    // With distance measured as |x| / half width + |y| / half height, inside means below 1. The
    // spot 41.7 right of the centre gives 41.7 / 54.4 = 0.77 for perfect. The middle of the upper
    // right perfect edge is 1 exactly; moving it 0.1 inward on both axes gives 0.995 and 0.1
    // outward gives 1.005.
    const Case table[] = {
        {c, true, true, "the centre"},
        {c + Vec2(0.f, 1.f), true, true, "just above the centre"},
        {c + Vec2(-20.3f, 0.f), true, true, "on the left-right diagonal, left half"},
        {c + Vec2(41.7f, 0.f), true, true, "on the left-right diagonal, right half"},
        {c + Vec2(0.f, -20.f), true, true, "on the top-bottom diagonal"},
        {pd[0], false, true, "perfect left corner, inside the success diamond"},
        {pd[1], false, true, "perfect top corner"},
        {pd[3], false, true, "perfect bottom corner"},
        {pd[1] - Vec2(0.f, 0.01f), true, true, "just under the perfect top corner"},
        {(pd[1] + pd[2]) * 0.5f - Vec2(0.1f, 0.1f), true, true, "just inside the perfect edge"},
        {(pd[1] + pd[2]) * 0.5f + Vec2(0.1f, 0.1f), false, true, "just outside it"},
        {sd[0], false, false, "success left corner"},
        {sd[2], false, false, "success right corner"},
        {sd[3], false, false, "success bottom corner"},
        {sd[1], false, false, "success top corner"},
        {sd[2] - Vec2(0.01f, 0.f), false, true, "on the diagonal near the right corner"},
        {(sd[3] + sd[0]) * 0.5f + Vec2(-0.1f, -0.1f), false, false, "outside the success edge"},
    };
    for (const Case& t : table) {
        EXPECT_EQ(point->isPerfectContainPoint(t.p), t.perfect) << t.what;
        EXPECT_EQ(point->isSuccessContainPoint(t.p), t.success) << t.what;
    }
    // Elsewhere on the field the test point is taken from the parent's coordinates.
    point->setPosition(kPos);
    // The argument is in the parent's coordinates, and the point takes off its own origin (268,
    // 400) before testing.
    EXPECT_TRUE(point->isSuccessContainPoint(kOrigin + c + Vec2(0.f, 1.f)));
    // The same spot without the origin added lands at (-236, -380.504) in the point's own
    // coordinates, far outside the diamond.
    EXPECT_FALSE(point->isSuccessContainPoint(c + Vec2(0.f, 1.f)));
    EXPECT_TRUE(point->isSuccessContainPoint(kOrigin + c)) << "centre, moved";
    EXPECT_TRUE(point->isSuccessContainPoint(kOrigin + c + Vec2(-33.3f, 0.f)));
    // Adding and removing the origin may round, but a corner must still count as outside.
    EXPECT_FALSE(point->isSuccessContainPoint(kOrigin + sd[0])) << "corner, moved";
}

TEST_F(PointNodeTest, CollisionArrayNeedsAllFourPointsInside) {
    PointNode* point = make(PointNode::POINT_NORMAL, PointNode::SIZE_M);
    // One unit above the centre, so the small diamond's side vertices do not fall on the point's
    // own diagonal; that case belongs to the test before.
    const Vec2 c = kOrigin + kCentre + Vec2(0.f, 1.f);
    PointArray* small = PointArray::create(4);
    for (const Vec2& d : {Vec2(-5.f, 0.f), Vec2(0.f, 5.f), Vec2(5.f, 0.f), Vec2(0.f, -5.f)})
        small->addPoint(c + d);
    EXPECT_TRUE(point->isPerfectContainCollision(small, false));
    EXPECT_TRUE(point->isPerfectContainCollision(small, true)) << "the flag is not used";
    EXPECT_TRUE(point->isSuccessContainCollision(small));

    // One vertex out of the perfect diamond, but inside the success one.
    PointArray* wide = PointArray::create(4);
    // The right vertex is 60 from the centre. That is past the perfect half width of 54.4 and well
    // within the success half width of 86.4, so the two answers must differ.
    for (const Vec2& d : {Vec2(-5.f, 0.f), Vec2(0.f, 5.f), Vec2(60.f, 0.f), Vec2(0.f, -5.f)})
        wide->addPoint(c + d);
    EXPECT_FALSE(point->isPerfectContainCollision(wide, false));
    EXPECT_TRUE(point->isSuccessContainCollision(wide));

    // A fifth point outside does not count; a short array or none is never inside.
    small->addPoint(Vec2(-1000.f, -1000.f));
    EXPECT_TRUE(point->isSuccessContainCollision(small));
    PointArray* three = PointArray::create(4);
    // Three copies of a spot that is itself inside, so the count alone can make the answer false.
    for (int i = 0; i < 3; ++i) three->addPoint(c);
    EXPECT_FALSE(point->isSuccessContainCollision(three));
    EXPECT_FALSE(point->isPerfectContainCollision(nullptr, false));
}

// Lines are built when they are asked for and the kind has an outline. Path and hidden points get
// none even when asked, and getDrawingLine then returns null, which callers have to expect.
TEST_F(PointNodeTest, OutlineLinesOnlyWhereTheKindHasThem) {
    struct Case {
        int type;
        bool asked;
        bool built;
    };
    const Case table[] = {
        {PointNode::POINT_NORMAL, true, true},   {PointNode::POINT_START, true, true},
        {PointNode::POINT_GOAL, true, true},     {PointNode::POINT_MOVING, true, true},
        {PointNode::POINT_PATH, true, false},    {PointNode::POINT_HIDDEN, true, false},
        {PointNode::POINT_NORMAL, false, false},
    };
    for (const Case& t : table) {
        PointNode* point = make(t.type, PointNode::SIZE_M, t.asked);
        for (int i = 0; i < PointNode::kDrawingLineCount; ++i)
            EXPECT_EQ(point->getDrawingLine(i) != nullptr, t.built) << t.type << " line " << i;
    }
    PointNode* point = make(PointNode::POINT_NORMAL);
    // Valid indices are 0 to 7; one step past either end gives null rather than reading outside
    // the array.
    EXPECT_EQ(point->getDrawingLine(-1), nullptr);
    EXPECT_EQ(point->getDrawingLine(8), nullptr);
}

TEST_F(PointNodeTest, OutlineLinesRunAlongTheDiamondSides) {
    PointNode* point = make(PointNode::POINT_NORMAL, PointNode::SIZE_L);
    struct Case {
        int from;
        int to;
        float anchorY;
    };
    // Vertex numbers are 0 left, 1 top, 2 right, 3 bottom. The lines run bottom to left, bottom to
    // right, left to top and right to top, so each starts at its lower end and grows upward. The
    // vertical anchor is 1 on the left sides and 0 on the right sides.
    const Case edges[4] = {{3, 0, 1.f}, {3, 2, 0.f}, {0, 1, 1.f}, {2, 1, 0.f}};
    for (int i = 0; i < 8; ++i) {
        LineNode* line = point->getDrawingLine(i);
        ASSERT_NE(line, nullptr);
        const auto& d = i < 4 ? point->getPerfectCollision() : point->getSuccessCollision();
        const Case& e = edges[i % 4];
        const std::string what = "line " + std::to_string(i);
        EXPECT_EQ(line->getLineType(), LineNode::LINE_DRAWING) << what;
        EXPECT_EQ(line->getAnchorPoint(), Vec2(0.f, e.anchorY)) << what;
        // The four sides of a diamond are equally long, so the distance from left to top serves
        // for each line.
        EXPECT_NEAR(line->getContentSize().width, d[0].distance(d[1]), 1e-3f) << what;
        // The thickness, 0.175 * 36.992 = 6.474, is the same for both outlines and does not grow
        // with the diamond.
        EXPECT_NEAR(line->getContentSize().height, kH * 0.175f, 1e-4f) << what;
        expectNear(line->getPosition(), d[e.from], what);
        const float dx = d[e.to].x - d[e.from].x, dy = d[e.to].y - d[e.from].y;
        // atan2 gives the counter-clockwise angle of the side, brought into the range above 0 up
        // to 360. Bottom to right gives about 30.03 and bottom to left about 149.97. The node
        // turns the other way, hence the minus sign in the checks, and the skew takes the same
        // value.
        float angle = static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI);
        if (angle <= 0.f) angle += 360.f;
        EXPECT_NEAR(line->getRotation(), -angle, 1e-3f) << what;
        EXPECT_NEAR(line->getSkewX(), -angle, 1e-3f) << what;
        EXPECT_FALSE(line->isVisible()) << what;
        EXPECT_FLOAT_EQ(line->getDrawingScale(), 0.f) << what;
        // Where z orders tie, the later arrival is drawn on top, so the lines have to be added
        // after the disc.
        EXPECT_GT(line->getOrderOfArrival(), point->getWayPoint()->getOrderOfArrival()) << what;
    }
}

TEST_F(PointNodeTest, OutlinesGrowUpFromTheBottomAndRetractFromTheTop) {
    struct Case {
        const char* what;
        int first;  // first line of the outline
        bool show;
        float firstPair;   // when lines first, first+1 are done
        float secondPair;  // when lines first+2, first+3 are done
    };
    // Showing fills the lower pair of lines and then the upper pair, so the second time is twice
    // the first. Hiding empties the upper pair in half the time the lower pair needs.
    const Case table[] = {
        {"perfect in", 0, true, 0.5f, 1.0f},
        {"success in", 4, true, 0.75f, 1.5f},
        {"perfect out", 0, false, 0.5f, 0.25f},
        {"success out", 4, false, 1.0f, 0.5f},
    };
    for (const Case& t : table) {
        PointNode* point = make(PointNode::POINT_NORMAL);
        const bool perfect = t.first == 0;
        // Hiding is tested from a finished outline. Two seconds cover the slower of the two, which
        // takes 1.5 s.
        if (!t.show) {
            if (perfect) {
                point->showPerfectFill();
            } else {
                point->showSuccessFill();
            }
            seconds(2.0);
        }
        if (perfect) {
            t.show ? point->showPerfectFill() : point->hidePerfectFill();
        } else {
            t.show ? point->showSuccessFill() : point->hideSuccessFill();
        }
        const float start = t.show ? 0.f : 1.f;  // drawing scale before the move
        const float end = t.show ? 1.f : 0.f;
        const auto scale = [&](int k) {
            return point->getDrawingLine(t.first + k)->getDrawingScale();
        };
        // The rest of the loop is written in terms of the pair that finishes first, so one body
        // serves showing and hiding. For "perfect out", early is 0.25, late is 0.5, earlyPair is 2
        // and latePair is 2 - 2 = 0.
        const float early = std::min(t.firstPair, t.secondPair);
        const float late = std::max(t.firstPair, t.secondPair);
        const int earlyPair = t.firstPair < t.secondPair ? 0 : 2;
        const int latePair = 2 - earlyPair;
        // Just short of the first finish, no line may have reached its end value.
        seconds(early - 0.05);
        for (int k = 0; k < 4; ++k) EXPECT_NE(scale(k), end) << t.what << " line " << k;
        if (t.show) {
            // The upper sides wait for the lower ones before they start.
            for (int k = latePair; k < latePair + 2; ++k)
                EXPECT_FLOAT_EQ(scale(k), start) << t.what << " line " << k << " waits";
        }
        // Now 0.02 s past the first finish: the early pair is done and the other pair is still
        // under way.
        seconds(0.07);
        for (int k = earlyPair; k < earlyPair + 2; ++k)
            EXPECT_FLOAT_EQ(scale(k), end) << t.what << " line " << k << " done first";
        for (int k = latePair; k < latePair + 2; ++k)
            EXPECT_NE(scale(k), end) << t.what << " line " << k << " not yet done";
        seconds(late - early);
        // Together the two steps end beyond the late time. For "perfect in" the clock stands at
        // 0.52 + 0.5 + 0.5 = 1.52 s.
        seconds(late - early);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(scale(k), end) << t.what << " line " << k << " done";
            // A retracted line keeps its visible flag and is merely scaled to 0; clearDrawFill is
            // what switches lines invisible.
            EXPECT_TRUE(point->getDrawingLine(t.first + k)->isVisible()) << t.what;
        }
        // The other outline was not touched.
        const int other = perfect ? 4 : 0;
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE(point->getDrawingLine(other + k)->isVisible()) << t.what << " other";
    }
}

TEST_F(PointNodeTest, ClearDrawFillHidesEveryLineAtOnce) {
    PointNode* point = make(PointNode::POINT_NORMAL);
    point->showPerfectFill();
    point->showSuccessFill();
    // Caught in the middle: the perfect outline's lower lines are finished and its upper ones
    // growing, while the success outline's lower lines need 0.75 s.
    seconds(0.6);
    point->clearDrawFill();
    for (int i = 0; i < 8; ++i) {
        LineNode* line = point->getDrawingLine(i);
        EXPECT_FALSE(line->isVisible()) << i;
        EXPECT_FLOAT_EQ(line->getDrawingScale(), 0.f) << i;
        // The growing runs as actions on the line's base sprite, so those have to be stopped as
        // well as the scale being reset.
        EXPECT_EQ(line->getBaseSprite()->getNumberOfRunningActions(), 0u) << i;
    }
    // The upper lines had a wait ahead of them. If a waiting action had survived, some line would
    // have grown back by now.
    seconds(2.0);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(point->getDrawingLine(i)->getDrawingScale(), 0.f);
}

// Disabling turns disc and tail dark at opacity 50 and clears the outlines, even one that is still
// growing. Enabling brings back the colour that belongs to the kind, so a moving point returns to
// 235 grey.
TEST_F(PointNodeTest, EnableAndDisable) {
    PointNode* point = makeMoving(DIRECTION_UP_RIGHT);
    point->showSuccessFill();
    seconds(0.3);
    point->disablePoint();
    EXPECT_EQ(point->getWayPoint()->getColor(), (engine::Color3B{50, 50, 50}));
    EXPECT_EQ(point->getWayPoint()->getOpacity(), 50);
    EXPECT_EQ(point->getTailLine()->getBaseSprite()->getColor(), (engine::Color3B{50, 50, 50}));
    EXPECT_EQ(point->getTailLine()->getBaseSprite()->getOpacity(), 50);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(point->getDrawingLine(i)->isVisible());

    point->enablePoint();
    EXPECT_EQ(point->getWayPoint()->getColor(), (engine::Color3B{235, 235, 235}));
    EXPECT_EQ(point->getWayPoint()->getOpacity(), 255);
    EXPECT_EQ(point->getTailLine()->getBaseSprite()->getColor(), (engine::Color3B{235, 235, 235}));
    EXPECT_EQ(point->getTailLine()->getBaseSprite()->getOpacity(), 255);

    // A goal point has no tail, so both calls must cope with that. Its normal colour equals the
    // disabled one, and opacity alone tells the two states apart.
    PointNode* plain = make(PointNode::POINT_GOAL);
    plain->disablePoint();
    plain->enablePoint();
    EXPECT_EQ(plain->getWayPoint()->getColor(), (engine::Color3B{50, 50, 50}));
    EXPECT_EQ(plain->getWayPoint()->getOpacity(), 255);
}

// The direction is that of the step leading to this point, so the edge it names lies on the
// opposite side. The result is the middle of that side of the edge diamond.
TEST_F(PointNodeTest, EdgePositionsNameTheEdgeFacingThePreviousPoint) {
    PointNode* point = make(PointNode::POINT_NORMAL, PointNode::SIZE_M);
    const auto& e = point->getEdgeCollision();
    struct Case {
        int dir;
        Vec2 local;
    };
    // For DIRECTION_DOWN_RIGHT the left vertex (-54.4, 18.496) and the top vertex (32, 68.435)
    // give the middle (-11.2, 43.466). Directions that name no diagonal give (0, 0).
    const Case table[] = {
        {DIRECTION_DOWN_RIGHT, (e[0] + e[1]) * 0.5f},  // upper left
        {DIRECTION_DOWN_LEFT, (e[1] + e[2]) * 0.5f},   // upper right
        {DIRECTION_UP_RIGHT, (e[3] + e[0]) * 0.5f},    // lower left
        {DIRECTION_UP_LEFT, (e[2] + e[3]) * 0.5f},     // lower right
        {DIRECTION_NONE, {0.f, 0.f}},
        {DIRECTION_LEFT, {0.f, 0.f}},
        {DIRECTION_RIGHT, {0.f, 0.f}},
        {5, {0.f, 0.f}},
    };
    for (const Case& t : table) {
        const auto dir = static_cast<DIRTYPE>(t.dir);
        expectNear(point->getLocalEdgePos(dir), t.local, "local " + std::to_string(t.dir));
        // The parent's version adds the origin to the fallback too, so an unusable direction
        // yields (268, 400) there and not zero.
        expectNear(point->getEdgePos(dir), t.local + kOrigin, "parent " + std::to_string(t.dir));
    }
    // A step up-right arrives from below left: the named edge faces that way.
    EXPECT_LT(point->getLocalEdgePos(DIRECTION_UP_RIGHT).x, kCentre.x);
    EXPECT_LT(point->getLocalEdgePos(DIRECTION_UP_RIGHT).y, kCentre.y);

    PointNode* hidden = make(PointNode::POINT_HIDDEN);
    // A hidden point answers with its slot centre whatever the direction, including values that
    // give (0, 0) on other kinds.
    for (int dir : {0, 1, 7, 8, 9, 10})
        expectNear(hidden->getLocalEdgePos(static_cast<DIRTYPE>(dir)), kCentre, "hidden");
}

TEST_F(PointNodeTest, TailAngles) {
    PointNode* point = make(PointNode::POINT_NORMAL, PointNode::SIZE_M);
    const double slope = std::atan2(kH, kW) * 180.0 / M_PI;  // about 30.03 degrees
    struct Case {
        int dir;
        double forward;  // counter-clockwise direction out through the named edge
    };
    // Each angle points from the centre out through the named edge. DIRECTION_DOWN_RIGHT names the
    // upper left side, so it points at 180 - 30.03 = 149.97 degrees.
    const Case table[] = {
        {DIRECTION_DOWN_RIGHT, 180.0 - slope},
        {DIRECTION_DOWN_LEFT, slope},
        {DIRECTION_UP_RIGHT, 180.0 + slope},
        {DIRECTION_UP_LEFT, 360.0 - slope},
    };
    for (const Case& t : table) {
        const auto dir = static_cast<DIRTYPE>(t.dir);
        EXPECT_NEAR(point->getTailAngle(dir, false), -t.forward, 1e-3) << t.dir;
        // Reversing adds half a turn and wraps below 360: 210.03 becomes 390.03 and then 30.03.
        // The method returns such values negated.
        const double back = std::fmod(t.forward + 180.0, 360.0);
        EXPECT_NEAR(point->getTailAngle(dir, true), -back, 1e-3) << t.dir << " reversed";
    }
    // Directions without a diagonal give -360, a full turn, which leaves a line looking unrotated.
    // The reversed flag makes no difference here.
    for (int dir : {0, 1, 2, 6, 11}) {
        EXPECT_FLOAT_EQ(point->getTailAngle(static_cast<DIRTYPE>(dir), false), -360.f) << dir;
        EXPECT_FLOAT_EQ(point->getTailAngle(static_cast<DIRTYPE>(dir), true), -360.f) << dir;
    }
}

TEST_F(PointNodeTest, TailLineRunsThreeSlotHeightsOutward) {
    for (DIRTYPE dir :
         {DIRECTION_DOWN_RIGHT, DIRECTION_DOWN_LEFT, DIRECTION_UP_RIGHT, DIRECTION_UP_LEFT}) {
        PointNode* point = makeMoving(dir);
        const std::string what = "dir " + std::to_string(dir);
        LineNode* tail = point->getTailLine();
        ASSERT_NE(tail, nullptr) << what;
        EXPECT_EQ(tail->getLineType(), LineNode::LINE_TAIL) << what;
        EXPECT_EQ(tail->getAnchorPoint(), Vec2(0.f, 0.5f)) << what;
        // The tail is 3 * 36.992 = 110.976 long and 0.125 * 36.992 = 4.624 thick.
        EXPECT_NEAR(tail->getContentSize().width, 3.f * kH, 1e-3f) << what;
        EXPECT_NEAR(tail->getContentSize().height, 0.125f * kH, 1e-4f) << what;
        // One z step below the disc, so the disc covers the tail where they overlap.
        EXPECT_EQ(tail->getLocalZOrder(), point->getWayPoint()->getLocalZOrder() - 1) << what;
        expectNear(point->getTailStart(), point->getLocalEdgePos(dir), what);
        expectNear(tail->getPosition(), point->getTailStart(), what);
        EXPECT_FLOAT_EQ(tail->getRotation(), point->getTailAngle(dir, false)) << what;
        EXPECT_FLOAT_EQ(tail->getSkewX(), point->getTailAngle(dir, false)) << what;
        // The far end continues the line from the centre through the start.
        const Vec2 run = point->getMoveTarget() - point->getTailStart();
        const Vec2 out = point->getTailStart() - kCentre;
        EXPECT_NEAR(run.length(), 3.f * kH, 1e-3f) << what;
        // A cross product of zero means both vectors lie on one line, and the positive dot product
        // below rules out a tail that runs back through the disc.
        EXPECT_NEAR(run.x * out.y - run.y * out.x, 0.f, 1e-2f) << what << " same line";
        EXPECT_GT(run.x * out.x + run.y * out.y, 0.f) << what << " outward";
    }
    PointNode* point = makeMoving(DIRECTION_UP_RIGHT);
    point->updateTailLine(DIRECTION_DOWN_LEFT);
    int tails = 0;
    // Outlines are line nodes as well, so the type has to be checked to count tails alone.
    for (engine::Node* child : point->getChildren())
        tails += dynamic_cast<LineNode*>(child) &&
                 static_cast<LineNode*>(child)->getLineType() == LineNode::LINE_TAIL;
    EXPECT_EQ(tails, 1) << "a new tail replaces the old one";
}

TEST_F(PointNodeTest, MovingDiscTravelsBackAndForth) {
    PointNode* point = makeMoving(DIRECTION_UP_LEFT);
    engine::Sprite* disc = point->getWayPoint();
    // Moved off centre first, to show that movePoint puts the disc back on the slot centre before
    // it sets out.
    disc->setPosition(1.f, 1.f);
    point->movePoint();
    expectNear(disc->getPosition(), kCentre, "starts at the centre");
    seconds(2.5);
    // updateTick carries the disc's current position over into the base offset, the two landing
    // diamonds and the outlines.
    point->updateTick(1.f / 60);
    const Vec2 halfway = (kCentre + point->getMoveTarget()) * 0.5f;
    // A trip of about 161 units in 5 s is some 32 units a second, so half a unit of tolerance
    // allows for about one frame of timing error.
    expectNear(disc->getPosition(), halfway, "half way out", 0.5f);
    expectNear(point->getBaseOffset(), disc->getPosition() - kCentre, "offset");
    // Diamonds and outlines follow the disc; the edge diamond stays put.
    expectNear((point->getSuccessCollision()[0] + point->getSuccessCollision()[2]) * 0.5f,
               disc->getPosition(), "success centre");
    expectNear(point->getDrawingLine(4)->getPosition(), point->getSuccessCollision()[3],
               "outline follows");
    // The edge diamond is left out of the shift, so the place where the tail starts does not
    // wander with the disc.
    expectNear((point->getEdgeCollision()[0] + point->getEdgeCollision()[2]) * 0.5f, kCentre,
               "edge centre");
    seconds(2.5);
    expectNear(disc->getPosition(), point->getMoveTarget(), "far end after 5 s", 0.5f);
    seconds(5.0);
    expectNear(disc->getPosition(), kCentre, "home after 10 s", 0.5f);
    // A full round trip takes 10 s, so at 12.5 s the disc is half way out again and the travel has
    // been shown to repeat.
    seconds(2.5);
    expectNear(disc->getPosition(), halfway, "and out again", 0.5f);
}

TEST_F(PointNodeTest, StopAndRestore) {
    PointNode* point = makeMoving(DIRECTION_DOWN_RIGHT);
    engine::Sprite* disc = point->getWayPoint();
    point->movePoint();
    seconds(2.5);
    point->stopPoint();
    const Vec2 frozen = disc->getPosition();
    seconds(1.0);
    EXPECT_EQ(disc->getPosition(), frozen) << "stopped where it stood";

    // Going home takes time in proportion to the distance: 3 s from the far end, 1.5 s from half
    // way. restorePoint returns that time, so a caller can tell when the disc will be back.
    const float expected =
        kCentre.distance(frozen) * 3.f / kCentre.distance(point->getMoveTarget());
    const float d = point->restorePoint();
    EXPECT_NEAR(d, expected, 1e-5f);
    EXPECT_NEAR(d, 1.5f, 0.05f) << "half way out takes half of three seconds";
    seconds(d * 0.5);
    EXPECT_NE(disc->getPosition(), kCentre);
    seconds(d * 0.5 + 0.05);
    expectNear(disc->getPosition(), kCentre, "home");
    // With no distance left the time is 0.
    EXPECT_FLOAT_EQ(point->restorePoint(), 0.f) << "already home";
}

TEST_F(PointNodeTest, PointsThatDoNotMove) {
    PointNode* point = make(PointNode::POINT_GOAL);
    point->movePoint();
    EXPECT_EQ(point->getWayPoint()->getNumberOfRunningActions(), 0u);
    seconds(1.0);
    expectNear(point->getWayPoint()->getPosition(), kCentre, "stays");
    EXPECT_EQ(point->getBaseOffset(), Vec2(0.f, 0.f));
    // A point without a tail has no travel length to divide by, so the answer has to be a plain 0.
    EXPECT_FLOAT_EQ(point->restorePoint(), 0.f) << "no track to come back from";

    // From here on there is no disc. The getters fall back to 0 and (0, 0), and tinting and
    // ticking have to do nothing.
    point->removeWayPoint();
    EXPECT_EQ(point->getWayPoint(), nullptr);
    EXPECT_FLOAT_EQ(point->restorePoint(), 0.f);
    EXPECT_EQ(point->getInfoPos(), Vec2(0.f, 0.f));
    point->enablePoint();  // nothing to tint
    point->updateTick(0.1f);
    point->removeWayPoint();  // twice is harmless
}

TEST_F(PointNodeTest, HiddenPointKeepsItsInvisibleDiscAndDiamonds) {
    PointNode* hidden =
        make(PointNode::POINT_HIDDEN, PointNode::SIZE_M, true, PointNode::POINT_MOVING);
    ASSERT_NE(hidden->getWayPoint(), nullptr);
    EXPECT_FALSE(hidden->getWayPoint()->isVisible());
    hidden->getWayPoint()->setPosition(kCentre + Vec2(10.f, 5.f));
    // A tick of zero length is enough, because the diamonds are set from where the disc is and not
    // from the time that has passed.
    hidden->updateTick(0.f);
    // The top vertex comes out at x = 42 and y = 18.496 + 5 + 31.443 = 54.939.
    expectNear(hidden->getPerfectCollision()[1], kCentre + Vec2(10.f, 5.f + 1.7f * kH / 2),
               "perfect follows the hidden disc");
    EXPECT_TRUE(hidden->isSuccessContainPoint(kOrigin + kCentre + Vec2(10.f, 6.f)));
}

TEST_F(PointNodeTest, WithoutItsPictureAPointKeepsItsAreasAroundTheSlotCentre) {
    engine::FileUtils::getInstance()->setSearchPaths({"res/no-such-directory"});
    // Both steps must come before the point is made: a texture still in the cache would be found
    // in spite of the search path.
    engine::Director::getInstance()->getTextureCache().removeAllTextures();
    PointNode* point = make(PointNode::POINT_NORMAL, PointNode::SIZE_M);
    ASSERT_EQ(point->getWayPoint(), nullptr);
    const Vec2 centre = kOrigin + kCentre;
    EXPECT_TRUE(point->isSuccessContainPoint(centre));
    // The perfect half width is 54.4, so 50 to the right is inside and 60 is outside, just as with
    // a disc.
    EXPECT_TRUE(point->isPerfectContainPoint(centre + Vec2(50.f, 0.f)));
    EXPECT_FALSE(point->isPerfectContainPoint(centre + Vec2(60.f, 0.f)));
    expectNear(point->getGlobalVert(1), centre + Vec2(0.f, 2.7f * kH / 2), "success top");
    // A piece resting on it lands: a missing picture changes only the look.
    PointArray* piece = PointArray::create(4);
    // A diamond one slot wide around the centre, the same shape as the piece's, which fits inside
    // both the 1.7 and the 2.7 diamond.
    for (const Vec2& d :
         {Vec2(-kW / 2, 0.f), Vec2(0.f, kH / 2), Vec2(kW / 2, 0.f), Vec2(0.f, -kH / 2)})
        piece->addPoint(centre + d);
    EXPECT_TRUE(point->isSuccessContainCollision(piece));
    EXPECT_TRUE(point->isPerfectContainCollision(piece, false));
}

TEST_F(PointNodeTest, InfoPositionAndGlobalVertices) {
    PointNode* point = make(PointNode::POINT_START, PointNode::SIZE_L);
    const engine::Rect disc = point->getWayPoint()->getBoundingBox();
    // The info position is in the point's own coordinates: centred across the slot, at the lower
    // edge of the scaled disc.
    expectNear(point->getInfoPos(), Vec2(kW / 2, disc.origin.y), "under the disc");
    EXPECT_NEAR(point->getInfoPos().y, kH / 2 - disc.size.height / 2, 1e-3f);
    for (int i = 0; i < 4; ++i)
        expectNear(point->getGlobalVert(i), point->getSuccessCollision()[i] + kOrigin,
                   "vertex " + std::to_string(i));
    // An index outside 0 to 3 gives (0, 0). That is also a possible place on the field, so the
    // result does not tell a caller that the index was bad.
    EXPECT_EQ(point->getGlobalVert(4), Vec2(0.f, 0.f));
    EXPECT_EQ(point->getGlobalVert(-1), Vec2(0.f, 0.f));
}

TEST_F(PointNodeTest, SlotAndProperties) {
    // Created but not initialised, so these are the starting values. A slot of -1, -1 means the
    // point has not been placed on the field yet.
    PointNode* point = PointNode::create();
    EXPECT_EQ(point->slotX, -1);
    EXPECT_EQ(point->slotY, -1);
    EXPECT_EQ(point->pointType, PointNode::POINT_NORMAL);
    EXPECT_EQ(point->subType, PointNode::POINT_NONE);
    EXPECT_EQ(point->sizeType, PointNode::SIZE_M);
    EXPECT_FALSE(point->getBeginNode() || point->getEndNode() || point->getPathPoint());
    point->updateSlot(3, 17);
    point->setLevel(12);
    point->setPathPoint(true);
    EXPECT_EQ(point->slotX, 3);
    EXPECT_EQ(point->slotY, 17);
    EXPECT_EQ(point->getLevel(), 12);
    EXPECT_TRUE(point->getPathPoint());
}

}  // namespace
