/*
 * Sends bars round a rhombus laid about a slot, one side after another. `initialize` lays out the
 * corners first, because both the resting bars and their runs are placed from them. From then on
 * `processPieceMove` keeps itself going: the run on one side calls it for the next corner before
 * it ends. The chain therefore lives in the bars' own actions, and stopping those actions breaks
 * it. Twin play is two such chains started on opposite corners.
 */
#include "game/obstacles/obstacle_rotate.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "engine/core/ref.h"
#include "game/common/geometry.h"
#include "game/obstacles/obstacle_geometry.h"
#include "game/obstacles/slot_rhombus.h"

using engine::Size;
using engine::Vec2;

ObstacleRotate* ObstacleRotate::create() { return engine::makeAutoreleased<ObstacleRotate>(); }

ObstacleRotate::~ObstacleRotate() { clearPieceNodes(); }

// The enum's numbers do not follow the way round (left 0, bottom 3, right 1, top 2), so the next
// corner is spelled out and cannot be had by adding one.
ObstacleRotate::ANCHORTYPE ObstacleRotate::getTargetAnchor(ANCHORTYPE corner) {
    switch (corner) {
        case ANCHOR_LEFT:
            return ANCHOR_BOTTOM;
        case ANCHOR_BOTTOM:
            return ANCHOR_RIGHT;
        case ANCHOR_RIGHT:
            return ANCHOR_TOP;
        default:
            return ANCHOR_LEFT;
    }
}

// Takes the order of creation, not the corner's enum value: index 1 gives the bottom corner, whose
// value is 3. An index outside 0 to 3 falls back to the left corner.
ObstacleRotate::ANCHORTYPE ObstacleRotate::getStartAnchor(std::int32_t index) {
    constexpr ANCHORTYPE kStarts[4] = {ANCHOR_LEFT, ANCHOR_BOTTOM, ANCHOR_RIGHT, ANCHOR_TOP};
    return index >= 0 && index < 4 ? kStarts[index] : ANCHOR_LEFT;
}

Vec2 ObstacleRotate::getAnchor(ANCHORTYPE corner) const {
    return corner >= 0 && corner < 4 ? anchors[static_cast<std::size_t>(corner)] : Vec2();
}

