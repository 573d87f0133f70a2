#pragma once

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "tests/support/headless_test.h"

/// Nodes in a running scene whose actions are stepped frame by frame through the director,
/// each frame as long as the test says (zero included), with a check after each test that
/// nothing it made is still alive.
class ActionsTest : public HeadlessTest {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    /// A plain node on stage (held only by the scene).
    engine::Node* addNode() {
        engine::Node* n = engine::Node::create();
        scene_->addChild(n);
        return n;
    }
    /// One frame: actions, node updates, then the autorelease pool.
    void frame(float dt = kFrame) {
        engine::Director::getInstance()->drawFrame(dt);
        ++frameCount_;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    /// Steps until the node has no action left (at most `limit` frames); returns the number
    /// of the frame on which the last one ended, or −1.
    int framesUntilIdle(engine::Node* n, float dt = kFrame, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            frame(dt);
            if (n->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }

    int frameCount_ = 0;
};

/// An interval action that records what the composites do to it.
class ProbeAction : public engine::ActionInterval {
  public:
    static ProbeAction* create(float duration) {
        auto* p = new ProbeAction();
        p->initWithDuration(duration);
        p->autorelease();
        return p;
    }
    void startWithTarget(engine::Node* target) override {
        ++starts;
        ActionInterval::startWithTarget(target);
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    void update(float t) override {
        ++updates;
        lastT = t;
    }
    ProbeAction* clone() const override { return create(duration_); }
    ProbeAction* reverse() const override { return create(duration_); }

    int starts = 0;
    int stops = 0;
    int updates = 0;
    float lastT = -1.f;
};
