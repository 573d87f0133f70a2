#include "game/obstacles/kept_runs.h"

#include <gtest/gtest.h>

#include "engine/core/actions_basic.h"
#include "engine/core/node.h"
#include "obstacles_fixture.h"

namespace {

class KeptRunsTest : public ObstaclesFixture {
  protected:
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
    seconds(1.5);  // the first has ended
    EXPECT_EQ(wait(1.f), first);
    node_->runAction(first);
    node_->stopAction(first);
    EXPECT_EQ(wait(1.f), first) << "stopped is idle too";
    EXPECT_EQ(builds_, 2);
    EXPECT_EQ(runs_.size(), 2u);
}

TEST_F(KeptRunsTest, OtherValuesOrAnotherNodeOrKindBuildAnew) {
    engine::Action* one = wait(1.f);
    engine::Action* two = wait(2.f);
    EXPECT_NE(two, one);
    EXPECT_EQ(runs_.size(), 1u) << "built in the place of the idle one of other values";
    engine::Node* other = engine::Node::create();
    scene_->addChild(other);
    auto build = [] { return engine::DelayTime::create(1.f); };
    EXPECT_NE(runs_.take(other, 0, {2.f}, build), two);
    EXPECT_NE(runs_.take(node_, 1, {2.f}, build), two);
    EXPECT_EQ(runs_.size(), 3u);
    EXPECT_EQ(runs_.take(node_, 2, {}, [] { return static_cast<engine::Action*>(nullptr); }),
              nullptr);
    EXPECT_EQ(runs_.size(), 3u);
}

TEST_F(KeptRunsTest, DroppingKeepsWhatRuns) {
    engine::Action* running = wait(1.f);
    node_->runAction(running);
    wait(1.f);
    ASSERT_EQ(runs_.size(), 2u);
    runs_.dropIdle();
    EXPECT_EQ(runs_.size(), 1u);
    seconds(1.5);
    EXPECT_EQ(wait(1.f), running);
}

}  // namespace
