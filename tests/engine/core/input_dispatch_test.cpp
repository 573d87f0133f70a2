/*
 * Checks which listener hears a touch or key and what follows from its answer. Each test puts
 * nodes into the fixture's running scene, attaches listeners to them and feeds events straight to
 * the dispatcher, without a window. The handlers note what they hear in a shared log, so one
 * comparison covers both who was called and in what order. A touch is offered at its beginning,
 * and the listener that claims it then receives the moves and the end or the cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine_fixture.h"

using engine::EventListenerKeyboard;
using engine::EventListenerTouchOneByOne;
using engine::KeyCode;
using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

class InputDispatch : public EngineFixture {
  protected:
    engine::EventDispatcher& events() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    /// A node in the scene at z with a touch listener that logs and claims when told to.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims) {
        auto* l = EventListenerTouchOneByOne::create();
        // The name and the answer are copied into the handler, because the arguments are gone by
        // the time a touch arrives. The x coordinate is cut to an int, so a touch at 7 is logged
        // as "low began 7" for a listener named "low".
        l->onTouchBegan = [this, name, claims](Touch* t) {
            log.push_back(name + " began " + std::to_string(int(t->getLocation().x)));
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + " cancelled"); };
        // Swallowing matters just once a listener has claimed the touch: one that refuses still
        // lets the next be asked.
        l->swallowTouches = true;
        events().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // The scene keeps the node alive, and the caller gets a plain pointer that must not be used
    // once the node has been removed and released.
    Node* child(int z) {
        Node* n = Node::create();
        scene_->addChild(n, z);
        return n;
    }
    std::vector<std::string> log;
};

TEST_F(InputDispatch, TopmostDrawnListenerIsAskedFirstAndClaimerGetsTheRest) {
    Node* low = child(0);
    Node* high = child(5);
    Node* inner = Node::create();
    low->addChild(inner, 10);  // drawn after low, still under high
    // The drawing order is low, inner, high, since inner's z of 10 counts only among low's
    // children. Asking goes the other way: high refuses, inner claims, and low is not asked
    // although it would claim. The listeners are added in another order, so registration cannot
    // explain the result.
    listen(low, "low", true);
    listen(high, "high", false);
    listen(inner, "inner", true);
    events().dispatchTouchBegan(1, Vec2(7, 0));
    events().dispatchTouchMoved(1, Vec2(8, 0));
    events().dispatchTouchEnded(1, Vec2(9, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"high began 7", "inner began 7", "inner moved",
                                             "inner ended"}));
}

TEST_F(InputDispatch, RefusedTouchReachesNobodyAfterwards) {
    listen(child(0), "a", false);
    events().dispatchTouchBegan(1, Vec2(1, 0));
    events().dispatchTouchMoved(1, Vec2(2, 0));
    events().dispatchTouchEnded(1, Vec2(3, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a began 1"}));
    // A touch that nobody claimed does not count as active, so it cannot block the next one.
    EXPECT_FALSE(events().isTouchActive());
}

TEST_F(InputDispatch, SecondFingerIsIgnoredWhileOneTouchIsActive) {
    listen(child(0), "a", true);
    events().dispatchTouchBegan(1, Vec2(1, 0));
    // The second finger's beginning and end are both dropped, and its end must not finish the
    // first finger's touch, which still gets its own.
    events().dispatchTouchBegan(2, Vec2(2, 0));
    events().dispatchTouchEnded(2, Vec2(2, 0));
    events().dispatchTouchEnded(1, Vec2(3, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a began 1", "a ended"}));
}

TEST_F(InputDispatch, NodesOffStageHearNothing) {
    Node* n = Node::create();
    // The reference keeps the node alive without a parent, so the silence comes from its being
    // outside the scene and not from its having been destroyed.
    engine::RefPtr<Node> keep(n);
    listen(n, "off", true);
    events().dispatchTouchBegan(1, Vec2(1, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(InputDispatch, HandlerMayRemoveItsOwnNode) {
    Node* n = child(0);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [n](Touch*) {
        n->removeFromParent();  // the scene held the last reference
        return true;
    };
    l->onTouchEnded = [this](Touch*) { log.push_back("ended after removal"); };
    events().addEventListenerWithSceneGraphPriority(l, n);
    events().dispatchTouchBegan(1, Vec2(1, 0));
    // The handler claimed the touch, yet the end must not reach a listener whose node has left the
    // scene.
    events().dispatchTouchEnded(1, Vec2(1, 0));
    // Draining the pool carries out releases that were put off, so the node can go and the count
    // shows that its listener went with it.
    engine::AutoreleasePool::current().drain();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(events().getListenerCount(), 0u);
}

TEST_F(InputDispatch, CancelReachesTheClaimer) {
    listen(child(0), "a", true);
    events().dispatchTouchBegan(1, Vec2(4, 0));
    // Cancelling stands in for the end: the claimer hears the cancel and no end.
    events().cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"a began 4", "a cancelled"}));
}

TEST_F(InputDispatch, KeysGoTopmostFirstWithTheirCodes) {
    std::vector<int> seen;
    for (int z : {1, 3}) {
        auto* k = EventListenerKeyboard::create();
        // Folds the z order and the key code into one number, so the expected 306 means z = 3 with
        // code 6, heard before z = 1 with the same code. Both listeners hear the key, unlike a
        // touch, which stops at its claimer.
        k->onKeyReleased = [&seen, z](KeyCode c) { seen.push_back(z * 100 + int(c)); };
        events().addEventListenerWithSceneGraphPriority(k, child(z));
    }
    events().dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(seen, (std::vector<int>{306, 106}));
}

}  // namespace
