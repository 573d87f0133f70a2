// The touch entry points of the play field: who may press, and the end of a press.
#include "game/field/ground_node.h"

bool GroundNode::touchBegan(const engine::Vec2& /*point*/) {
    if (gameOverFlag) return false;
    if (playerNode && !playerNode->getAllowMove()) return false;
    touching = true;
    return true;
}

void GroundNode::touchMove(const engine::Vec2& /*point*/) {}

void GroundNode::touchEnd(const engine::Vec2& /*point*/) {
    touching = false;
    pushFalling = false;
    pushTime = 0.f;
}
