// Flips: the corners of the sprite's quad along the way, the perspective and its absence,
// the shorter way between the angles, what the renderer is handed, and nodes that are not
// sprites.
#include "game/actions/rotate_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions_fixture.h"
#include "engine/core/actions_basic.h"

namespace {

using engine::Quad;
using engine::Vec2;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Corners {
    Vec2 tl, bl, tr, br;
};

Corners cornersOf(const Quad& q) {
    return {{q.tl.x, q.tl.y}, {q.bl.x, q.bl.y}, {q.tr.x, q.tr.y}, {q.br.x, q.br.y}};
}

/// The closed forms of a flip of a w × h picture at `degrees` with divisor d (0: none).
Corners expectedX(double w, double h, double degrees, double d) {
    const double r = h / 2, c = std::cos(degrees * kDegree);
    const double s = d == 0 ? 0 : r * std::sin(degrees * kDegree) / d;
    auto v = [](double x, double y) { return Vec2(static_cast<float>(x), static_cast<float>(y)); };
    return {v(-s, r + r * c), v(s, r - r * c), v(w + s, r + r * c), v(w - s, r - r * c)};
}

Corners expectedY(double w, double h, double degrees, double d) {
    const double r = w / 2, c = std::cos(degrees * kDegree);
    const double s = d == 0 ? 0 : r * std::sin(degrees * kDegree) / d;
    auto v = [](double x, double y) { return Vec2(static_cast<float>(x), static_cast<float>(y)); };
    return {v(r - r * c, h - s), v(r - r * c, s), v(r + r * c, h + s), v(r + r * c, -s)};
}

::testing::AssertionResult near(const Corners& a, const Corners& e, float tol = 1e-4f) {
    const Vec2* av[] = {&a.tl, &a.bl, &a.tr, &a.br};
    const Vec2* ev[] = {&e.tl, &e.bl, &e.tr, &e.br};
    const char* names[] = {"top-left", "bottom-left", "top-right", "bottom-right"};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(av[i]->x - ev[i]->x) > tol || std::fabs(av[i]->y - ev[i]->y) > tol)
            return ::testing::AssertionFailure()
                   << names[i] << " at (" << av[i]->x << ", " << av[i]->y << "), expected ("
                   << ev[i]->x << ", " << ev[i]->y << ")";
    }
    return ::testing::AssertionSuccess();
}

engine::RotateTo* makeFlip(bool aboutX, float duration, float from, float to, float d) {
    if (aboutX) return Kestrel::Rotate3DX::create(duration, from, to, d);
    return Kestrel::Rotate3DY::create(duration, from, to, d);
}

class Rotate3DTest : public ActionsFixture {};

struct CornerCase {
    bool aboutX;
    float from;
    float to;
    float d;
    float t;
    double degrees;  // the angle the corners show
};

TEST_F(Rotate3DTest, CornersFollowTheFlip) {
    const CornerCase cases[] = {
        {true, 0.f, 180.f, 4.f, 0.f, 0.0},    // plain rectangle
        {true, 0.f, 180.f, 4.f, 0.5f, 90.0},  // collapsed onto mid-height
        {true, 0.f, 180.f, 4.f, 1.f, 180.0},  // upside down
        {true, 0.f, 180.f, 4.f, 0.25f, 45.0},
        {true, 30.f, 90.f, 2.5f, 0.5f, 60.0},
        {true, 0.f, 180.f, 0.f, 0.25f, 45.0},   // no perspective
        {true, 0.f, -120.f, 8.f, 0.5f, -60.0},  // the other way: the far edge widens
        {false, 0.f, 180.f, 4.f, 0.f, 0.0},
        {false, 0.f, 180.f, 4.f, 0.5f, 90.0},  // collapsed onto mid-width
        {false, 0.f, 180.f, 4.f, 1.f, 180.0},  // mirrored left to right
        {false, 30.f, 90.f, 2.5f, 0.5f, 60.0},
        {false, 0.f, 180.f, 0.f, 0.25f, 45.0},
        // The shorter way: 350 to 10 passes through 0 (a plain picture half-way), not 180.
        {true, 350.f, 10.f, 4.f, 0.5f, 0.0},
        {false, 350.f, 10.f, 4.f, 0.5f, 0.0},
        {true, 0.f, 181.f, 4.f, 1.f, -179.0},
        {true, 720.f, 90.f, 4.f, 1.f, 90.0},  // the start counts modulo 360
    };
    const float w = 40.f, h = 20.f;
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(std::string(c.aboutX ? "X " : "Y ") + std::to_string(c.from) + " -> " +
                     std::to_string(c.to) + " D " + std::to_string(c.d) +
                     " t = " + std::to_string(c.t));
        engine::Sprite* s = addSprite(w, h, {100.f, 100.f});
        engine::RotateTo* a = makeFlip(c.aboutX, 1.f, c.from, c.to, c.d);
        a->startWithTarget(s);
        a->update(c.t);
        const Corners e =
            c.aboutX ? expectedX(w, h, c.degrees, c.d) : expectedY(w, h, c.degrees, c.d);
        EXPECT_TRUE(near(cornersOf(s->getQuad()), e));
        // The node itself does not turn.
        EXPECT_EQ(s->getRotation(), 0.f);
        s->removeFromParentAndCleanup(true);
    }
}

