/*
 * Sends a press and a release of the back key through a stack of keyboard listeners and compares
 * who hears them, and in what order. Each listener sits on its own child of the scene, whose z
 * decides its turn: the highest is asked first. All handlers append to one log, so an entry that
 * is absent shows where the key was stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine_fixture.h"

using engine::EventListenerKeyboard;
using engine::KeyCode;
using engine::Node;

namespace {

class KeySwallow : public EngineFixture {
  protected:
    EventListenerKeyboard* listen(int z, const std::string& name, bool swallows) {
        Node* node = Node::create();
        scene_->addChild(node, z);
        auto* k = EventListenerKeyboard::create();
        k->swallowKeys = swallows;
        // The handlers copy the name, because they run after this call has returned.
        k->onKeyPressed = [this, name](KeyCode) { log.push_back(name + " pressed"); };
        k->onKeyReleased = [this, name](KeyCode) { log.push_back(name + " released"); };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(k, node);
        return k;
    }
    void pressAndRelease() {
        auto& events = engine::Director::getInstance()->getEventDispatcher();
        events.dispatchKeyPressed(KeyCode::BACK);
        events.dispatchKeyReleased(KeyCode::BACK);
    }
    std::vector<std::string> log;
};

TEST_F(KeySwallow, ASwallowingListenerKeepsKeysFromTheListenersBelow) {
    // Added lowest first, so the expected order can come only from z.
    listen(0, "low", false);
    listen(10, "top", true);
    pressAndRelease();
    EXPECT_EQ(log, (std::vector<std::string>{"top pressed", "top released"}));
}

TEST_F(KeySwallow, ASwallowingListenerBelowOthersStopsOnlyWhatIsUnderIt) {
    listen(0, "low", false);
    listen(5, "middle", true);
    listen(10, "top", false);
    pressAndRelease();
    EXPECT_EQ(log, (std::vector<std::string>{"top pressed", "middle pressed", "top released",
                                             "middle released"}));
}

TEST_F(KeySwallow, ADisabledSwallowerLetsKeysThrough) {
    listen(0, "low", false);
    // Disabled before the key is sent: it neither logs the key nor keeps it from low.
    listen(10, "top", true)->setEnabled(false);
    pressAndRelease();
    EXPECT_EQ(log, (std::vector<std::string>{"low pressed", "low released"}));
}

}  // namespace
