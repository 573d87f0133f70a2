/*
 * Lays a bar along each side of a rhombus and blinks the bars together by giving each its own
 * endless action with the same timing. Setup runs in a fixed order: the corners are computed
 * first, the bars are built from them, and only then can the blink start. The blink switches each
 * bar's active flag along with its visibility, and the lethal shape is gathered from that flag, so
 * collision follows the blink without a timer of its own.
 */
#include "game/obstacles/obstacle_outline.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_geometry.h"
#include "game/obstacles/slot_rhombus.h"

using engine::Vec2;

ObstacleOutline* ObstacleOutline::create() { return engine::makeAutoreleased<ObstacleOutline>(); }

bool ObstacleOutline::init() { return ObstacleBase::init(); }

void ObstacleOutline::initialize(OBSTACLETYPE typeValue, SIZETYPE size) {
    setType(typeValue);
    sizeType = size;
    initBound();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

// The corners are read only when the sides are first built, so calling this again later does not
// move existing bars.
void ObstacleOutline::initBound() {
    const SlotRhombus rhombus =
        getSlotRhombus(getContentSize(), getOutlineFactor(sizeType, getOverSize()));
    bound = rhombus.bound;
    corners = rhombus.corners;
}

void ObstacleOutline::createPieceNodes() {
    if (pieceNodes.empty()) {
        const float thickness = getContentSize().height * kThicknessRatio;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(corners.size()); ++i) {
            ObstaclePiece* piece = createOutlineSide(corners, i, thickness, Vec2(0.f, 0.5f));
            // A side that could not be made is skipped, so the list may hold fewer than four.
            if (!piece) continue;
            activePiece(piece, true);
            addChild(piece);
            pieceNodes.pushBack(piece);
        }
        return;
    }
    for (ObstaclePiece* piece : pieceNodes) {
        activePiece(piece, true);
        piece->updateColor(0.f, ObstaclePiece::COLOR_PINK);
    }
}

void ObstacleOutline::updateTick(float /*dt*/) {
    for (ObstaclePiece* piece : pieceNodes) piece->updateCollidePoint();
}

void ObstacleOutline::playNodeAction() {
    for (ObstaclePiece* piece : pieceNodes) {
        // Without this, playing twice would leave two blink loops running on one side.
        piece->stopAllActions();
        // The cycle opens with a wait, so it expects shown sides: shown from 0 to 2 s, hidden from
        // 2 to 4 s, then again.
        auto* blink = engine::Sequence::create({
            engine::DelayTime::create(kBlinkSeconds),
            engine::CallFunc::create([this, piece] { inactivePiece(piece, true); }),
            engine::DelayTime::create(kBlinkSeconds),
            engine::CallFunc::create([this, piece] { activePiece(piece, true); }),
        });
        piece->runAction(engine::RepeatForever::create(blink));
    }
}

void ObstacleOutline::stopNodeAction() {
    for (ObstaclePiece* piece : pieceNodes) piece->stopAllActions();
}

void ObstacleOutline::resetNodeAction() {
    stopNodeAction();
    // Stopping at 3 s leaves the sides hidden; they must be shown again before the new cycle's
    // opening wait.
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

void ObstacleOutline::disableNode() {
    // Stopping comes first, or a pending blink step would turn the sides lethal again.
    stopNodeAction();
    for (ObstaclePiece* piece : pieceNodes) inactivePiece(piece, true);
}

bool ObstacleOutline::isCollision(const PointArray* playerPolygon,
                                  const engine::Vec2& playerCentre) {
    return ObstacleBase::isCollision(playerPolygon, playerCentre) &&
           isTouchingLethalShape(playerPolygon, playerCentre);
}

void ObstacleOutline::collectLethalShape(LethalShape& out) const {
    out.clear();
    for (const ObstaclePiece* piece : pieceNodes)
        if (piece->isActive()) out.addSegment(getPieceFieldSegment(piece));
}

void ObstacleOutline::activePiece(ObstaclePiece* piece, bool show) {
    if (!piece) return;
    piece->setActive(true);
    if (show) piece->setVisible(true);
}

void ObstacleOutline::inactivePiece(ObstaclePiece* piece, bool hide) {
    if (!piece) return;
    piece->setActive(false);
    if (hide) piece->setVisible(false);
}

bool ObstacleOutline::isOverSizeSlot(std::int32_t slotType) {
    return slotType == LevelData::SLOT_OUTLINE_1;
}

ObstacleBase* createObstacleOutline(const ObstacleSpawn& spawn) {
    ObstacleOutline* outline = ObstacleOutline::create();
    if (!outline) return nullptr;
    // The flags must be set before `initialize`, which reads over-size for the corners and auto
    // play for the start.
    outline->updatePrefs(ObstacleOutline::isOverSizeSlot(spawn.slotType), true, false, true);
    placeOnSlot(outline, spawn);
    outline->initialize(
        ObstacleBase::OBSTACLE_OUTLINE,
        static_cast<ObstacleOutline::SIZETYPE>(LevelData::getShapeSize(spawn.sizeType)));
    return outline;
}
