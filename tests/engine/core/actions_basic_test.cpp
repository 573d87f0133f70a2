/*
 * Checks the leaf actions one at a time, by two routes. Tables call normalizeAngles, or
 * startWithTarget and update, directly and compare the results at chosen points; the other tests
 * hand actions to runAction and step frames through the fixture. The direct route has to keep the
 * order create, prepare, start, update, stop, because a start value is read from the node at the
 * start. The frame-driven tests rely on 60 default frames making one second.
 */
#include "engine/core/actions_basic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actions_fixture.h"

using namespace engine;

namespace {

// ----- angle normalisation -----

struct AngleCase {
    float start;
    float end;
    float normalizedStart;
    float diff;
};

class RotateToAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(RotateToAngles, TakesTheShorterWay) {
    const AngleCase& c = GetParam();
    float s = 0.f;
    float d = 0.f;
    RotateTo::normalizeAngles(c.start, c.end, s, d);
    EXPECT_FLOAT_EQ(s, c.normalizedStart);
    EXPECT_FLOAT_EQ(d, c.diff);
}

// The start is reduced by whole turns but keeps its sign, so 720 becomes 0 and -400 becomes -40.
// The difference is then brought into -180 to 180: 350 to 10 gives -340, hence +20, and 0 to 181
// gives -179. Half a turn keeps the sign it comes out with.
INSTANTIATE_TEST_SUITE_P(
    Table, RotateToAngles,
    ::testing::Values(AngleCase{350.f, 10.f, 350.f, 20.f}, AngleCase{0.f, 180.f, 0.f, 180.f},
                      AngleCase{0.f, 181.f, 0.f, -179.f}, AngleCase{-350.f, 10.f, -350.f, 0.f},
                      AngleCase{-350.f, 20.f, -350.f, 10.f}, AngleCase{720.f, 90.f, 0.f, 90.f},
                      AngleCase{370.f, 0.f, 10.f, -10.f}, AngleCase{-190.f, 0.f, -190.f, -170.f},
                      AngleCase{10.f, -170.f, 10.f, -180.f}, AngleCase{540.f, 0.f, 180.f, -180.f},
                      AngleCase{0.f, -181.f, 0.f, 179.f}, AngleCase{-400.f, -30.f, -40.f, 10.f},
                      AngleCase{90.f, 90.f, 90.f, 0.f}));

using LeafActions = ActionsTest;

// The turn runs on past 360 instead of folding back: from 350 by +20, so 30 frames give 360 and 60
// give 370, not the 10 that was asked for.
TEST_F(LeafActions, RotateToTurnsFromTheNormalisedStart) {
    Node* n = addNode();
    n->setRotation(350.f);
    n->runAction(RotateTo::create(1.f, 10.f));
    frames(30);
    EXPECT_NEAR(n->getRotation(), 360.f, 1e-3f);
    frames(30);
    EXPECT_FLOAT_EQ(n->getRotation(), 370.f);
}

// ----- values along the way, driven directly -----

struct LeafCase {
    std::string name;
    std::function<void(Node*)> prepare;
    std::function<ActionInterval*()> make;
    std::function<std::string(const Node*)> read;
    std::string atHalf;
    std::string atEnd;
};

std::string pos(const Node* n) {
    return std::to_string(n->getPositionX()) + "," + std::to_string(n->getPositionY());
}

class LeafValues : public ActionsTest, public ::testing::WithParamInterface<LeafCase> {};

TEST_P(LeafValues, StartValuesAreReadWhenStartedAndTheEndIsExact) {
    const LeafCase& c = GetParam();
    Node* n = addNode();
    ActionInterval* a = c.make();  // made before the node is set up: the start is read later
    c.prepare(n);
    // No frame runs in this test, so the action moves by these calls alone and update gets the
    // exact progress, free of summed frame times.
    a->startWithTarget(n);
    a->update(0.5f);
    EXPECT_EQ(c.read(n), c.atHalf);
    a->update(1.f);
    EXPECT_EQ(c.read(n), c.atEnd);
    a->stop();
}

// Opacity and colour show the rounding: half of 0 to 255 is 127.5 and must read 128, where cutting
// off would give 127. The by-kinds add to the prepared value, so RotateBy goes to 30 - 45 = -15
// and then to 30 - 90 = -60.
INSTANTIATE_TEST_SUITE_P(
    Table, LeafValues,
    ::testing::Values(
        LeafCase{"MoveTo", [](Node* n) { n->setPosition(10.f, -20.f); },
                 [] { return MoveTo::create(1.f, Vec2(30.f, 20.f)); }, pos, "20.000000,0.000000",
                 "30.000000,20.000000"},
        LeafCase{"MoveBy", [](Node* n) { n->setPosition(10.f, -20.f); },
                 [] { return MoveBy::create(1.f, Vec2(30.f, 20.f)); }, pos, "25.000000,-10.000000",
                 "40.000000,0.000000"},
        LeafCase{"ScaleToUniform", [](Node* n) { n->setScale(2.f, 4.f); },
                 [] { return ScaleTo::create(1.f, 0.f); },
                 [](const Node* n) {
                     return std::to_string(n->getScaleX()) + "," + std::to_string(n->getScaleY());
                 },
                 "1.000000,2.000000", "0.000000,0.000000"},
        LeafCase{"ScaleToXY", [](Node* n) { n->setScale(1.f); },
                 [] { return ScaleTo::create(1.f, 0.1f, 1.f); },
                 [](const Node* n) {
                     return std::to_string(n->getScaleX()) + "," + std::to_string(n->getScaleY());
                 },
                 "0.550000,1.000000", "0.100000,1.000000"},
        LeafCase{"RotateBy", [](Node* n) { n->setRotation(30.f); },
                 [] { return RotateBy::create(1.f, -90.f); },
                 [](const Node* n) { return std::to_string(n->getRotation()); }, "-15.000000",
                 "-60.000000"},
        LeafCase{"FadeTo", [](Node* n) { n->setOpacity(0); },
                 [] { return FadeTo::create(1.f, 255); },
                 [](const Node* n) { return std::to_string(n->getOpacity()); }, "128", "255"},
        LeafCase{"TintTo",
                 [](Node* n) {
                     n->setColor(Color3B{255, 0, 100});
                 },
                 [] { return TintTo::create(1.f, 0, 255, 100); },
                 [](const Node* n) {
                     const Color3B c = n->getColor();
                     return std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                            std::to_string(c.b);
                 },
                 "128,128,100", "0,255,100"}),
    [](const ::testing::TestParamInfo<LeafCase>& p) { return p.param.name; });

TEST_F(LeafActions, InstantsActOnTheirFirstStep) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Hide::create());
    n->runAction(CallFunc::create([&] { ++calls; }));
    // runAction by itself changes nothing here; the effect comes with the next frame.
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->runAction(Show::create());
    frames(3);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(calls, 1);
}

