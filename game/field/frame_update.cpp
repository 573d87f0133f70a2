// The play field's work of one frame, in its order, and the debug overlay drawn after it.
#include "game/field/ground_node.h"

using engine::Vec2;

void GroundNode::updateTick(float dt) {
    updatePointNodes(dt);
    updateObstacles(dt);
    updateDebugShapes();
}

void GroundNode::updatePointNodes(float dt) {
    // By index: nothing a point does in its tick may leave the loop on a freed element.
    for (std::size_t i = 0; i < pointNodes.size(); ++i) pointNodes[i]->updateTick(dt);
}

void GroundNode::updateObstacles(float dt) {
    for (std::size_t i = 0; i < obstacleNodes.size(); ++i) {
        ObstacleBase* obstacle = obstacleNodes[i];
        obstacle->updateTick(dt);
        if (i >= obstacleNodes.size() || obstacleNodes[i] != obstacle) continue;
        // An obstacle on a moving point rides on its disc.
        const PointNode* point = getPointNode(obstacle->getSlotX(), obstacle->getSlotY());
        if (point && point->isMovingPoint())
            obstacle->setPosition(point->getPosition() + point->getBaseOffset() +
                                  Vec2(0.f, slotSize.height / 2.f));
    }
}

void GroundNode::updateDebugShapes() {
    if (!isDebugShapesOn()) {
        engine::removeAndForget(debugShapes_);
        return;
    }
    if (!debugShapes_) {
        debugShapes_ = DebugShapesNode::create();
        if (!debugShapes_) return;
        addChild(debugShapes_, kZOrderDebugShapes);
    }
    debugShapes_->redraw(pointNodes, playerNode, obstacleNodes);
}
