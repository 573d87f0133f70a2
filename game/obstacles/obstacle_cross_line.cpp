/*
 * Builds a two-bar cross and turns it by quarter turns, switching between a dangerous and a
 * harmless rest pose. The grey bar is a plain sprite and the cyan bar is the one entry in
 * pieceNodes, so code that walks the pieces reaches only the cyan one and the grey one is handled
 * separately. The piece's endless action switches it through activePiece and inactivePiece, whose
 * onPieceSwitched hook sets crossActive. That flag alone decides whether collectLethalShape
 * reports the region around the whole obstacle. Content size must be set before initialize,
 * because the bars are measured from it.
 */
#include "game/obstacles/obstacle_cross_line.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "engine/core/ref.h"
#include "game/common/angles.h"

using engine::Size;
using engine::Vec2;

ObstacleCrossLine* ObstacleCrossLine::create() {
    return engine::makeAutoreleased<ObstacleCrossLine>();
}

// Inside a destructor the call resolves to this class's own version, so the grey bar goes as well;
// the base destructor knows only the pieces.
ObstacleCrossLine::~ObstacleCrossLine() { clearPieceNodes(); }

void ObstacleCrossLine::initialize(OBSTACLETYPE obstacleType, SIZETYPE size, DIRTYPE dir) {
    setType(obstacleType);
    sizeType = size;
    dirType = dir;
    createPieceNodes();
    // The draw can only switch reverse play on: a draw of 0 leaves the flag as the owner set it.
    // It comes before playNodeAction, which reads the flag once while building the actions.
    if (engine::Random::intInRange(0, 1) == 1) setReversePlay(true);
    if (getAutoPlay()) playNodeAction();
}

float ObstacleCrossLine::getBarLength() const {
    float units = 2.f;
    if (sizeType == SIZE_MIDDLE) units = 3.f;
    if (sizeType == SIZE_LONG) units = 4.f;
    // For a content height of 100, the middle size gives 3 × 100 × 0.5 × √3, about 260.
    return units * getContentSize().height * 0.5f * kSqrt3;
}

void ObstacleCrossLine::createPieceNodes() {
    const Size content = getContentSize();
    const Vec2 centre(content.width * 0.5f, content.height * 0.5f);
    const Size barSize(getBarLength(), content.height * kBarThickness);

    if (baseLine) {
        baseLine->setRotation(0.f);
        baseLine->setVisible(true);
    } else {
        baseLine = engine::Sprite::create(ObstaclePiece::kBarPicture);
        if (baseLine) {
            const Size picture = baseLine->getContentSize();
            baseLine->setAnchorPoint(Vec2(0.5f, 0.5f));
            // The sprite keeps its picture's size and is scaled to the bar: a picture 50 wide
            // needs a scale of 4 for a length of 200. An empty picture is left unscaled, which
            // avoids a division by zero.
            if (picture.width > 0.f) baseLine->setScaleX(barSize.width / picture.width);
            if (picture.height > 0.f) baseLine->setScaleY(barSize.height / picture.height);
            baseLine->setPosition(centre);
            baseLine->setColor(kBaseColor);
            addChild(baseLine);
        }
    }

    if (pieceNodes.empty()) {
        ObstaclePiece* piece = ObstaclePiece::create();
        if (!piece) return;
        piece->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The grey bar's size, level: the same bar, turned across it.
        piece->setContentSize(barSize);
        piece->setPosition(centre);
        piece->initialize(0, ObstaclePiece::PIECE_BAR, ObstaclePiece::COLOR_CYAN, true, false);
        piece->setActive(true);
        piece->setRotation(kTurnAngle);
        // One step below the grey bar in drawing order, so the grey bar covers the crossing.
        addChild(piece, (baseLine ? baseLine->getLocalZOrder() : 0) - 1);
        pieceNodes.pushBack(piece);
        return;
    }
    // The pieces are set directly here, not through activePiece, so onPieceSwitched does not run
    // and crossActive has to be set by hand after the loop.
    for (ObstaclePiece* piece : pieceNodes) {
        piece->setActive(true);
        piece->setVisible(true);
        piece->setRotation(kTurnAngle);
        piece->updateColor(0.f, ObstaclePiece::COLOR_CYAN);
    }
    // The pose put back is the dangerous one: so is the cross.
    crossActive = true;
}

