// The play field's work of one frame, in its order, and the debug overlay drawn after it. In
// steady play nothing here allocates: the piece's diamond goes into one array made once.
#include "engine/core/ref.h"
#include "game/field/ground_node.h"

using engine::Vec2;

void GroundNode::updateTick(float dt) {
    // The field may be let go by what a step posts; it stays whole until the frame is done.
    const engine::RefPtr<GroundNode> keep(this);
    updateHint();
    updatePushTime(dt);
    updateContainDraw(dt);
    updatePointNodes(dt);
    updateObstacles(dt);
    // The guards of the point being reached switch off once the piece is inside it (once per
    // move); not while the run is over, or they would stay off after the respawn.
    if (playerNode && !playerNode->getAllowMove() && !isRunOver()) {
        PointNode* arriving = getPlayerContainPoint();
        if (arriving && arriving != guardsOff_) {
            disableObstacles(arriving);
            guardsOff_ = arriving;
        }
    }
    if (!isRunOver() && isCollideObstacle()) gameOver(true);
    updateDebugShapes();
}

const PointArray* GroundNode::updatePlayerCollision() {
    if (!playerNode) return nullptr;
    if (!playerCollision_) playerCollision_ = engine::RefPtr<PointArray>(PointArray::create(4));
    if (!playerCollision_) return nullptr;
    playerNode->getGlobalCollision(*playerCollision_);
    return playerCollision_.get();
}

void GroundNode::updateContainDraw(float /*dt*/) {
    const PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    PointNode* target = current ? getTargetPointNode(current) : nullptr;
    const PointArray* piece = updatePlayerCollision();
    if (!target || !piece) return;
    const bool perfect = target->isPerfectContainCollision(piece, false);
    const bool success = target->isSuccessContainCollision(piece);
    if (perfect && !playerNode->getDead() && !playerNode->getFixMoving()) {
        if (!target->perfectDrawn) {
            target->showPerfectFill();
            target->perfectDrawn = true;
        }
    } else if (target->perfectDrawn && moveResult != 2) {
        // After a perfect landing the perfect fill stays.
        target->hidePerfectFill();
        target->perfectDrawn = false;
    }
    if (success && !playerNode->getDead()) {
        if (!target->successDrawn) {
            target->showSuccessFill();
            target->successDrawn = true;
        }
    } else if (target->successDrawn) {
        target->hideSuccessFill();
        target->successDrawn = false;
    }
}

void GroundNode::updatePointNodes(float dt) {
    // By index: nothing a point does in its tick may leave the loop on a freed element.
    for (std::size_t i = 0; i < lists_.pointNodes.size(); ++i) lists_.pointNodes[i]->updateTick(dt);
}

void GroundNode::updateObstacles(float dt) {
    for (std::size_t i = 0; i < lists_.obstacleNodes.size(); ++i) {
        ObstacleBase* obstacle = lists_.obstacleNodes[i];
        obstacle->updateTick(dt);
        if (i >= lists_.obstacleNodes.size() || lists_.obstacleNodes[i] != obstacle) continue;
        // An obstacle on a moving point rides on its disc.
        const PointNode* point = getPointNode(obstacle->getSlotX(), obstacle->getSlotY());
        if (point && point->isMovingPoint())
            obstacle->setPosition(point->getPosition() + point->getBaseOffset() +
                                  Vec2(0.f, grid_.getSlotSize().height / 2.f));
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
    debugShapes_->redraw(lists_.pointNodes, playerNode, lists_.obstacleNodes);
}
