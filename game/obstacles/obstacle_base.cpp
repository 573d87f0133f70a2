/*
 * Keeps an obstacle's list of pieces and gives the default behaviour for playing, stopping,
 * disarming and contact. Each tick refreshes the pieces' collide points; a contact test gathers
 * the segments of the active pieces into a LethalShape and lets that decide. A piece's active flag
 * therefore governs both whether it kills and whether it may carry the colour cue.
 */
#include "game/obstacles/obstacle_base.h"

#include "game/obstacles/obstacle_geometry.h"
#include "game/obstacles/obstacle_host.h"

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

// Pieces go one by one through removePieceNode, from the back, so each also leaves the obstacle's
// children and not just the list.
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

void ObstacleBase::updateTick(float /*dt*/) {
    for (ObstaclePiece* piece : pieceNodes) piece->updateCollidePoint();
}

void ObstacleBase::stopPieceActions() {
    for (ObstaclePiece* piece : pieceNodes) piece->stopAllActions();
}

void ObstacleBase::stopNodeAction() { stopPieceActions(); }

// The order matters: old actions are stopped before the pieces are created anew, and play starts
// last so that it runs on the new ones.
void ObstacleBase::resetNodeAction() {
    stopNodeAction();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

// Actions are stopped first, so none still running can switch a piece back on after it is
// disarmed. The pieces stay in the list.
void ObstacleBase::stopAndDisarm(bool hide) {
    stopNodeAction();
    for (ObstaclePiece* piece : pieceNodes) inactivePiece(piece, hide);
}

void ObstacleBase::disableNode() { stopAndDisarm(true); }

bool ObstacleBase::isCollision(const PointArray* playerPolygon,
                               const engine::Vec2& playerCentre) const {
    if (!getEnableCollision()) return false;
    // The shape lives on the stack and is filled afresh for each test, so a piece switched off
    // since the last one no longer counts.
    LethalShape shape;
    collectLethalShape(shape);
    return shape.isTouchedBy(playerPolygon, playerCentre);
}

void ObstacleBase::collectLethalShape(LethalShape& out) const {
    out.clear();
    for (const ObstaclePiece* piece : pieceNodes)
        if (piece->isActive()) out.addSegment(getPieceFieldSegment(piece));
}

bool ObstacleBase::wantsColourCues() const {
    const auto* host = dynamic_cast<const ObstacleHost*>(getParent());
    return host && host->wantsColourCues();
}

void ObstacleBase::refreshColourCues() {
    const bool cues = wantsColourCues();
    for (ObstaclePiece* piece : pieceNodes) piece->setLethalCue(cues && piece->isActive());
}

void ObstacleBase::activePiece(ObstaclePiece* piece, bool show) {
    if (!piece) return;
    if (show) piece->setVisible(true);
    piece->setActive(true);
    if (wantsColourCues()) piece->setLethalCue(true);
    onPieceSwitched(piece, true, show);
}

// The cue is cleared without asking wantsColourCues, unlike in activePiece, so none lingers if the
// setting changed while the piece was active.
void ObstacleBase::inactivePiece(ObstaclePiece* piece, bool hide) {
    if (!piece) return;
    if (hide) piece->setVisible(false);
    piece->setActive(false);
    piece->setLethalCue(false);
    onPieceSwitched(piece, false, hide);
}
