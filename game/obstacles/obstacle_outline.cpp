/*
 * Lays four bars along the sides of a rhombus fitted to the slot and makes them appear and vanish
 * together. The corners are computed first, the bars are built on them once and kept in
 * `pieceNodes`, and a repeating timed action on each bar then switches it through the base class.
 * Later calls reuse the same bars.
 */
#include "game/obstacles/obstacle_outline.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "game/level/level_data.h"
#include "game/obstacles/slot_rhombus.h"

using engine::Vec2;

ObstacleOutline* ObstacleOutline::create() { return engine::makeAutoreleased<ObstacleOutline>(); }

void ObstacleOutline::initialize(OBSTACLETYPE typeValue, SIZETYPE size) {
    setType(typeValue);
    sizeType = size;
    // The order matters: this reads the size type stored just above, and the sides are then laid
    // on the corners it computes.
    initBound();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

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
            if (!piece) continue;
            activePiece(piece, true);
            addChild(piece);
            pieceNodes.pushBack(piece);
        }
        return;
    }
    // Only state and colour are restored; bars already laid do not move if the corners have
    // changed since.
    for (ObstaclePiece* piece : pieceNodes) {
        activePiece(piece, true);
        piece->updateColor(0.f, ObstaclePiece::COLOR_PINK);
    }
}

void ObstacleOutline::playNodeAction() {
    for (ObstaclePiece* piece : pieceNodes) {
        piece->stopAllActions();
        // One round lasts 4 s: a bar shown at 0 hides at 2, returns at 4 and hides again at 6. The
        // wait comes first, so a bar keeps its present state for the first 2 s.
        auto* blink = engine::Sequence::create({
            engine::DelayTime::create(kBlinkSeconds),
            engine::CallFunc::create([this, piece] { inactivePiece(piece, true); }),
            engine::DelayTime::create(kBlinkSeconds),
            engine::CallFunc::create([this, piece] { activePiece(piece, true); }),
        });
        piece->runAction(engine::RepeatForever::create(blink));
    }
}

ObstacleBase* createObstacleOutline(const ObstacleKindRow& kind, const ObstacleSpawn& spawn) {
    ObstacleOutline* outline = ObstacleOutline::create();
    if (!outline) return nullptr;
    prepareForSlot(outline, kind, spawn);
    outline->initialize(
        ObstacleBase::OBSTACLE_OUTLINE,
        static_cast<ObstacleOutline::SIZETYPE>(LevelData::getShapeSize(spawn.sizeType)));
    return outline;
}