void ObstacleCrossLine::clearPieceNodes() {
    ObstacleBase::clearPieceNodes();
    engine::removeAndForget(baseLine);
}

bool ObstacleCrossLine::isLastPiece(const ObstaclePiece* piece) const {
    return static_cast<std::size_t>(piece->getIndex()) + 1 == pieceNodes.size();
}

// Reads the piece without a check; activePiece and inactivePiece drop a null one before they get
// here.
void ObstacleCrossLine::onPieceSwitched(ObstaclePiece* piece, bool live, bool visibilityToo) {
    if (!isLastPiece(piece)) return;
    if (visibilityToo && baseLine) baseLine->setVisible(live);
    crossActive = live;
}

void ObstacleCrossLine::playNodeAction() {
    // Without this, a second call would add another endless turn to each bar. The angle is not
    // reset, so the switching below matches the pose only when the bars start as createPieceNodes
    // leaves them.
    stopNodeAction();
    const float turn = getReversePlay() ? -kTurnAngle : kTurnAngle;
    for (ObstaclePiece* piece : pieceNodes) {
        // One round lasts 4.4 s: dangerous from 0 to 2.2 s, harmless from 2.2 to 4.4 s. Each
        // switch comes after its turn has ended, so the old state holds during the turn. Passing
        // false leaves the bars visible throughout.
        piece->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::DelayTime::create(kRestDuration),
             engine::RotateBy::create(kTurnDuration, turn),
             engine::CallFunc::create([this, piece] { inactivePiece(piece, false); }),
             engine::DelayTime::create(kRestDuration),
             engine::RotateBy::create(kTurnDuration, turn),
             engine::CallFunc::create([this, piece] { activePiece(piece, false); })})));
    }
    if (baseLine) {
        // Same rest, turn and direction as the cyan bar, so the two stay at right angles. It needs
        // no callbacks, as the piece does the switching.
        baseLine->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::DelayTime::create(kRestDuration),
                                      engine::RotateBy::create(kTurnDuration, turn)})));
    }
}

void ObstacleCrossLine::stopNodeAction() {
    stopPieceActions();
    if (baseLine) baseLine->stopAllActions();
}

// Passing false keeps the harmless cross in view, where the base would hide its pieces.
void ObstacleCrossLine::disableNode() { stopAndDisarm(false); }

LethalRegion ObstacleCrossLine::getContactRegion() const {
    // The box is that of the turned and skewed obstacle in its parent's coordinates, so the slant
    // widens the region too. A box from x 100 to 200 gives a region from 85 to 215.
    const engine::Rect box = getBoundingBox();
    const float left = box.getMinX() - kRegionMarginX * box.size.width;
    const float right = box.getMaxX() + kRegionMarginX * box.size.width;
    const float bottom = box.getMinY() - kRegionMarginY * box.size.height;
    const float top = box.getMaxY() + kRegionMarginY * box.size.height;
    LethalRegion region;
    region.corners = {Vec2(left, bottom), Vec2(left, top), Vec2(right, top), Vec2(right, bottom)};
    region.includesCentre = true;
    return region;
}

bool ObstacleCrossLine::isContainPoint(const Vec2& p) const {
    return isInsideRegion(getContactRegion(), p);
}

void ObstacleCrossLine::collectLethalShape(LethalShape& out) const {
    out.clear();
    if (crossActive) out.addRegion(getContactRegion());
}

ObstacleBase* createObstacleCrossLine(const ObstacleKindRow& kind, const ObstacleSpawn& spawn) {
    ObstacleCrossLine* obstacle = ObstacleCrossLine::create();
    if (!obstacle) return nullptr;

    const bool fromRight = spawn.previousCentre.x > spawn.slotCentre.x;
    // Sets up the slot's size and flags first, since initialize measures the bars and may start
    // playing at once.
    prepareForSlot(obstacle, kind, spawn);
    obstacle->initialize(ObstacleBase::OBSTACLE_CROSS_LINE,
                         ObstacleCrossLine::getSlotSize(spawn.sizeType),
                         fromRight ? ObstacleCrossLine::DIR_LEFT : ObstacleCrossLine::DIR_RIGHT);
    const float angle =
        fromRight ? -ObstacleCrossLine::kSlantAngle : ObstacleCrossLine::kSlantAngle;
    obstacle->setRotation(angle);
    obstacle->setSkewX(angle);
    return obstacle;
}
