#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actions_fixture.h"
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"

using namespace engine;

namespace {

// Call-backs that pull the ground from under the running action: the action must stop
// touching its children (and the node) at once, and nothing may be used after it is freed.

struct NestingCase {
    std::string name;
    /// Wraps `call` so that it is reached after about 0.1 s, with `after` (which must never
    /// fire) due later in the same frame or afterwards.
    std::function<Action*(FiniteTimeAction* call, FiniteTimeAction* after)> wrap;
};

class CallBackRemovesItsNode : public ActionsTest,
                               public ::testing::WithParamInterface<NestingCase> {};

TEST_P(CallBackRemovesItsNode, TheLastReferenceGoesWithoutHarm) {
    Node* n = addNode();  // held by the scene alone
    Node* sibling = addNode();
    int after = 0;
    n->runAction(GetParam().wrap(CallFunc::create([n] { n->removeFromParent(); }),
                                 CallFunc::create([&] { ++after; })));
    n->runAction(MoveBy::create(1.f, Vec2(5.f, 0.f)));
    sibling->runAction(MoveBy::create(1.f, Vec2(5.f, 0.f)));
    const std::size_t alive = Ref::liveObjectCount();
    frames(4, 0.25f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_LT(Ref::liveObjectCount(), alive);  // the node and its actions are gone
    EXPECT_EQ(sibling->getPositionX(), 5.f);   // the others ran on undisturbed
}

INSTANTIATE_TEST_SUITE_P(
    Nestings, CallBackRemovesItsNode,
    ::testing::Values(
        NestingCase{"Sequence",
                    [](FiniteTimeAction* call, FiniteTimeAction* after) {
                        return Sequence::create({DelayTime::create(0.1f), call, after,
                                                 MoveBy::create(0.2f, Vec2(1.f, 0.f))});
                    }},
        NestingCase{"SpawnInSequence",
                    [](FiniteTimeAction* call, FiniteTimeAction* after) {
                        return Sequence::create(
                            {Spawn::create({MoveBy::create(0.3f, Vec2(1.f, 0.f)),
                                            Sequence::create({DelayTime::create(0.1f), call}),
                                            Sequence::create({DelayTime::create(0.1f), after})}),
                             after->clone()});
                    }},
        NestingCase{"Eased",
                    [](FiniteTimeAction* call, FiniteTimeAction* after) {
                        return EaseIn::create(
                            Sequence::create({DelayTime::create(0.1f), call, after,
                                              MoveBy::create(0.2f, Vec2(1.f, 0.f))}),
                            1.f);
                    }},
        NestingCase{"RepeatForever",  // several rounds fall in one frame
                    [](FiniteTimeAction* call, FiniteTimeAction* after) {
                        return RepeatForever::create(
                            Sequence::create({DelayTime::create(0.05f), call, after}));
                    }}),
    [](const ::testing::TestParamInfo<NestingCase>& p) { return p.param.name; });

using Reentrancy = ActionsTest;

TEST_F(Reentrancy, CallBackStoppingAllActionsFreezesTheNode) {
    Node* n = addNode();
    int after = 0;
    n->runAction(RotateBy::create(1.f, 100.f));
    n->runAction(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([n] { n->stopAllActions(); }),
                          CallFunc::create([&] { ++after; })}));
    frame(0.25f);
    EXPECT_FLOAT_EQ(n->getRotation(), 25.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(n->getRotation(), 25.f);
    EXPECT_EQ(after, 0);
}

TEST_F(Reentrancy, CallBackRunningANewActionStartsItNextFrame) {
    Node* n = addNode();
    int done = 0;
    n->runAction(Sequence::create(
        {MoveBy::create(0.25f, Vec2(10.f, 0.f)), CallFunc::create([n, &done] {
             n->runAction(Sequence::create(
                 {MoveBy::create(0.5f, Vec2(0.f, 10.f)), CallFunc::create([&done] { ++done; })}));
         })}));
    frame(0.25f);
    EXPECT_EQ(n->getPosition(), Vec2(10.f, 0.f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);  // the first ended, the new one waits
    frame(0.25f);
    EXPECT_EQ(n->getPosition(), Vec2(10.f, 5.f));
    frame(0.25f);
    EXPECT_EQ(n->getPosition(), Vec2(10.f, 10.f));
    EXPECT_EQ(done, 1);
}

// The call-back stops its own sequence and runs that very object again: the sequence must
// notice the restart and neither finish the old run nor fire the old run's later calls.
TEST_F(Reentrancy, CallBackRestartingItsOwnSequence) {
    Node* n = addNode();
    int calls = 0;
    int after = 0;
    Sequence* seq = nullptr;
    seq = Sequence::create({CallFunc::create([n, &seq, &calls] {
                                if (++calls == 1) {
                                    RefPtr<Sequence> keep(seq);
                                    n->stopAllActions();
                                    n->runAction(seq);
                                }
                            }),
                            CallFunc::create([&] { ++after; }),
                            MoveBy::create(0.5f, Vec2(10.f, 0.f))});
    n->runAction(seq);
    frame(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(framesUntilIdle(n, 0.25f), 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(n->getPositionX(), 10.f);
}

TEST_F(Reentrancy, CallBackStoppingAllActionsSkipsTheRestOfItsSpawn) {
    // A spawn whose first child's call-back stops every action: the later children of the
    // same spawn must not be stepped any more this frame.
    Node* n = addNode();
    RefPtr<ProbeAction> probe(ProbeAction::create(1.f));
    n->runAction(Spawn::create({CallFunc::create([n] { n->stopAllActions(); }), probe.get()}));
    frame();
    EXPECT_EQ(probe->updates, 0);
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Reentrancy, NodeDestroyedWhileItsRepeatIsStopped) {
    // A repeat on a child whose parent removes everything from a call-back of its own.
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    int rounds = 0;
    child->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })})));
    parent->runAction(Sequence::create(
        {DelayTime::create(0.3f), CallFunc::create([parent] { parent->removeFromParent(); })}));
    frames(2, 0.25f);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    const int seen = rounds;
    frames(4, 0.25f);
    EXPECT_EQ(rounds, seen);
}

// An action further down this frame's list, stopped and run again by an earlier call-back,
// starts afresh like any action run during the pass: its first step is in the next frame.
TEST_F(Reentrancy, AnActionRunAgainByAnEarlierCallBackStartsNextFrame) {
    Node* a = addNode();
    Node* b = addNode();
    RefPtr<ProbeAction> probe(ProbeAction::create(1.f));
    a->runAction(CallFunc::create([b, &probe] {
        b->stopAction(probe.get());
        b->runAction(probe.get());
    }));
    b->runAction(probe.get());
    frame();
    EXPECT_EQ(probe->starts, 2);
    EXPECT_EQ(probe->updates, 0) << "stepped on the frame it was run again";
    EXPECT_EQ(probe->getElapsed(), 0.0);
    frame();
    EXPECT_EQ(probe->updates, 1);
    EXPECT_NEAR(probe->getElapsed(), kFrame, 1e-7);
}

}  // namespace
