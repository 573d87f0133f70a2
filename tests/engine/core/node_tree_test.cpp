/*
 * Builds small node trees, hangs them in the fixture's scene, steps frames and checks draw order,
 * enter and exit order, updates, actions and sprite geometry. TraceNode writes its callbacks into
 * a log owned by the fixture, so an order of calls can be compared as one list of strings, while
 * CountingAction counts its steps in a variable of the test body. Joining the running scene writes
 * enter lines too, so the tests that look at drawing or updating clear the log after addChild and
 * before they step frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/sprite.h"
#include "engine_fixture.h"

using engine::Node;
using engine::Sprite;

namespace {

/// Records its name when drawn and when updated.
class TraceNode : public Node {
  public:
    static TraceNode* make(std::vector<std::string>* log, std::string name) {
        auto* n = new TraceNode();
        n->log_ = log;
        n->setName(std::move(name));
        n->autorelease();
        return n;
    }
    void draw(engine::Renderer&, const engine::AffineTransform&) override {
        log_->push_back(getName());
    }
    void update(float) override { log_->push_back("update " + getName()); }
    void onEnter() override {
        // Logged ahead of the base call, so that a parent's line comes before any that its
        // children write from inside that call.
        log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Node::onExit();
    }

  private:
    std::vector<std::string>* log_ = nullptr;
};

/// The log outlives the scene, which is torn down after the test body.
class NodeTree : public EngineFixture {
  protected:
    // A vector local to a test body would be gone while nodes left in the scene could still log
    // their exit through their raw pointer.
    std::vector<std::string> log;
};

/// An endless action that counts its steps.
class CountingAction : public engine::ActionInterval {
  public:
    static CountingAction* make(int* steps) {
        auto* a = new CountingAction();
        // The duration only has to outlast the few frames a test steps, since a finished action
        // would stop counting.
        a->initWithDuration(1000.f);
        a->steps_ = steps;
        a->autorelease();
        return a;
    }
    void update(float) override { ++*steps_; }
    // Neither a copy nor a reverse exists, both give null, so this action is only fit to be run
    // directly.
    CountingAction* clone() const override { return nullptr; }
    CountingAction* reverse() const override { return nullptr; }

  private:
    int* steps_ = nullptr;
};

TEST_F(NodeTree, ChildrenDrawByZThenArrivalNegativeBeforeParent) {
    TraceNode* parent = TraceNode::make(&log, "parent");
    parent->addChild(TraceNode::make(&log, "a+1"), 1);
    parent->addChild(TraceNode::make(&log, "b-1"), -1);
    parent->addChild(TraceNode::make(&log, "c0"), 0);
    parent->addChild(TraceNode::make(&log, "d+1"), 1);
    parent->addChild(TraceNode::make(&log, "e-1"), -1);
    scene_->addChild(parent);
    log.clear();
    frames(1);
    // Sorted by z, ties in the order of addChild: -1 gives b and e, then comes the parent itself,
    // then 0 gives c and 1 gives a and d. A child at z 0 therefore draws after its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "e-1", "parent", "c0", "a+1", "d+1"}));
}

TEST_F(NodeTree, ChangingZOrderMovesTheChildBehindItsNewPeers) {
    // A plain Node, so the parent adds no line of its own to the log.
    Node* parent = Node::create();
    TraceNode* a = TraceNode::make(&log, "a");
    parent->addChild(a, 5);
    parent->addChild(TraceNode::make(&log, "b"), 2);
    parent->addChild(TraceNode::make(&log, "c"), 2);
    a->setLocalZOrder(2);  // now the latest arrival at z 2
    scene_->addChild(parent);
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(NodeTree, EnterAndExitFollowTheRunningScene) {
    TraceNode* parent = TraceNode::make(&log, "p");
    parent->addChild(TraceNode::make(&log, "k"));
    // A child added to a parent that is off stage must not enter yet; it waits until the parent
    // joins the running scene.
    EXPECT_TRUE(log.empty());
    scene_->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"enter p", "enter k"}));
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit p", "exit k"}));
}

TEST_F(EngineFixture, RemovalWithCleanupStopsActionsWithoutPausesThem) {
    int stepsA = 0, stepsB = 0;
    Node* a = Node::create();
    Node* b = Node::create();
    // Removal drops the scene's reference, yet both nodes are queried afterwards and b is added a
    // second time.
    engine::RefPtr<Node> keepA(a), keepB(b);
    scene_->addChild(a);
    scene_->addChild(b);
    a->runAction(CountingAction::make(&stepsA));
    b->runAction(CountingAction::make(&stepsB));
    frames(2);
    a->removeFromParentAndCleanup(true);
    b->removeFromParentAndCleanup(false);
    frames(2);
    // Both counts stand at 2 after four frames: the last two ran with the nodes off stage. Adding
    // b again resumes its action, so one more frame makes 3.
    EXPECT_EQ(stepsA, 2);
    EXPECT_EQ(stepsB, 2);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);  // paused, not lost
    scene_->addChild(b);
    frames(1);
    EXPECT_EQ(stepsB, 3);
}

TEST_F(NodeTree, UpdateRunsOnlyWhileOnStageAndStopsAtCleanup) {
    TraceNode* n = TraceNode::make(&log, "n");
    engine::RefPtr<Node> keep(n);
    n->scheduleUpdate();
    frames(1);
    EXPECT_TRUE(log.empty());  // not in the scene yet
    scene_->addChild(n);
    log.clear();
    frames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update n"), 2);
    n->removeFromParent();
    EXPECT_FALSE(n->isUpdateScheduled());
}

TEST_F(EngineFixture, ActionsRunOnANodeBeforeItIsAddedWaitForIt) {
    int steps = 0;
    Node* n = Node::create();
    engine::RefPtr<Node> keep(n);  // off stage, nothing else holds it across frames
    n->runAction(CountingAction::make(&steps));
    frames(3);
    EXPECT_EQ(steps, 0);
    scene_->addChild(n);
    frames(3);
    // The three frames spent off stage are not made up for, otherwise this would be 6.
    EXPECT_EQ(steps, 3);
}

TEST_F(EngineFixture, SpriteTakesThePictureSizeInPoints) {
    engine::Director::getInstance()->setContentScaleFactor(2.f);
    auto* t = new engine::Texture(64, 32, 2.f);
    Sprite* s = Sprite::createWithTexture(t);
    t->release();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(32, 16));
    s->setPosition(10, 10);
    s->setScale(2);
    // The content is 64 × 32 pixels at 2 pixels a point, so 32 × 16 points, and the scale of 2
    // doubles that to 64 × 32. The box is centred on the position: 10 - 32 = -22 and 10 - 16 = -6.
    EXPECT_EQ(s->getBoundingBox(), engine::Rect(-22, -6, 64, 32));
}

TEST_F(EngineFixture, MissingPictureGivesNoSprite) {
    EXPECT_EQ(Sprite::create("no_such_picture.png"), nullptr);
}

}  // namespace

TEST_F(NodeTree, RemoveAndForgetTakesTheChildOutAndClearsTheReferenceFirst) {
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    // The call nulls the pointer it is given, so a second reference is needed to look at the child
    // afterwards and to keep it alive once the parent lets go.
    engine::RefPtr<engine::Node> watch(child);
    engine::removeAndForget(child);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
    engine::removeAndForget(child);  // already gone: nothing happens
    EXPECT_EQ(child, nullptr);
}
