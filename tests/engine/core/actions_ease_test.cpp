/*
 * Checks the easing wrappers, first as bare curves and then on nodes. The curve table calls ease
 * directly at 0, 0.5 and 1; the other run tests step frames and compare where the inner action
 * stands. Much of it is about curves that leave the range 0 to 1: positions and angles must follow
 * them, bytes must be held in range, and composites must pass them on to their children. Whatever
 * the curve does on the way, the end must be exact.
 */
#include "engine/core/actions_ease.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actions_fixture.h"
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"

using namespace engine;

namespace {

struct EaseCase {
    std::string name;
    std::function<ActionEase*(ActionInterval*)> make;
    float atHalf;
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, ExactEndsAndMiddle) {
    ActionEase* e = GetParam().make(DelayTime::create(1.f));
    ASSERT_NE(e, nullptr);
    // The ends are compared exactly, the middle with a tolerance. A curve that ended slightly off
    // 1 would leave the inner action slightly off its target.
    EXPECT_EQ(e->ease(0.f), 0.f);
    EXPECT_EQ(e->ease(1.f), 1.f);
    EXPECT_NEAR(e->ease(0.5f), GetParam().atHalf, 1e-6f);
    // This suite has no director fixture and steps no frames, so the pool that frees the created
    // actions is emptied by hand, after the last use of e.
    AutoreleasePool::current().drain();
}

// The in-curves are t to the power of the rate, 0.5² = 0.25, and the out-curves t to the power of
// 1 / rate, so rate 1.5 gives 0.5^(2/3) = 0.63. Quartic out is 1 - 0.5⁴ = 0.9375.
INSTANTIATE_TEST_SUITE_P(
    All, EaseCurve,
    ::testing::Values(
        EaseCase{"In2", [](ActionInterval* a) { return EaseIn::create(a, 2.f); }, 0.25f},
        EaseCase{"In3", [](ActionInterval* a) { return EaseIn::create(a, 3.f); }, 0.125f},
        EaseCase{"Out2", [](ActionInterval* a) { return EaseOut::create(a, 2.f); }, 0.70710678f},
        EaseCase{"Out3", [](ActionInterval* a) { return EaseOut::create(a, 3.f); }, 0.79370053f},
        EaseCase{"Out1_5", [](ActionInterval* a) { return EaseOut::create(a, 1.5f); }, 0.62996052f},
        // 0.25 · (2.70158 · 0.5 − 1.70158)
        EaseCase{"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0876975f},
        // 0.25 · (−2.70158 · 0.5 + 1.70158) + 1
        EaseCase{"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.0876975f},
        EaseCase{"QuarticOut", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); },
                 0.9375f}),
    [](const ::testing::TestParamInfo<EaseCase>& p) { return p.param.name; });

TEST(EaseFactories, RefuseAMissingAction) {
    EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
    EXPECT_EQ(EaseOut::create(nullptr, 2.f), nullptr);
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseQuarticActionOut::create(nullptr), nullptr);
}

using EaseRun = ActionsTest;

