// Input handlers that change the dispatcher while it is delivering: replacing their own
// call-back, removing other listeners, letting the touch go, and claimers that do not
// swallow. Run under AddressSanitizer, a call-back freed while it runs shows up here.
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

class InputReentrancy : public EngineFixture {
  protected:
    engine::EventDispatcher& events() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    Node* child(int z) {
        Node* n = Node::create();
        scene_->addChild(n, z);
        return n;
    }
    /// A listener on a new node at z that logs every phase and claims when told to.
    EventListenerTouchOneByOne* listen(int z, const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->swallowTouches = swallows;
        l->onTouchBegan = [this, name, claims](Touch*) {
            log.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + " cancelled"); };
        events().addEventListenerWithSceneGraphPriority(l, child(z));
        return l;
    }
    void tap() {
        events().dispatchTouchBegan(1, Vec2(1, 1));
        events().dispatchTouchMoved(1, Vec2(2, 2));
        events().dispatchTouchEnded(1, Vec2(3, 3));
    }
    std::vector<std::string> log;
};

// The replaced function owned the handler's captures (a string too large to sit inside the
// std::function): the dispatcher must keep the running one alive until it returns.
TEST_F(InputReentrancy, TouchHandlersMayReplaceThemselvesWhileRunning) {
    auto* l = EventListenerTouchOneByOne::create();
    const std::string tag(64, 'x');
    l->onTouchBegan = [this, l, tag](Touch*) {
        l->onTouchBegan = [](Touch*) { return false; };
        log.push_back("began " + std::to_string(tag.size()));
        return true;
    };
    l->onTouchMoved = [this, l, tag](Touch*) {
        l->onTouchMoved = nullptr;
        log.push_back("moved " + std::to_string(tag.size()));
    };
    l->onTouchEnded = [this, l, tag](Touch*) {
        l->onTouchEnded = nullptr;
        log.push_back("ended " + std::to_string(tag.size()));
    };
    events().addEventListenerWithSceneGraphPriority(l, child(0));
    tap();
    tap();  // the replacement refuses: nothing more is heard
    EXPECT_EQ(log, (std::vector<std::string>{"began 64", "moved 64", "ended 64"}));
}

TEST_F(InputReentrancy, CancelledTouchHandlersMayReplaceThemselvesWhileRunning) {
    auto* l = EventListenerTouchOneByOne::create();
    const std::string tag(64, 'y');
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchCancelled = [this, l, tag](Touch*) {
        l->onTouchCancelled = nullptr;
        log.push_back("cancelled " + std::to_string(tag.size()));
    };
    events().addEventListenerWithSceneGraphPriority(l, child(0));
    events().dispatchTouchBegan(1, Vec2(1, 1));
    events().cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled 64"}));
}

TEST_F(InputReentrancy, KeyHandlersMayReplaceThemselvesWhileRunning) {
    auto* k = EventListenerKeyboard::create();
    const std::string tag(64, 'z');
    k->onKeyPressed = [this, k, tag](KeyCode) {
        k->onKeyPressed = nullptr;
        log.push_back("pressed " + std::to_string(tag.size()));
    };
    k->onKeyReleased = [this, k, tag](KeyCode) {
        k->onKeyReleased = [this](KeyCode) { log.push_back("second"); };
        log.push_back("released " + std::to_string(tag.size()));
    };
    events().addEventListenerWithSceneGraphPriority(k, child(0));
    for (int i = 0; i < 2; ++i) {
        events().dispatchKeyPressed(KeyCode::BACK);
        events().dispatchKeyReleased(KeyCode::BACK);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"pressed 64", "released 64", "second"}));
}

TEST_F(InputReentrancy, ClaimersThatDoNotSwallowShareTheTouchWithThoseBelow) {
    listen(3, "top", true, false);
    listen(2, "refuses", false, false);
    listen(1, "middle", true, true);  // claims and swallows: the bottom one is not asked
    listen(0, "bottom", true, true);
    tap();
    EXPECT_EQ(log,
              (std::vector<std::string>{"top began", "refuses began", "middle began", "top moved",
                                        "middle moved", "top ended", "middle ended"}));
}

TEST_F(InputReentrancy, AListenerRemovedDuringATouchIsNeverCalledAgain) {
    EventListenerTouchOneByOne* top = listen(2, "top", true, false);
    EventListenerTouchOneByOne* below = listen(1, "below", true, false);
    EventListenerTouchOneByOne* bottom = listen(0, "bottom", true, false);
    // The top one lets go of the one below before it is asked, and of the bottom one
    // in the middle of the touch.
    top->onTouchBegan = [this, below](Touch*) {
        log.push_back("top began");
        events().removeEventListener(below);
        return true;
    };
    top->onTouchMoved = [this, bottom](Touch*) {
        log.push_back("top moved");
        events().removeEventListener(bottom);
    };
    tap();
    EXPECT_EQ(log,
              (std::vector<std::string>{"top began", "bottom began", "top moved", "top ended"}));
    EXPECT_EQ(events().getListenerCount(), 1u);
}

TEST_F(InputReentrancy, ADisabledListenerIsNotAsked) {
    listen(1, "off", true, true)->setEnabled(false);
    listen(0, "on", true, true);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"on began", "on moved", "on ended"}));
}

// A began handler that lets every touch go (a dialog opening over the game) ends the touch
// there: nobody below is offered it, nobody hears its rest, and nothing is held on to.
TEST_F(InputReentrancy, ATouchLetGoInsideItsBeganIsOfferedToNobodyElse) {
    EventListenerTouchOneByOne* top = listen(2, "top", true, false);
    listen(1, "below", true, false);
    bool letGo = true;
    top->onTouchBegan = [this, &letGo](Touch*) {
        log.push_back("top began");
        if (letGo) events().cancelAllTouches();
        return true;
    };
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top began"}));
    EXPECT_FALSE(events().isTouchActive());
    // The next touch is an ordinary one.
    log.clear();
    letGo = false;
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "below began", "top moved", "below moved",
                                             "top ended", "below ended"}));
    // The fixture checks that no listener was left with a reference nobody gives back.
}

TEST_F(InputReentrancy, ATouchLetGoWhileMovingReachesTheOthersOnlyAsACancellation) {
    EventListenerTouchOneByOne* top = listen(1, "top", true, false);
    listen(0, "below", true, false);
    top->onTouchMoved = [this](Touch*) {
        log.push_back("top moved");
        events().cancelAllTouches();
    };
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "below began", "top moved",
                                             "top cancelled", "below cancelled"}));
    EXPECT_FALSE(events().isTouchActive());
}

}  // namespace
