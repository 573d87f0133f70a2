// The power gauge beside the piece: made hidden, laid from the piece's point along the line to
// the next point, shown when the piece may jump and hidden when it may not.
#include "game/common/geometry.h"
#include "game/field/ground_node.h"

using engine::Vec2;

void GroundNode::createPowerNode() {
    removePowerNode();
    GaugeNode* gauge = GaugeNode::create();
    if (!gauge) return;
    gauge->setAnchorPoint(Vec2(0.f, 0.5f));
    gauge->setContentSize(
        {grid_.getSlotSize().width * kPowerWidth, grid_.getSlotSize().height * kPowerHeight});
    gauge->initialize();
    gauge->hideNode();
    addChild(gauge, kZOrderPower);
    powerNode = gauge;
}

void GroundNode::removePowerNode() { engine::removeAndForget(powerNode); }

void GroundNode::updatePowerNode(PointNode* point) {
    if (!powerNode) createPowerNode();
    const PointNode* next = getNextPointNode(point);
    if (!powerNode || !point || !next) return;
    // From the edge of the point that faces the next one to the next one's facing edge.
    const Vec2 from = point->getEdgePos(getEdgeDir(next->getPosition(), point->getPosition()));
    const Vec2 to = next->getEdgePos(getEdgeDir(point->getPosition(), next->getPosition()));
    const float rotation = -getAngleDegree(from, to);
    powerNode->setPosition(from);
    powerNode->setRotation(rotation);
    powerNode->setSkewX(rotation);
}

void GroundNode::showPowerNode() {
    if (powerNode) powerNode->showNode();
    if (playerNode) playerNode->setAllowMove(true);
}

void GroundNode::hidePowerNode() {
    if (powerNode) powerNode->hideNode();
    if (playerNode) playerNode->setAllowMove(false);
}
