#include <gtest/gtest.h>

#include "engine/core/action.h"
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/node.h"
#include "engine_fixture.h"

using engine::Node;
using engine::RefPtr;
using engine::RefVector;

namespace {

/// An action that, on its first step, runs a function (removing nodes, stopping actions).
class OnStep : public engine::ActionInterval {
  public:
    static OnStep* make(std::function<void(OnStep*)> fn, float duration = 1.f) {
        auto* a = new OnStep();
        a->initWithDuration(duration);
        a->fn_ = std::move(fn);
        a->autorelease();
        return a;
    }
    void update(float) override {
        if (fn_) fn_(this);
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    OnStep* clone() const override { return nullptr; }
    OnStep* reverse() const override { return nullptr; }
    int stops = 0;

  private:
    std::function<void(OnStep*)> fn_;
};

TEST(RefCounting, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    const auto base = engine::Ref::liveObjectCount();
    Node* kept = Node::create();
    RefPtr<Node> hold(kept);
    Node::create();
    EXPECT_EQ(engine::Ref::liveObjectCount(), base + 2);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), base + 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    hold = nullptr;
    EXPECT_EQ(engine::Ref::liveObjectCount(), base);
}

TEST(RefCounting, RetainingVectorOwnsItsElements) {
    const auto base = engine::Ref::liveObjectCount();
    {
        RefVector<Node> v;
        v.pushBack(Node::create());
        v.pushBack(Node::create());
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), base + 2);
        RefVector<Node> copy = v;
        v.eraseObject(copy[0]);
        EXPECT_EQ(engine::Ref::liveObjectCount(), base + 2);
        EXPECT_EQ(v.size(), 1u);
    }
    EXPECT_EQ(engine::Ref::liveObjectCount(), base);
}

TEST_F(EngineFixture, ActionMayRemoveItsOwnTargetHeldOnlyByTheScene) {
    Node* n = Node::create();
    scene_->addChild(n);
    bool ran = false;
    n->runAction(OnStep::make([&](OnStep* self) {
        ran = true;
        self->getTarget()->removeFromParent();  // last reference goes; must not free under us
        EXPECT_EQ(self->getTarget(), nullptr);  // clean-up stopped this very action
    }));
    frames(3);
    EXPECT_TRUE(ran);
}

TEST_F(EngineFixture, ActionMayStopAnotherNodesActionsAndRemoveThatNode) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene_->addChild(a);
    scene_->addChild(b);
    int bSteps = 0;
    OnStep* bAction = OnStep::make([&](OnStep*) { ++bSteps; });
    a->runAction(OnStep::make([&](OnStep*) {
        if (b) b->removeFromParent();  // the scene held b's last reference
        b = nullptr;
    }));
    b->runAction(bAction);
    frames(2);
    EXPECT_EQ(bSteps, 0);  // removed before its turn in the same frame
}

TEST_F(EngineFixture, StoppingActionsFreezesAndStopsEachOnce) {
    Node* n = Node::create();
    scene_->addChild(n);
    OnStep* a = OnStep::make(nullptr);
    RefPtr<OnStep> keep(a);
    n->runAction(a);
    frames(2);
    n->stopAllActions();
    n->stopAllActions();
    frames(2);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(a->getTarget(), nullptr);
}

TEST_F(EngineFixture, ActionRunDuringAPassStartsNextFrame) {
    Node* n = Node::create();
    scene_->addChild(n);
    int innerSteps = 0;
    n->runAction(OnStep::make(
        [&](OnStep* self) {
            if (innerSteps == 0 && self->getElapsed() < 0.02)
                n->runAction(OnStep::make([&](OnStep*) { ++innerSteps; }));
        },
        10.f));
    frames(1);
    EXPECT_EQ(innerSteps, 0);
    frames(1);
    EXPECT_EQ(innerSteps, 1);
}

TEST_F(EngineFixture, DestroyedNodeTakesItsActionsAlong) {
    Node* n = Node::create();
    n->runAction(OnStep::make(nullptr));  // never added: the action waits
    EXPECT_EQ(engine::Director::getInstance()->getActionManager().getTotalActionCount(), 1u);
    engine::AutoreleasePool::current().drain();  // the node goes
    EXPECT_EQ(engine::Director::getInstance()->getActionManager().getTotalActionCount(), 0u);
}

/// An action whose stop puts its node back where it started, as a shake does.
class PutsBackOnStop : public engine::ActionInterval {
  public:
    static PutsBackOnStop* make() {
        auto* a = new PutsBackOnStop();
        a->initWithDuration(10.f);
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        start_ = target->getPosition();
    }
    void stop() override {
        if (target_) target_->setPosition(start_);
        ActionInterval::stop();
    }
    PutsBackOnStop* clone() const override { return nullptr; }
    PutsBackOnStop* reverse() const override { return nullptr; }

  private:
    engine::Vec2 start_;
};

// A node kept alive only by one of its own actions (a call-back that holds it): stopping its
// actions lets that reference go, and every other action must still be stopped on a live node.
TEST_F(EngineFixture, StoppingTheActionThatHoldsTheNodeStopsTheOthersOnALiveNode) {
    Node* n = Node::create();
    RefPtr<Node> holder(n);
    n->runAction(engine::Sequence::create(
        {engine::DelayTime::create(10.f), engine::CallFunc::create([holder] {})}));
    n->runAction(PutsBackOnStop::make());
    engine::AutoreleasePool::current().drain();  // the manager alone holds the actions
    holder = nullptr;  // the first action's call-back now holds the only reference
    const std::size_t before = engine::Ref::liveObjectCount();
    n->stopAllActions();
    engine::AutoreleasePool::current().drain();
    EXPECT_LT(engine::Ref::liveObjectCount(), before) << "the node was not let go";
    EXPECT_EQ(engine::Director::getInstance()->getActionManager().getTotalActionCount(), 0u);
}

}  // namespace
