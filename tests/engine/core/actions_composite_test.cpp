/*
 * Checks how sequences, spawns and endless repeats share out time among their children. Most tests
 * run a composite on a node, step frames of a chosen length and compare the node's state, a
 * call-back count or the counters of a ProbeAction. Long frames are used on purpose, so that
 * several children or rounds fall into one step and left-over time has to be carried on. The rest
 * covers stopping half-way, empty and null entries, durations, cloning and reversing.
 */
#include "engine/core/actions_composite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions_fixture.h"
#include "engine/core/actions_basic.h"
#include "engine/core/actions_ease.h"

using namespace engine;

namespace {

using Composite = ActionsTest;

TEST_F(Composite, CallBackAfterAMoveFiresOnTheFrameItsTimeIsReached) {
    Node* n = addNode();
    std::vector<int> firedOn;
    // The fixture raises frameCount_ after drawFrame returns, so during a frame it is still one
    // behind and the call-back adds 1. 0.1 s at 60 frames per second is frame 6.
    n->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(10.f, 0.f)),
                                   CallFunc::create([&] { firedOn.push_back(frameCount_ + 1); })}));
    frames(20);
    EXPECT_EQ(firedOn, std::vector<int>{6});
    EXPECT_EQ(n->getPosition(), Vec2(10.f, 0.f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

struct ChainCase {
    float dt;
    int endFrame;
    float xAfterFirstFrame;
};

class Chain : public ActionsTest, public ::testing::WithParamInterface<ChainCase> {};

// 0.25 + 0.5 + 0.25: time left over by one move goes on into the next, so the chain ends on
// the frame that reaches 1.0 s (dropping it would end a dt = 0.2 chain on frame 7).
TEST_P(Chain, EndsOnTheFrameTheSumIsReached) {
    const ChainCase& c = GetParam();
    Node* n = addNode();
    n->runAction(Sequence::create({MoveBy::create(0.25f, Vec2(1.f, 0.f)),
                                   MoveBy::create(0.5f, Vec2(10.f, 0.f)),
                                   MoveBy::create(0.25f, Vec2(100.f, 0.f))}));
    // The first frame is stepped apart to look at the position within the chain; framesUntilIdle
    // then counts from the second frame, hence the + 1 below.
    frame(c.dt);
    EXPECT_NEAR(n->getPositionX(), c.xAfterFirstFrame, 1e-4f);
    EXPECT_EQ(framesUntilIdle(n, c.dt) + 1, c.endFrame);
    // An exact comparison: 1 + 10 + 100 comes out only if each move is brought to its full end
    // before the next one starts from there.
    EXPECT_EQ(n->getPositionX(), 111.f);
}

// A first frame within the first move covers dt / 0.25 of it, so 1/60 gives 1/15 and 0.2 gives
// 0.8. With 0.8 s the first two moves are over (11) and 0.05 s of the third is done, which adds
// 20. The end frame is 1 s over dt, rounded up: 0.3 needs 4 frames.
INSTANTIATE_TEST_SUITE_P(FrameRates, Chain,
                         ::testing::Values(ChainCase{1.f / 60.f, 60, 1.f / 15.f},
                                           ChainCase{1.f / 30.f, 30, 2.f / 15.f},
                                           ChainCase{0.2f, 5, 0.8f},
                                           ChainCase{0.3f, 4, 2.f},  // 1 + 10 · 0.05 / 0.5
                                           ChainCase{0.8f, 2, 11.f + 100.f * 0.05f / 0.25f}));

TEST_F(Composite, SeveralCallBacksReachedInOneFrameFireInOrderOnce) {
    Node* n = addNode();
    std::string log;
    // The letter is captured by value because the parameter is gone once mark returns, long before
    // the call-back fires; log outlives the frames and is taken by reference.
    auto mark = [&](char c) { return CallFunc::create([&log, c] { log += c; }); };
    n->runAction(
        Sequence::create({mark('a'), DelayTime::create(0.05f), mark('b'), DelayTime::create(0.05f),
                          mark('c'), DelayTime::create(0.45f), mark('d')}));
    EXPECT_EQ(log, "");  // nothing at run time
    // The marks are due at 0, 0.05, 0.1 and 0.55 s. The first frame reaches 0.2 s and passes three
    // of them, the second reaches 0.4 s and passes none, the third reaches 0.6 s and passes the
    // last.
    frame(0.2f);
    EXPECT_EQ(log, "abc");
    frame(0.2f);
    EXPECT_EQ(log, "abc");
    frame(0.2f);
    EXPECT_EQ(log, "abcd");
    frames(3, 0.2f);
    EXPECT_EQ(log, "abcd");
}

TEST_F(Composite, EachElementReadsItsStartWhenReached) {
    Node* n = addNode();
    n->runAction(Sequence::create({DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(100.f, 0.f)),
                                   CallFunc::create([n] { n->setPositionY(40.f); }),
                                   MoveBy::create(0.5f, Vec2(0.f, 10.f))}));
    frame(0.25f);
    n->setPositionX(50.f);  // moved by the game during the wait
    frames(2, 0.25f);       // 0.75 s: half of the move-to, from where the node was at 0.5 s
    EXPECT_FLOAT_EQ(n->getPositionX(), 75.f);
    // At 1 s the call-back sets y to 40, and the move-by started after it reads that value, so it
    // ends at 50. Had it read its start when the sequence began, y would end at 10.
    frames(4, 0.25f);
    EXPECT_EQ(n->getPosition(), Vec2(100.f, 50.f));
}

TEST_F(Composite, ChildrenAreStartedWhenReachedAndStoppedOnce) {
    Node* n = addNode();
    // The test holds its own references so that the counters can still be read after the sequence
    // has ended and been let go.
    RefPtr<ProbeAction> a(ProbeAction::create(0.5f));
    RefPtr<ProbeAction> b(ProbeAction::create(0.5f));
    n->runAction(Sequence::create({a.get(), b.get()}));
    frame(0.25f);
    EXPECT_EQ(b->starts, 0);
    EXPECT_FLOAT_EQ(a->lastT, 0.5f);
    frame(0.5f);  // 0.75 s: a ends, b is half-way
    EXPECT_EQ(a->stops, 1);
    // The frame runs past the end of a, but a still gets a last update with exactly 1, so it
    // finishes on its end value before b takes over the remaining 0.25 s.
    EXPECT_FLOAT_EQ(a->lastT, 1.f);
    EXPECT_EQ(b->starts, 1);
    EXPECT_FLOAT_EQ(b->lastT, 0.5f);
    frame(0.5f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->starts, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_FLOAT_EQ(b->lastT, 1.f);
}

TEST_F(Composite, SpawnRunsChildrenSideBySideAndLetsGoOfTheShortOnes) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Spawn::create({MoveBy::create(0.5f, Vec2(10.f, 0.f)), RotateBy::create(1.f, 90.f),
                                CallFunc::create([&] { ++calls; })}));
    frame(0.25f);
    // An instant inside a spawn has no duration and fires on the first frame, whatever the length
    // of its siblings.
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 5.f);
    EXPECT_FLOAT_EQ(n->getRotation(), 22.5f);
    frame(0.25f);
    EXPECT_EQ(n->getPositionX(), 10.f);
    n->setPositionX(0.f);  // the move is over: it must not put the node back
    frame(0.25f);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(n->getRotation(), 67.5f);
    EXPECT_EQ(framesUntilIdle(n, 0.25f), 1);
    EXPECT_EQ(n->getRotation(), 90.f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Composite, RepeatForeverCarriesLeftOverTimeIntoTheNextRound) {
    Node* n = addNode();
    int rounds = 0;
    n->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(10.f, 0.f))));
    n->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })})));
    frame(0.25f);  // two rounds and half of the third
    EXPECT_NEAR(n->getPositionX(), 25.f, 1e-3f);
    EXPECT_EQ(rounds, 2);
    // 0.5 s falls right on the end of round five, and the call-back must count on this frame even
    // though 0.1 has no exact float value.
    frame(0.25f);
    EXPECT_NEAR(n->getPositionX(), 50.f, 1e-3f);
    EXPECT_EQ(rounds, 5);
    frames(2, 0.25f);
    EXPECT_NEAR(n->getPositionX(), 100.f, 1e-3f);
    EXPECT_EQ(rounds, 10);
    // 600 frames are 10 s, so 100 more rounds on top of 10. Time lost at the round ends would add
    // up here and show in both the count and the position.
    frames(600);
    EXPECT_NEAR(n->getPositionX(), 1100.f, 1e-2f);
    EXPECT_EQ(rounds, 110);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
}

