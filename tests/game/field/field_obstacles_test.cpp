// What the play field and its obstacles owe each other: the field holds its obstacles (and
// lets go of them), an obstacle only points at the point it guards.
#include <gtest/gtest.h>

#include "engine/core/actions_basic.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "field_fixture.h"
#include "game/common/game_mode.h"
#include "game/field/field_lists.h"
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

// The field's record of the point an obstacle guards retains neither, and forgets the pair
// when either leaves the lists.
TEST_F(FieldObstaclesTest, TheGuardedPointIsTheFieldsRecordAndNotRetained) {
    engine::Node* field = engine::Node::create();
    scene_->addChild(field);
    FieldLists lists;
    auto add = [&](auto* node, auto& list) {
        field->addChild(node);
        list.pushBack(node);
        return node;
    };
    ObstacleBase* obstacle = add(ObstacleBase::create(), lists.obstacleNodes);
    ObstacleBase* other = add(ObstacleBase::create(), lists.obstacleNodes);
    PointNode* point = add(PointNode::create(), lists.pointNodes);
    const std::uint32_t before = point->getReferenceCount();
    lists.setTargetPoint(obstacle, point);
    lists.setTargetPoint(other, point);
    EXPECT_EQ(lists.getTargetPoint(obstacle), point);
    EXPECT_EQ(point->getReferenceCount(), before);
    lists.setTargetPoint(other, nullptr);
    EXPECT_EQ(lists.getTargetPoint(other), nullptr);
    lists.setTargetPoint(other, point);
    lists.removeObstacleNode(other);
    EXPECT_EQ(lists.getTargetPoint(other), nullptr);
    lists.removePointNode(point);
    EXPECT_EQ(lists.getTargetPoint(obstacle), nullptr) << "the point went: nothing guarded";
    field->removeFromParentAndCleanup(true);
}

}  // namespace