// Without perspective the edges keep their length; with it the nearer edge grows, and the
// larger the divisor, the weaker the widening.
TEST_F(Rotate3DTest, PerspectiveWidensTheNearerEdge) {
    const float w = 40.f, h = 20.f;
    auto topWidth = [&](float d) {
        engine::Sprite* s = addSprite(w, h);
        auto* a = Kestrel::Rotate3DX::create(1.f, 0.f, 90.f, d);
        a->startWithTarget(s);
        a->update(0.5f);  // 45 degrees
        const Quad q = s->getQuad();
        s->removeFromParentAndCleanup(true);
        return q.tr.x - q.tl.x;
    };
    EXPECT_FLOAT_EQ(topWidth(0.f), w);
    EXPECT_GT(topWidth(2.f), topWidth(10.f));
    EXPECT_GT(topWidth(10.f), w);
    // A divisor that is not a number draws like none (bad input).
    EXPECT_FLOAT_EQ(topWidth(std::nanf("")), w);
}

// Only the corner positions change: depth, colours and texture coordinates stay.
TEST_F(Rotate3DTest, KeepsDepthColoursAndTextureCoordinates) {
    for (bool aboutX : {true, false}) {
        engine::Sprite* s = addSprite(32.f, 16.f);
        s->setColor({10, 20, 30});
        Quad before = s->getQuad();
        before.tl.z = 1.5f;
        before.br.z = -2.f;
        s->setQuad(before);
        engine::RotateTo* a = makeFlip(aboutX, 1.f, 0.f, 140.f, 3.f);
        a->startWithTarget(s);
        a->update(0.7f);
        const Quad after = s->getQuad();
        const engine::QuadVertex* b[] = {&before.tl, &before.bl, &before.tr, &before.br};
        const engine::QuadVertex* f[] = {&after.tl, &after.bl, &after.tr, &after.br};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f[i]->z, b[i]->z);
            EXPECT_EQ(f[i]->color, b[i]->color);
            EXPECT_EQ(f[i]->u, b[i]->u);
            EXPECT_EQ(f[i]->v, b[i]->v);
        }
        s->removeFromParentAndCleanup(true);
    }
}

// The flip reaches the screen: the renderer gets the collapsed quad, in world coordinates.
TEST_F(Rotate3DTest, TheRendererDrawsTheMovedCorners) {
    engine::Sprite* s = addSprite(40.f, 20.f, {300.f, 400.f});  // centred there
    s->runAction(Kestrel::Rotate3DX::create(10.f, 90.f, 90.f, 0.f));
    frame();
    bool drawn = false;
    for (const auto& sub : platform_->renderer().submissions()) {
        if (sub.texture != s->getTexture()) continue;
        drawn = true;
        ASSERT_EQ(sub.vertices.size(), 6u);
        for (const engine::Vertex& v : sub.vertices) {
            EXPECT_NEAR(v.y, 400.f, 1e-3f);  // every corner on the middle line
            EXPECT_TRUE(std::fabs(v.x - 280.f) < 1e-3f || std::fabs(v.x - 320.f) < 1e-3f) << v.x;
        }
    }
    EXPECT_TRUE(drawn);
}

// When the flip ends or is stopped nothing is put back.
TEST_F(Rotate3DTest, TheQuadKeepsTheLastAngle) {
    engine::Sprite* s = addSprite(40.f, 20.f);
    s->runAction(Kestrel::Rotate3DX::create(0.2f, 0.f, 180.f, 4.f));
    ASSERT_TRUE(runUntilIdle(s));
    EXPECT_TRUE(near(cornersOf(s->getQuad()), expectedX(40, 20, 180, 4)));

    engine::Sprite* t = addSprite(40.f, 20.f);
    t->runAction(Kestrel::Rotate3DY::create(1.f, 90.f, 90.f, 0.f));
    frame();
    t->stopAllActions();
    frame();
    EXPECT_TRUE(near(cornersOf(t->getQuad()), expectedY(40, 20, 90, 0)));
}

// On a node that is not a sprite the flips do nothing.
TEST_F(Rotate3DTest, OnANodeThatIsNotASpriteNothingHappens) {
    engine::Node* plain = addNode({5.f, 6.f}, 12.f);
    engine::Label* label = addLabel("text");
    for (engine::Node* n : {plain, static_cast<engine::Node*>(label)}) {
        const Vec2 position = n->getPosition();
        const float rotation = n->getRotation();
        for (bool aboutX : {true, false}) {
            engine::RotateTo* a = makeFlip(aboutX, 0.1f, 0.f, 90.f, 2.f);
            a->retain();
            n->runAction(a);
            EXPECT_TRUE(runUntilIdle(n));
            a->startWithTarget(n);
            a->update(0.5f);
            a->stop();
            a->release();
        }
        EXPECT_EQ(n->getPosition(), position);
        EXPECT_EQ(n->getRotation(), rotation);
    }
    EXPECT_EQ(label->getString(), "text");
}

// A copy is the plain turn to the end angle (it turns the node); a reverse is none.
TEST_F(Rotate3DTest, CopyIsAPlainTurnAndThereIsNoReverse) {
    for (bool aboutX : {true, false}) {
        engine::RotateTo* a = makeFlip(aboutX, 0.3f, 0.f, 75.f, 2.f);
        EXPECT_EQ(a->reverse(), nullptr);
        engine::RotateTo* copy = a->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(dynamic_cast<Kestrel::Rotate3DX*>(copy), nullptr);
        EXPECT_EQ(dynamic_cast<Kestrel::Rotate3DY*>(copy), nullptr);
        EXPECT_FLOAT_EQ(copy->getDuration(), 0.3f);
        engine::Sprite* s = addSprite(40.f, 20.f);
        const Quad plain = s->getQuad();
        s->runAction(copy);
        ASSERT_TRUE(runUntilIdle(s));
        EXPECT_FLOAT_EQ(s->getRotation(), 75.f);
        EXPECT_TRUE(near(cornersOf(s->getQuad()), cornersOf(plain), 0.f));
        s->removeFromParentAndCleanup(true);
    }
}

}  // namespace
