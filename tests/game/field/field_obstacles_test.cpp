// What the play field and its obstacles owe each other: the field holds its obstacles (and
// lets go of them), an obstacle only points at the point it guards.
#include <gtest/gtest.h>

#include "engine/core/actions_basic.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "field_fixture.h"
#include "game/common/game_mode.h"
#include "game/field/ground_node.h"
#include "game/field/point_node.h"
#include "game/obstacles/obstacle_base.h"

using engine::Size;
using engine::Vec2;

namespace {

using FieldObstaclesTest = FieldFixture;

/// The field with its list of obstacles opened for the test.
class OpenGround : public GroundNode {
  public:
    static OpenGround* create() { return engine::makeAutoreleased<OpenGround>(); }
    engine::RefVector<ObstacleBase>& obstacles() { return lists_.obstacleNodes; }
};

TEST_F(FieldObstaclesTest, FieldForgetsItsObstaclesOnInitialisation) {
    OpenGround* ground = OpenGround::create();
    ground->setContentSize(Size(640.f, 960.f));
    ObstacleBase* obstacle = ObstacleBase::create();
    ground->addChild(obstacle, GroundNode::kZOrderObstacle);
    ground->obstacles().pushBack(obstacle);
    ground->initialize(1, 1, GAMEMODE_BASIC);
    EXPECT_TRUE(ground->obstacles().empty());
}

TEST_F(FieldObstaclesTest, FieldTakesItsObstaclesAlongWhenItGoes) {
    engine::RefPtr<ObstacleBase> kept;
    {
        OpenGround* ground = OpenGround::create();
        ground->setContentSize(Size(640.f, 960.f));
        scene_->addChild(ground);
        ObstacleBase* obstacle = ObstacleBase::create();
        obstacle->runAction(engine::MoveBy::create(5.f, Vec2(1.f, 1.f)));
        ground->addChild(obstacle, GroundNode::kZOrderObstacle);
        ground->obstacles().pushBack(obstacle);
        kept = obstacle;
        ground->removeFromParentAndCleanup(true);
        engine::AutoreleasePool::current().drain();
    }
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(FieldObstaclesTest, ObstacleTargetPointIsNotRetained) {
    ObstacleBase* obstacle = ObstacleBase::create();
    PointNode* point = PointNode::create();
    ASSERT_NE(point, nullptr);
    const std::uint32_t before = point->getReferenceCount();
    obstacle->setTargetPoint(point);
    EXPECT_EQ(obstacle->getTargetPoint(), point);
    EXPECT_EQ(point->getReferenceCount(), before);
    obstacle->setTargetPoint(nullptr);
    EXPECT_EQ(obstacle->getTargetPoint(), nullptr);
}

}  // namespace
