/*
 * Checks a store that keeps actions for reuse, looked up by node, kind and a list of values. A
 * request gets back an idle action with the same values if there is one, otherwise the builder
 * passed along makes a new one. The tests start, end and stop actions on a node in a running scene
 * and tell reuse from building by comparing pointers and counting builds. They also cover the
 * limit on kept actions and the dropping of idle ones.
 */
#include "game/obstacles/kept_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/node.h"
#include "obstacles_fixture.h"

namespace {

class KeptRunsTest : public ObstaclesFixture {
  protected:
    // The base class goes first, since the node is added to its scene.
    void SetUp() override {
        ObstaclesFixture::SetUp();
        node_ = engine::Node::create();
        scene_->addChild(node_);
    }
    void TearDown() override {
        runs_ = KeptRuns();  // its actions go before the leak check
        ObstaclesFixture::TearDown();
    }

    /// The kept wait of 1 s for these values, counting the builds.
    engine::Action* wait(float value) {
        // Kind 0 and the one value form the key. The builder runs only when nothing kept can be
        // handed out, so builds_ counts real builds, not requests.
        return runs_.take(node_, 0, {value}, [this] {
            ++builds_;
            return engine::DelayTime::create(1.f);
        });
    }

    KeptRuns runs_;
    engine::Node* node_ = nullptr;
    int builds_ = 0;
};

TEST_F(KeptRunsTest, AnIdleRunIsHandedOutAgainARunningOneNever) {
    engine::Action* first = wait(1.f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(wait(1.f), first);  // never run yet
    node_->runAction(first);
    engine::Action* second = wait(1.f);
    EXPECT_NE(second, first) << "the first one is running";
    EXPECT_EQ(builds_, 2);
    // Longer than the wait of 1 s, so the first action is over and idle again.
    seconds(1.5);  // the first has ended
    EXPECT_EQ(wait(1.f), first);
    node_->runAction(first);
    node_->stopAction(first);
    EXPECT_EQ(wait(1.f), first) << "stopped is idle too";
    EXPECT_EQ(builds_, 2);
    EXPECT_EQ(runs_.size(), 2u);
}

TEST_F(KeptRunsTest, OtherValuesOrAnotherNodeOrKindBuildAnewAndOnlySoManyAreKept) {
    engine::Action* one = wait(1.f);
    engine::Action* two = wait(2.f);
    EXPECT_NE(two, one);
    EXPECT_EQ(wait(1.f), one);
    EXPECT_EQ(wait(2.f), two);
    // Values 1 and 2 are already kept, so this brings the kind exactly to its limit.
    for (int value = 3; value <= static_cast<int>(KeptRuns::kMaxPerKind); ++value)
        wait(static_cast<float>(value));
    EXPECT_EQ(runs_.size(), KeptRuns::kMaxPerKind);
    EXPECT_EQ(builds_, static_cast<int>(KeptRuns::kMaxPerKind));
    wait(99.f);  // in the place of an idle one of other values
    EXPECT_EQ(runs_.size(), KeptRuns::kMaxPerKind);

    engine::Node* other = engine::Node::create();
    scene_->addChild(other);
    auto build = [] { return engine::DelayTime::create(1.f); };
    // The limit applies to each node and kind separately. The other node and kind 1 add one entry
    // each, while value 99 on kind 0 is already kept, hence the + 2 below.
    EXPECT_NE(runs_.take(other, 0, {99.f}, build), runs_.take(node_, 0, {99.f}, build));
    EXPECT_NE(runs_.take(node_, 1, {99.f}, build), runs_.take(node_, 0, {99.f}, build));
    EXPECT_EQ(runs_.size(), KeptRuns::kMaxPerKind + 2);
    // A builder that yields null is passed through, and nothing is stored for it.
    EXPECT_EQ(runs_.take(node_, 2, {}, [] { return static_cast<engine::Action*>(nullptr); }),
              nullptr);
    EXPECT_EQ(runs_.size(), KeptRuns::kMaxPerKind + 2);
}

TEST_F(KeptRunsTest, BusyOnesAreNeverTakenOver) {
    std::vector<engine::Action*> running;
    // Goes two past the limit with every action running: the store grows beyond it rather than
    // hand out one in use.
    for (int value = 1; value <= static_cast<int>(KeptRuns::kMaxPerKind) + 2; ++value) {
        engine::Action* run = wait(static_cast<float>(value));
        EXPECT_EQ(std::count(running.begin(), running.end(), run), 0) << value;
        node_->runAction(run);
        running.push_back(run);
    }
    EXPECT_EQ(runs_.size(), KeptRuns::kMaxPerKind + 2);
}

TEST_F(KeptRunsTest, DroppingKeepsWhatRuns) {
    engine::Action* running = wait(1.f);
    node_->runAction(running);
    // The first action is running, so this builds a second that stays idle and is the one dropIdle
    // removes.
    wait(1.f);
    ASSERT_EQ(runs_.size(), 2u);
    runs_.dropIdle();
    EXPECT_EQ(runs_.size(), 1u);
    seconds(1.5);
    EXPECT_EQ(wait(1.f), running);
}

}  // namespace