TEST_F(EaseRun, OvershootReachesTheNodeUnclampedAndEndsOnTheTarget) {
    Node* n = addNode();
    n->runAction(EaseBackOut::create(MoveTo::create(1.f, Vec2(100.f, 0.f))));
    frames(30);  // t = 0.5
    EXPECT_NEAR(n->getPositionX(), 108.76975f, 1e-3f);
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(100.f, 0.f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EaseRun, BackInDipsBelowTheStartFirst) {
    Node* n = addNode();
    n->setRotation(10.f);
    n->runAction(EaseBackIn::create(RotateBy::create(1.f, 100.f)));
    frames(30);
    // The curve stands at -0.0877 half-way, so the node has turned back by 8.77 degrees from its
    // start at 10, to about 1.23.
    EXPECT_NEAR(n->getRotation(), 10.f - 8.76975f, 1e-3f);
}

TEST_F(EaseRun, OpacityAndColourStayInRangeWhenTheCurveOvershoots) {
    Node* up = addNode();
    Node* down = addNode();
    up->setOpacity(0);
    up->setColor(Color3B{0, 250, 0});
    down->setOpacity(255);
    up->runAction(EaseBackOut::create(FadeTo::create(1.f, 250)));
    up->runAction(EaseBackOut::create(TintTo::create(1.f, 250, 0, 0)));
    // Back-in first runs away from the target, so a fade down from 255 is pushed above 255 before
    // it falls.
    down->runAction(EaseBackIn::create(FadeTo::create(1.f, 5)));
    frames(30);
    EXPECT_EQ(up->getOpacity(), 255);  // 250 · 1.0877 would be 272
    // Both ends of the byte range are hit: red would be 250 · 1.0877 = 272 and green 250 - 272 =
    // -22, so they are held at 255 and 0.
    EXPECT_EQ(up->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(down->getOpacity(), 255);  // 255 + 0.0877 · 250 would be 277
    frames(30);
    EXPECT_EQ(up->getOpacity(), 250);
    EXPECT_EQ(up->getColor(), (Color3B{250, 0, 0}));
    EXPECT_EQ(down->getOpacity(), 5);
}

// The corner jump: quartic ease-out over two moves; it lands exactly on the second target
// after the total time, and the turning point is passed early because of the curve.
TEST_F(EaseRun, CurveOverASequenceSpreadsItsTimeAcrossTheChildren) {
    Node* n = addNode();
    int landed = 0;
    auto* jump = EaseQuarticActionOut::create(Sequence::create(
        {MoveTo::create(0.5f, Vec2(50.f, 50.f)), MoveTo::create(0.5f, Vec2(0.f, 100.f))}));
    // The call-back sits outside the eased part, so it follows real time and fires at 1 s, not
    // when the curve gets close to its end.
    n->runAction(Sequence::create({jump, CallFunc::create([&] { ++landed; })}));
    frames(12);  // t = 0.2 → eased 0.5904: past the turn (0.5)
    // Eased 0.5904 is 0.0904 past the turn, or 0.18 of the second move, which puts the node near
    // (41, 59).
    EXPECT_GT(n->getPositionY(), 50.f);
    EXPECT_LT(n->getPositionX(), 50.f);
    EXPECT_EQ(landed, 0);
    EXPECT_EQ(framesUntilIdle(n), 48);
    EXPECT_EQ(n->getPosition(), Vec2(0.f, 100.f));
    EXPECT_EQ(landed, 1);
}

// A button sliding in: wait, then fade and back-out move together under ease-out 3, then
// a call-back.
TEST_F(EaseRun, NestedCurvesEndExactlyOnTheirTargets) {
    Node* n = addNode();
    n->setOpacity(0);
    n->setPosition(320.f, 100.f);
    int ready = 0;
    // The fade runs under the ease-out alone, while the move runs under the ease-out and its own
    // back-out; both still have to finish on the same frame.
    auto* pair = Spawn::create(
        {FadeTo::create(0.3f, 255), EaseBackOut::create(MoveTo::create(0.3f, Vec2(640.f, 100.f)))});
    n->runAction(Sequence::create(
        {DelayTime::create(0.2f), EaseOut::create(pair, 3.f), CallFunc::create([&] { ++ready; })}));
    // 11 frames are about 0.183 s, just short of the 0.2 s wait. The whole takes 30 frames, which
    // leaves 19.
    frames(11);  // still waiting
    EXPECT_EQ(n->getPosition(), Vec2(320.f, 100.f));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(framesUntilIdle(n), 19);  // 0.5 s in all
    EXPECT_EQ(n->getPosition(), Vec2(640.f, 100.f));
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(ready, 1);
}

TEST_F(EaseRun, CompositesFollowAnOvershootingCurve) {
    Node* chain = addNode();
    Node* pair = addNode();
    int calls = 0;
    chain->runAction(EaseBackOut::create(Sequence::create({MoveBy::create(0.5f, Vec2(10.f, 0.f)),
                                                           MoveBy::create(0.5f, Vec2(10.f, 0.f)),
                                                           CallFunc::create([&] { ++calls; })})));
    pair->runAction(EaseBackIn::create(
        Spawn::create({MoveBy::create(1.f, Vec2(100.f, 0.f)), RotateBy::create(0.5f, 100.f)})));
    frames(30);                                             // t = 0.5
    // Past the end the last move is carried on: 10 from the first, then 10 · (1.0877 - 0.5) / 0.5
    // = 11.754 from the second.
    EXPECT_NEAR(chain->getPositionX(), 21.753950f, 1e-3f);  // 20 · 1.0877
    EXPECT_EQ(calls, 0);  // the end comes when the curve is back at 1
    EXPECT_NEAR(pair->getPositionX(), -8.76975f, 1e-3f);
    // The rotation lasts half as long as the spawn, so its progress is twice the curve's: -0.0877
    // becomes -0.1754, or -17.54 of 100 degrees.
    EXPECT_NEAR(pair->getRotation(), -17.5395f, 1e-3f);
    frames(30);
    EXPECT_EQ(chain->getPositionX(), 20.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pair->getPosition(), Vec2(100.f, 0.f));
    EXPECT_EQ(pair->getRotation(), 100.f);
    EXPECT_EQ(chain->getNumberOfRunningActions() + pair->getNumberOfRunningActions(), 0u);
}

TEST_F(EaseRun, ReverseMirrorsTheCurveAndTheInnerAction) {
    Node* n = addNode();
    auto* there = EaseBackOut::create(MoveBy::create(0.5f, Vec2(30.f, 0.f)));
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    // Played backwards, an ease-out has to become an ease-in, so the reverse changes the type of
    // the wrapper as well as the inner action.
    EXPECT_NE(dynamic_cast<EaseBackIn*>(back), nullptr);
    EXPECT_NE(
        dynamic_cast<EaseIn*>(EaseQuarticActionOut::create(DelayTime::create(1.f))->reverse()),
        nullptr);
    // The wrapper can be reversed only if its inner action can; a move-to cannot, so the result is
    // null.
    EXPECT_EQ(EaseOut::create(MoveTo::create(1.f, Vec2()), 2.f)->reverse(), nullptr);
    n->runAction(Sequence::create({there, back}));
    // Two halves of 0.5 s make 60 frames, and the way back starts where the way out ended, which
    // brings the node exactly to the origin.
    EXPECT_EQ(framesUntilIdle(n), 60);
    EXPECT_EQ(n->getPosition(), Vec2(0.f, 0.f));
}

}  // namespace
