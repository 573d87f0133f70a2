/*
 * Drives a bar that unfolds across a band and then rises to its top. It waits with no width until
 * playNodeAction turns and stretches it, and the end of that sequence calls playLineMove for the
 * climb. stopNodeAction is an animation of its own here: the bar folds away where it is and is
 * switched dead at the end. Positions are in the obstacle's own coordinates, with 0 at the bottom
 * of the band.
 */
#include "game/obstacles/obstacle_deadline.h"

#include <algorithm>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"

using engine::Vec2;

ObstacleDeadline* ObstacleDeadline::create() {
    return engine::makeAutoreleased<ObstacleDeadline>();
}

void ObstacleDeadline::initialize(OBSTACLETYPE typeValue) {
    setType(typeValue);
    createPieceNodes();
}

void ObstacleDeadline::createPieceNodes() {
    if (!pieceNodes.empty()) {
        // Puts back width, state and colour but not the height, which fixPosition sets.
        for (ObstaclePiece* piece : pieceNodes) {
            piece->setScaleX(0.f);
            piece->setActive(false);
            piece->updateColor(0.f, ObstaclePiece::COLOR_CYAN);
        }
        return;
    }
    const float width = getContentSize().width;
    ObstaclePiece* bar = ObstaclePiece::create();
    if (!bar) return;
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setContentSize(engine::Size(width, width * kThicknessRatio));
    bar->setPosition(Vec2(width * 0.5f, 0.f));
    bar->initialize(0, ObstaclePiece::PIECE_BAR, ObstaclePiece::COLOR_CYAN, false, false);
    bar->setActive(true);
    bar->setScaleX(0.f);  // no width: harmless until it is released
    addChild(bar);
    pieceNodes.pushBack(bar);
}

void ObstacleDeadline::playNodeAction() {
    for (ObstaclePiece* piece : pieceNodes) {
        // Also drops a folding-away still in progress, whose final callback would otherwise switch
        // the released bar dead and hide it.
        piece->stopAllActions();
        activePiece(piece, true);
        piece->setRotation(kFlippedRotation);
        // ScaleTo sets both axes, so the present vertical scale is passed along to keep the
        // thickness unchanged.
        const float scaleY = piece->getScaleY();
        // playLineMove moves every piece, so only the last one calls it; a call from each would
        // start the climb several times over.
        const bool last = piece == pieceNodes.back();
        piece->runAction(engine::Sequence::create({
            engine::Spawn::create({
                engine::ScaleTo::create(kFlipSeconds, kFlippedScale, scaleY),
                engine::RotateTo::create(kFlipSeconds, 0.f),
            }),
            engine::ScaleTo::create(kStretchSeconds, 1.f, scaleY),
            last ? engine::CallFunc::create([this] { playLineMove(); }) : nullptr,
        }));
    }
}

float ObstacleDeadline::getRiseSeconds(float y) const {
    const engine::Size size = getContentSize();
    const float speed = size.width * kRiseWidthsPerSecond;
    // Written as a negation so that a NaN width is caught as well as zero; either gives 0 seconds
    // instead of a bad division.
    if (!(speed > 0.f)) return 0.f;
    // At a speed of 50 in a band 400 high, a bar at 100 needs 300 / 50 = 6 s. A bar already above
    // the top gets 0, not a negative time.
    return std::max(size.height - y, 0.f) / speed;
}

void ObstacleDeadline::playLineMove() {
    const float top = getContentSize().height;
    for (ObstaclePiece* piece : pieceNodes) {
        // The time follows from the distance left, so the bar climbs at the same speed from any
        // starting height.
        const float seconds = getRiseSeconds(piece->getPositionY());
        piece->runAction(engine::MoveTo::create(seconds, Vec2(piece->getPositionX(), top)));
    }
}

// The bar stays live while it shrinks and turns away; inactivePiece comes only as the last step.
void ObstacleDeadline::stopNodeAction() {
    for (ObstaclePiece* piece : pieceNodes) {
        piece->stopAllActions();
        const float scaleY = piece->getScaleY();
        piece->runAction(engine::Sequence::create({
            engine::ScaleTo::create(kShrinkSeconds, kFlippedScale, scaleY),
            engine::Spawn::create({
                engine::RotateTo::create(kFlipAwaySeconds, kFlippedRotation),
                engine::ScaleTo::create(kFlipAwaySeconds, 0.f, scaleY),
            }),
            engine::CallFunc::create([this, piece] { inactivePiece(piece, true); }),
        }));
    }
}

// Stops the actions directly, since stopNodeAction would start the folding-away on the bar just
// put back. Unlike the base version it does not play again.
void ObstacleDeadline::resetNodeAction() {
    createPieceNodes();
    for (ObstaclePiece* piece : pieceNodes) piece->stopAllActions();
}

void ObstacleDeadline::disableNode() { stopNodeAction(); }

void ObstacleDeadline::fixPosition(float y) {
    // Only the lower end is limited; a height above the band is kept, and the climb from there
    // takes no time.
    const float height = y > 0.f ? y : 0.f;  // a NaN too goes to the bottom
    for (ObstaclePiece* piece : pieceNodes) piece->setPositionY(height);
}

ObstacleDeadline* createObstacleDeadline(const engine::Rect& band, std::int32_t level) {
    ObstacleDeadline* line = ObstacleDeadline::create();
    if (!line) return nullptr;
    line->setAnchorPoint(Vec2(0.f, 0.f));
    // Size and flags are set before initialize, because the bar's length and thickness come from
    // the band's width. With the anchor at the lower left corner, the band's origin serves
    // directly as the position.
    line->setContentSize(band.size);
    line->setPosition(band.origin);
    line->updatePrefs(false, false, false, true);
    line->initialize(ObstacleBase::OBSTACLE_DEAD_LINE);
    line->setLevel(level);
    return line;
}