// Elapsed time over duration would divide by zero here, yet the action must still reach its exact
// end and finish within a single frame.
TEST_F(LeafActions, ZeroDurationLandsOnTheFirstFrame) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0.f, Vec2(7.f, 8.f)));
    EXPECT_EQ(framesUntilIdle(n), 1);
    EXPECT_EQ(n->getPosition(), Vec2(7.f, 8.f));
}

TEST_F(LeafActions, CloneStartsAfreshAndReverseUndoesTheByKinds) {
    Node* a = addNode();
    Node* b = addNode();
    a->setPosition(100.f, 0.f);
    RefPtr<MoveBy> move(MoveBy::create(0.5f, Vec2(10.f, 5.f)));  // outlives its run
    // The original and the clone read their own starts: a goes from (100, 0) to (110, 5), b from
    // the origin to (10, 5).
    b->runAction(move->clone());
    a->runAction(move);
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(110.f, 5.f));
    EXPECT_EQ(b->getPosition(), Vec2(10.f, 5.f));
    // The reverse moves by (-10, -5) from wherever the node stands, so it reaches (100, 0) because
    // the first run left a at (110, 5).
    a->runAction(move->reverse());
    a->runAction(RotateBy::create(0.5f, 45.f)->reverse());
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(100.f, 0.f));
    EXPECT_FLOAT_EQ(a->getRotation(), -45.f);
    // The to-kinds have no opposite.
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1.f, 2.f)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1.f, 2.f)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1.f, 2)->reverse(), nullptr);
    EXPECT_EQ(TintTo::create(1.f, Color3B::BLACK)->reverse(), nullptr);
    // Without a function the factory returns null instead of an action, so a caller has to expect
    // that.
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
}

}  // namespace