// A round without duration uses up no time, so repeating until the frame's time is spent would not
// come to an end. One round per frame is the rule, and the empty sequence must let the frame
// return as well.
TEST_F(Composite, RepeatedRoundWithoutDurationRunsOncePerFrame) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })})));
    n->runAction(RepeatForever::create(Sequence::create({})));
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(Composite, EmptyAndNullEntriesAreHarmless) {
    Node* n = addNode();
    auto* seq = Sequence::create({nullptr, MoveBy::create(0.5f, Vec2(4.f, 0.f)), nullptr});
    // Null entries are left out when the sequence is built, so they count neither as children nor
    // towards the duration.
    EXPECT_EQ(seq->getChildCount(), 1u);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.5f);
    n->runAction(seq);
    n->runAction(Sequence::create({}));
    n->runAction(Spawn::create({nullptr}));
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(framesUntilIdle(n, 0.25f), 2);
    EXPECT_EQ(n->getPositionX(), 4.f);
}

TEST_F(Composite, DurationsAddUpInSequenceAndTakeTheLongestInSpawn) {
    auto* m = MoveBy::create(0.3f, Vec2());
    auto* d = DelayTime::create(0.5f);
    auto* c = CallFunc::create([] {});
    // The same children go into several composites; nothing is started, and just the durations are
    // read. The call-back counts as 0, so the sequence has 0.3 + 0.5 = 0.8 and the spawn the
    // longest, 0.5. The ease takes over the duration of what it wraps.
    EXPECT_FLOAT_EQ(Sequence::create({m, d, c})->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(Spawn::create({m, d, c})->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(EaseIn::create(Sequence::create({m, d}), 2.f)->getDuration(), 0.8f);
}

struct StopCase {
    std::string name;
    std::function<Action*(CallFunc*)> wrap;  // the move of 1 s towards x = 100, then the call
};

class StopFreezes : public ActionsTest, public ::testing::WithParamInterface<StopCase> {};

// Stopping a node's actions leaves it where it stands; nothing pending fires.
TEST_P(StopFreezes, WhereItStandsWithoutCallBacks) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(GetParam().wrap(CallFunc::create([&] { ++calls; })));
    // 0.5 s is about half-way in every case and before the call-back is due, at 0.9 s or 1 s.
    frames(30);
    n->stopAllActions();
    const Vec2 at = n->getPosition();
    // The bounds are wide because the cases stand at different places: a plain move is near 50,
    // the eased one near 71.
    EXPECT_GT(at.x, 1.f);
    EXPECT_LT(at.x, 99.f);
    frames(120);
    EXPECT_EQ(n->getPosition(), at);
    EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StopFreezes,
    ::testing::Values(
        StopCase{"Sequence",
                 [](CallFunc* c) {
                     return Sequence::create({MoveTo::create(1.f, Vec2(100.f, 0.f)), c});
                 }},
        StopCase{"Spawn",
                 [](CallFunc* c) {
                     // Placed directly in the spawn the call would fire on the first frame, so a
                     // delay in a sequence of its own keeps it pending.
                     return Spawn::create({MoveTo::create(1.f, Vec2(100.f, 0.f)),
                                           Sequence::create({DelayTime::create(0.9f), c})});
                 }},
        StopCase{"EasedSequence",
                 [](CallFunc* c) {
                     return EaseOut::create(
                         Sequence::create({MoveTo::create(1.f, Vec2(100.f, 0.f)), c}), 2.f);
                 }},
        StopCase{"RepeatForever",
                 [](CallFunc* c) {
                     return RepeatForever::create(
                         Sequence::create({MoveBy::create(1.f, Vec2(100.f, 0.f)), c}));
                 }}),
    [](const ::testing::TestParamInfo<StopCase>& p) { return p.param.name; });

TEST_F(Composite, StopReachesOnlyTheRunningChild) {
    Node* n = addNode();
    RefPtr<ProbeAction> a(ProbeAction::create(0.5f));
    RefPtr<ProbeAction> b(ProbeAction::create(0.5f));
    RefPtr<ProbeAction> s1(ProbeAction::create(0.2f));
    RefPtr<ProbeAction> s2(ProbeAction::create(1.f));
    n->runAction(Sequence::create({a.get(), b.get()}));
    n->runAction(Spawn::create({s1.get(), s2.get()}));
    // After 0.25 s the sequence is inside a and has not reached b, while s1 with its 0.2 s is
    // already over. That gives the one stop for a and none for b.
    frame(0.25f);
    n->stopAllActions();
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->starts, 0);
    EXPECT_EQ(b->stops, 0);
    EXPECT_EQ(s1->stops, 1);  // ended on its own, not stopped again
    EXPECT_EQ(s2->stops, 1);
}

