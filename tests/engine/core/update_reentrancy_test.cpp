// Per-frame updates that change what is scheduled while the scheduler walks its list:
// removing (and so destroying) themselves or nodes further down, switching updates off and
// on, and replacing the scene. Run under AddressSanitizer, a node freed under the walk shows
// up here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine_fixture.h"

using engine::Node;

namespace {

/// Logs its name on each update and then runs its hook, if any.
class Updater : public Node {
  public:
    static Updater* make(std::vector<std::string>* log, std::string name) {
        auto* n = new Updater();
        n->log_ = log;
        n->setName(std::move(name));
        n->autorelease();
        return n;
    }
    void update(float) override {
        log_->push_back(getName());
        if (hook) {
            auto run = hook;  // the hook may clear itself
            run(this);
        }
    }
    std::function<void(Updater*)> hook;

  private:
    std::vector<std::string>* log_ = nullptr;
};

class UpdateReentrancy : public EngineFixture {
  protected:
    /// A scheduled node in the scene, held by the scene alone.
    Updater* add(const std::string& name, Node* parent = nullptr) {
        Updater* n = Updater::make(&log, name);
        (parent ? parent : scene_)->addChild(n);
        n->scheduleUpdate();
        return n;
    }
    std::vector<std::string> log;
};

TEST_F(UpdateReentrancy, AnUpdateMayDestroyItselfAndNodesFurtherDown) {
    add("a");
    Updater* b = add("b");
    Updater* c = add("c");
    add("d");
    b->hook = [c](Updater* self) {
        c->removeFromParent();     // the last reference: c is gone before its turn
        self->removeFromParent();  // and so is b, still inside its own update
    };
    const std::size_t before = engine::Ref::liveObjectCount();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before - 2);
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(engine::Director::getInstance()->getScheduler().scheduledCount(), 2u);
}

TEST_F(UpdateReentrancy, AnUpdateMayDestroyANodeThatAlreadyHadItsTurn) {
    Updater* a = add("a");
    add("b")->hook = [a](Updater* self) {
        a->removeFromParent();
        self->hook = nullptr;
    };
    add("c");
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "b", "c"}));
}

TEST_F(UpdateReentrancy, UpdatesSwitchedOnDuringAPassStartNextFrame) {
    Updater* later = Updater::make(&log, "later");
    scene_->addChild(later);
    add("a")->hook = [later](Updater* self) {
        self->unscheduleUpdate();
        later->scheduleUpdate();
        self->scheduleUpdate();  // back on, behind `later`
        self->hook = nullptr;
    };
    add("b");
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "later", "a"}));
}

TEST_F(UpdateReentrancy, AnUpdateMayReplaceTheScene) {
    Updater* a = add("a");
    add("b");
    engine::Scene* next = engine::Scene::create();
    Updater* fresh = Updater::make(&log, "fresh");
    next->addChild(fresh);
    fresh->scheduleUpdate();
    a->hook = [next](Updater*) { engine::Director::getInstance()->replaceScene(next); };
    scene_ = nullptr;  // the old scene goes with the replacement
    frames(1);
    // b was cleaned up with its scene before its turn; fresh was scheduled before the pass.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "fresh"}));
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"fresh"}));
}

}  // namespace