void ObstacleRotate::initialize(OBSTACLETYPE obstacleType, ROTATETYPE rotate, SIZETYPE size) {
    setType(obstacleType);
    rotateType = rotate;
    sizeType = size;
    initBound();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

void ObstacleRotate::initBound() {
    const SlotRhombus rhombus =
        getSlotRhombus(getContentSize(), getOutlineFactor(sizeType, getOverSize()));
    bound = rhombus.bound;
    // The rhombus lists its corners left, bottom, right, top.
    anchors[ANCHOR_LEFT] = rhombus.corners[0];
    anchors[ANCHOR_BOTTOM] = rhombus.corners[1];
    anchors[ANCHOR_RIGHT] = rhombus.corners[2];
    anchors[ANCHOR_TOP] = rhombus.corners[3];
}

void ObstacleRotate::createPieceNodes() {
    const float length = getContentSize().height;
    const Size barSize(length, length * kBarThickness);

    if (pieceNodes.empty()) {
        keptRuns_.dropIdle();  // the runs of bars that went
        for (std::int32_t i = 0; i < 4; ++i) {
            ObstaclePiece* piece = ObstaclePiece::create();
            // A bar that cannot be made leaves its side empty; a chain that reaches that corner
            // finds no bar to run and ends there.
            if (!piece) continue;
            const ANCHORTYPE start = getStartAnchor(i);
            // Along its side; skewed as much, so that its ends lie along the lattice too.
            const float angle =
                -getAngleDegree(getAnchor(start), getAnchor(getTargetAnchor(start)));
            // The anchor is the middle of the bar's starting end, so scaling along x makes the bar
            // grow out of its corner instead of from its centre.
            piece->setAnchorPoint(Vec2(0.f, 0.5f));
            piece->setContentSize(barSize);
            piece->setPosition(getAnchor(start));
            piece->setRotation(angle);
            piece->setSkewX(angle);
            piece->initialize(i, ObstaclePiece::PIECE_BAR, ObstaclePiece::COLOR_CYAN, true, false);
            // Cleared after `initialize`, so that a resting bar is harmless whatever a cyan piece
            // starts with.
            piece->setActive(false);
            // The corner's enum value, which `processPieceMove` looks for; it differs from the
            // index, as bar 1 has place 3.
            piece->setPlaceIndex(start);
            piece->setScaleX(0.f);
            addChild(piece);
            pieceNodes.pushBack(piece);
        }
        return;
    }
    // Bars that exist already keep their size, rotation and skew from the first build.
    for (ObstaclePiece* piece : pieceNodes) {
        piece->setPosition(getAnchor(getStartAnchor(piece->getIndex())));
        piece->setActive(false);
        piece->setScaleX(0.f);
        piece->updateColor(0.f, ObstaclePiece::COLOR_CYAN);
    }
}

void ObstacleRotate::processPieceMove(ANCHORTYPE corner) {
    const ANCHORTYPE next = getTargetAnchor(corner);
    const Vec2 from = getAnchor(corner);
    const Vec2 to = getAnchor(next);
    const Vec2 side = to - from;
    const Vec2 overhang = side * kCornerOverhang;
    const Vec2 start = from - overhang;
    const Vec2 slid = start + side * getSlideFactor(sizeType);
    const Vec2 gone = to + overhang;
    for (ObstaclePiece* piece : pieceNodes) {
        if (piece->getPlaceIndex() != corner) continue;
        piece->stopAllActions();
        piece->setPosition(start);
        // The points are built into the actions, so they are handed to `take` as well. The bar is
        // switched on before it grows and off after it has shrunk, which keeps it live for the
        // whole 2 s.
        piece->runAction(
            keptRuns_.take(piece, corner, {start.x, start.y, slid.x, slid.y, gone.x, gone.y}, [&] {
                return engine::Sequence::create(
                    {engine::CallFunc::create([this, piece] { activePiece(piece, true); }),
                     engine::ScaleTo::create(kGrowDuration, 1.f, 1.f),
                     engine::MoveTo::create(kSlideDuration, slid),
                     engine::CallFunc::create([this, next] { processPieceMove(next); }),
                     engine::Spawn::create({engine::ScaleTo::create(kShrinkDuration, 0.f, 1.f),
                                            engine::MoveTo::create(kShrinkDuration, gone)}),
                     engine::CallFunc::create([this, piece] { inactivePiece(piece, true); })});
            }));
    }
}

void ObstacleRotate::playNodeAction() {
    // Without this a second call would add another chain beside the running one.
    stopNodeAction();
    if (rotateType == ROTATE_SINGLE) playSingle();
    if (rotateType == ROTATE_TWIN) playTwin();
}

void ObstacleRotate::playSingle() {
    processPieceMove(static_cast<ANCHORTYPE>(engine::Random::intInRange(0, 3)));
}

void ObstacleRotate::playTwin() {
    // Opposite corners only: left with right, or bottom with top.
    if (engine::Random::intInRange(0, 1) == 0) {
        // Both chains have the same timings, so the bars stay opposite: after 1.5 s left has
        // passed to bottom and right to top.
        processPieceMove(ANCHOR_LEFT);
        processPieceMove(ANCHOR_RIGHT);
    } else {
        processPieceMove(ANCHOR_BOTTOM);
        processPieceMove(ANCHOR_TOP);
    }
}

ObstacleBase* createObstacleRotate(const ObstacleKindRow& kind, const ObstacleSpawn& spawn) {
    ObstacleRotate* obstacle = ObstacleRotate::create();
    if (!obstacle) return nullptr;
    // Must come before `initialize`, which reads the content size, the over size flag and auto
    // play set here.
    prepareForSlot(obstacle, kind, spawn);
    obstacle->initialize(
        ObstacleBase::OBSTACLE_ROTATE, static_cast<ObstacleRotate::ROTATETYPE>(kind.variant),
        static_cast<ObstacleRotate::SIZETYPE>(LevelData::getShapeSize(spawn.sizeType)));
    return obstacle;
}
