#include "game/obstacles/obstacle_base.h"

ObstacleBase* ObstacleBase::create() { return engine::makeAutoreleased<ObstacleBase>(); }

bool ObstacleBase::init() {
    if (!engine::Node::init()) return false;
    pieceNodes.clear();
    return true;
}

ObstacleBase::~ObstacleBase() { pieceNodes.clear(); }

void ObstacleBase::removePieceNode(ObstaclePiece* piece) {
    if (!piece) return;
    // The list may hold the last reference; keep the piece alive until it is off the obstacle.
    engine::RefPtr<ObstaclePiece> keep(piece);
    pieceNodes.eraseObject(piece);
    removeChild(piece, true);
}

void ObstacleBase::clearPieceNodes() {
    while (!pieceNodes.empty()) {
        const std::size_t before = pieceNodes.size();
        removePieceNode(pieceNodes.back());
        // An override that leaves the piece in the list must not keep this loop going.
        if (pieceNodes.size() >= before) pieceNodes.popBack();
    }
    pieceNodes.clear();
}

void ObstacleBase::setSlot(std::int32_t x, std::int32_t y) {
    slotX = x;
    slotY = y;
}

void ObstacleBase::updatePrefs(bool overSizeValue, bool autoPlayValue, bool reversePlayValue,
                               bool enableCollisionValue) {
    overSize = overSizeValue;
    autoPlay = autoPlayValue;
    reversePlay = reversePlayValue;
    enableCollision = enableCollisionValue;
}

bool ObstacleBase::isCollision(const PointArray* /*playerPolygon*/,
                               const engine::Vec2& /*playerCentre*/) {
    return true;
}

bool ObstacleBase::isTouchingLethalShape(const PointArray* playerPolygon,
                                         const engine::Vec2& playerCentre) const {
    LethalShape shape;
    collectLethalShape(shape);
    return shape.isTouchedBy(playerPolygon, playerCentre);
}