TEST_F(Composite, CloneRunsTheSameAndReverseComesBack) {
    Node* a = addNode();
    Node* b = addNode();
    RefPtr<Sequence> seq(Sequence::create(
        {MoveBy::create(0.25f, Vec2(10.f, 0.f)),
         Spawn::create({RotateBy::create(0.5f, 90.f), MoveBy::create(0.25f, Vec2(0.f, 4.f))})}));
    a->runAction(seq);
    b->runAction(seq->clone());
    frames(3, 0.25f);
    EXPECT_EQ(a->getPosition(), Vec2(10.f, 4.f));
    EXPECT_EQ(b->getPosition(), a->getPosition());
    EXPECT_EQ(b->getRotation(), 90.f);
    // Reversing turns the order round: the spawn is undone first, then the first move. Half of the
    // spawn's 0.5 s takes the rotation from 90 to 45.
    a->runAction(seq->reverse());
    frame(0.25f);  // the spawn's shorter move waits until the last quarter
    EXPECT_EQ(a->getPositionY(), 4.f);
    EXPECT_FLOAT_EQ(a->getRotation(), 45.f);
    frames(2, 0.25f);
    EXPECT_EQ(a->getPosition(), Vec2(0.f, 0.f));
    EXPECT_FLOAT_EQ(a->getRotation(), 0.f);
    // One child without an opposite is enough to leave the whole composite without one, so the
    // result is null, not a partial reverse.
    EXPECT_EQ(Sequence::create({MoveTo::create(1.f, Vec2())})->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(MoveTo::create(1.f, Vec2()))->reverse(), nullptr);
}

}  // namespace
