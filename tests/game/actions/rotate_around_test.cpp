// Orbits about a centre: the shorter-way sweep of the to-kinds, full turns, clockwise
// direction, a node on the centre, and the plain turns their copies and reverses are.
#include "game/actions/rotate_around.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "actions_fixture.h"
#include "engine/core/actions_basic.h"

namespace {

using engine::Vec2;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

/// Where a point at `radius` from `center`, in direction `degrees` (counter-clockwise from
/// +x), stands.
Vec2 onCircle(const Vec2& center, double radius, double degrees) {
    return {static_cast<float>(center.x + radius * std::cos(degrees * kDegree)),
            static_cast<float>(center.y + radius * std::sin(degrees * kDegree))};
}

::testing::AssertionResult near(const Vec2& actual, const Vec2& expected, float tol = 1e-3f) {
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << "), expected ("
                                         << expected.x << ", " << expected.y << ")";
}

enum class Kind { RotateAroundTo, MoveAroundTo, RotateAroundBy, MoveAroundBy };

const char* name(Kind k) {
    switch (k) {
        case Kind::RotateAroundTo:
            return "RotateAroundTo";
        case Kind::MoveAroundTo:
            return "MoveAroundTo";
        case Kind::RotateAroundBy:
            return "RotateAroundBy";
        case Kind::MoveAroundBy:
            return "MoveAroundBy";
    }
    return "?";
}

bool turns(Kind k) { return k == Kind::RotateAroundTo || k == Kind::RotateAroundBy; }

engine::ActionInterval* make(Kind k, float duration, float angle, const Vec2& center) {
    switch (k) {
        case Kind::RotateAroundTo:
            return Kestrel::RotateAroundTo::create(duration, angle, center);
        case Kind::MoveAroundTo:
            return Kestrel::MoveAroundTo::create(duration, angle, center);
        case Kind::RotateAroundBy:
            return Kestrel::RotateAroundBy::create(duration, angle, center);
        case Kind::MoveAroundBy:
            return Kestrel::MoveAroundBy::create(duration, angle, center);
    }
    return nullptr;
}

class RotateAroundTest : public ActionsFixture {};

struct SweepCase {
    float rotation;     // the node's at the start
    float destination;  // the action's angle
    float startAngle;   // the start after normalising
    float sweep;        // the angle travelled, clockwise positive
};

// The to-kinds take the shorter way from the node's rotation to the destination.
TEST_F(RotateAroundTest, ToKindsSweepTheShorterWayFromTheNodesRotation) {
    const SweepCase cases[] = {
        {350.f, 10.f, 350.f, 20.f},  // not −340
        {0.f, 180.f, 0.f, 180.f},    // exactly half a turn stays positive
        {0.f, 181.f, 0.f, -179.f},   // past half a turn goes the other way
        {10.f, 350.f, 10.f, -20.f}, {370.f, 0.f, 10.f, -10.f},  // the start is taken modulo 360
        {-370.f, 0.f, -10.f, 10.f},                             // keeping its sign
        {90.f, 90.f, 90.f, 0.f},
    };
    const Vec2 center(200.f, 300.f);
    const double radius = 100.0;
    for (Kind kind : {Kind::RotateAroundTo, Kind::MoveAroundTo}) {
        for (const SweepCase& c : cases) {
            SCOPED_TRACE(std::string(name(kind)) + " from " + std::to_string(c.rotation) + " to " +
                         std::to_string(c.destination));
            // Start due east of the centre; clockwise on screen is decreasing direction.
            engine::Node* n = addNode(onCircle(center, radius, 0.0), c.rotation);
            engine::ActionInterval* a = make(kind, 1.f, c.destination, center);
            a->startWithTarget(n);
            for (float t : {0.f, 0.5f, 1.f}) {
                a->update(t);
                EXPECT_TRUE(near(n->getPosition(), onCircle(center, radius, -c.sweep * t)))
                    << "t = " << t;
                const float rotation = turns(kind) ? c.startAngle + c.sweep * t : c.rotation;
                EXPECT_FLOAT_EQ(n->getRotation(), rotation) << "t = " << t;
            }
            n->removeFromParentAndCleanup(true);
        }
    }
}

struct ByCase {
    float angle;
    Vec2 start;
    Vec2 center;
};

// A full turn (or two, either way) brings the node back where it started; a RotateAround
// node is turned by the whole angle.
TEST_F(RotateAroundTest, FullTurnsComeBackToTheStart) {
    const ByCase cases[] = {
        {360.f, {300.f, 200.f}, {100.f, 50.f}},
        {-360.f, {300.f, 200.f}, {100.f, 50.f}},
        {720.f, {-40.f, 10.f}, {25.f, -5.f}},
    };
    for (Kind kind : {Kind::RotateAroundBy, Kind::MoveAroundBy}) {
        for (const ByCase& c : cases) {
            SCOPED_TRACE(std::string(name(kind)) + " by " + std::to_string(c.angle));
            engine::Node* n = addNode(c.start, 30.f);
            n->runAction(make(kind, 0.5f, c.angle, c.center));
            const float radius = c.start.distance(c.center);
            for (int i = 0; i < 1000 && n->getNumberOfRunningActions() > 0; ++i) {
                frame();
                // On the circle all the way round.
                EXPECT_NEAR(n->getPosition().distance(c.center), radius, 1e-3f);
            }
            EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
            EXPECT_TRUE(near(n->getPosition(), c.start));
            EXPECT_FLOAT_EQ(n->getRotation(), turns(kind) ? 30.f + c.angle : 30.f);
            n->removeFromParentAndCleanup(true);
        }
    }
}

// Positive angles run clockwise on screen (y up): a quarter turn takes a node east of the
// centre to the south of it.
TEST_F(RotateAroundTest, PositiveAnglesRunClockwise) {
    const Vec2 center(50.f, 50.f);
    for (Kind kind :
         {Kind::RotateAroundTo, Kind::MoveAroundTo, Kind::RotateAroundBy, Kind::MoveAroundBy}) {
        SCOPED_TRACE(name(kind));
        engine::Node* n = addNode({150.f, 50.f});
        engine::ActionInterval* a = make(kind, 1.f, 90.f, center);
        a->startWithTarget(n);
        a->update(1.f);
        EXPECT_TRUE(near(n->getPosition(), {50.f, -50.f}));
        EXPECT_FLOAT_EQ(n->getRotation(), turns(kind) ? 90.f : 0.f);
        n->removeFromParentAndCleanup(true);
    }
}

TEST_F(RotateAroundTest, ANodeOnTheCentreStaysThereAndOnlyTurns) {
    const Vec2 center(123.5f, -40.25f);
    for (Kind kind :
         {Kind::RotateAroundTo, Kind::MoveAroundTo, Kind::RotateAroundBy, Kind::MoveAroundBy}) {
        SCOPED_TRACE(name(kind));
        engine::Node* n = addNode(center, 10.f);
        engine::ActionInterval* a = make(kind, 1.f, 100.f, center);
        a->startWithTarget(n);
        for (float t : {0.f, 0.3f, 0.7f, 1.f}) {
            a->update(t);
            EXPECT_EQ(n->getPosition(), center) << "t = " << t;
        }
        // To 100 from 10 is +90; by 100 is +100.
        const float turned = kind == Kind::RotateAroundTo   ? 100.f
                             : kind == Kind::RotateAroundBy ? 110.f
                                                            : 10.f;
        EXPECT_FLOAT_EQ(n->getRotation(), turned);
        n->removeFromParentAndCleanup(true);
    }
}

// The start is read when the action starts, not when it is made.
TEST_F(RotateAroundTest, StartIsReadWhenTheActionStarts) {
    engine::Node* n = addNode({0.f, 0.f});
    auto* a = Kestrel::RotateAroundBy::create(1.f, 90.f, {0.f, 0.f});
    n->setPosition({0.f, 10.f});
    n->setRotation(45.f);
    a->startWithTarget(n);
    a->update(1.f);
    EXPECT_TRUE(near(n->getPosition(), {10.f, 0.f}));
    EXPECT_FLOAT_EQ(n->getRotation(), 135.f);
}

// Copies and reverses are the plain turns: they turn the node and leave it where it is.
TEST_F(RotateAroundTest, CopiesAndReversesArePlainTurns) {
    const Vec2 center(0.f, 0.f);
    struct Case {
        Kind kind;
        bool reverseExists;
        float copyTurn;     // from rotation 10
        float reverseTurn;  // from rotation 10
    };
    const Case cases[] = {
        {Kind::RotateAroundTo, false, 60.f, 0.f},
        {Kind::MoveAroundTo, false, 60.f, 0.f},
        {Kind::RotateAroundBy, true, 70.f, -50.f},
        {Kind::MoveAroundBy, true, 70.f, -50.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.kind));
        engine::ActionInterval* original = make(c.kind, 0.25f, 60.f, center);
        original->retain();  // outlives the frames below
        engine::ActionInterval* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->getDuration(), 0.25f);
        const bool toKind = c.kind == Kind::RotateAroundTo || c.kind == Kind::MoveAroundTo;
        if (toKind) {
            EXPECT_NE(dynamic_cast<engine::RotateTo*>(copy), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<engine::RotateBy*>(copy), nullptr);
        }
        EXPECT_EQ(dynamic_cast<Kestrel::RotateAroundTo*>(copy), nullptr);
        EXPECT_EQ(dynamic_cast<Kestrel::MoveAroundTo*>(copy), nullptr);
        EXPECT_EQ(dynamic_cast<Kestrel::RotateAroundBy*>(copy), nullptr);
        EXPECT_EQ(dynamic_cast<Kestrel::MoveAroundBy*>(copy), nullptr);

        engine::Node* n = addNode({100.f, 0.f}, 10.f);
        n->runAction(copy);
        ASSERT_TRUE(runUntilIdle(n));
        EXPECT_EQ(n->getPosition(), Vec2(100.f, 0.f));
        EXPECT_FLOAT_EQ(n->getRotation(), c.copyTurn);

        engine::ActionInterval* reverse = original->reverse();
        EXPECT_EQ(reverse != nullptr, c.reverseExists);
        if (reverse) {
            n->setRotation(10.f);
            n->runAction(reverse);
            ASSERT_TRUE(runUntilIdle(n));
            EXPECT_EQ(n->getPosition(), Vec2(100.f, 0.f));
            EXPECT_FLOAT_EQ(n->getRotation(), c.reverseTurn);
        }
        original->release();
        n->removeFromParentAndCleanup(true);
    }
}

}  // namespace
