/*
 * Shows and hides the bars of a rhombus outline in turns and reports the shown ones as the lethal
 * shape. initialize works out the corners, builds a bar per side from them and starts the timed
 * actions, so flags and content size must be set before it. The default play gives each bar its
 * own endless loop; the rotating play is a chain in which a bar's last step starts the next bar.
 * Both change only the active and visible flags of the pieces, and the active flag is what the
 * collision side reads.
 */
#include "game/obstacles/obstacle_outline_half.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_geometry.h"
#include "game/obstacles/slot_rhombus.h"

using engine::Vec2;

ObstacleOutlineHalf* ObstacleOutlineHalf::create() {
    return engine::makeAutoreleased<ObstacleOutlineHalf>();
}

bool ObstacleOutlineHalf::init() { return ObstacleBase::init(); }

// The order matters: initBound reads sizeType, createPieceNodes reads the corners it leaves, and
// playDefault reads which sides the start pattern made active.
void ObstacleOutlineHalf::initialize(OBSTACLETYPE typeValue, HALFTYPE half, SIZETYPE size) {
    setType(typeValue);
    halfType = half;
    sizeType = size;
    initBound();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

void ObstacleOutlineHalf::initBound() {
    const SlotRhombus rhombus =
        getSlotRhombus(getContentSize(), getOutlineFactor(sizeType, getOverSize()));
    bound = rhombus.bound;
    corners = rhombus.corners;
}

bool ObstacleOutlineHalf::isShownAtStart(std::int32_t placeIndex) const {
    // Rotating play starts from nothing shown, since playNodeAction picks the first side itself.
    if (halfType != HALF_DEFAULT) return false;
    const bool even = placeIndex % 2 == 0;
    return getReversePlay() ? !even : even;
}

void ObstacleOutlineHalf::applyStartPattern() {
    for (ObstaclePiece* piece : pieceNodes) {
        if (isShownAtStart(piece->getPlaceIndex()))
            activePiece(piece, true);
        else
            inactivePiece(piece, true);
    }
}

void ObstacleOutlineHalf::createPieceNodes() {
    if (pieceNodes.empty()) {
        keptRuns_.dropIdle();  // the showings of sides that went
        nextSides_.fill(nullptr);
        // A content height of 100 gives bars 20 thick.
        const float thickness = getContentSize().height * kThicknessRatio;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(corners.size()); ++i) {
            ObstaclePiece* piece = createOutlineSide(corners, i, thickness, Vec2(0.5f, 0.5f));
            if (!piece) continue;
            addChild(piece);
            pieceNodes.pushBack(piece);
        }
        applyStartPattern();
        return;
    }
    applyStartPattern();
    for (ObstaclePiece* piece : pieceNodes) piece->updateColor(0.f, ObstaclePiece::COLOR_PINK);
}

void ObstacleOutlineHalf::updateTick(float /*dt*/) {
    for (ObstaclePiece* piece : pieceNodes) piece->updateCollidePoint();
}

void ObstacleOutlineHalf::playNodeAction() {
    stopNodeAction();
    if (halfType == HALF_DEFAULT) {
        playDefault();
    } else if (halfType == HALF_ROTATE && !pieceNodes.empty()) {
        for (ObstaclePiece* piece : pieceNodes) {
            inactivePiece(piece, true);
            showingOf(piece);  // every side's, built before the first one comes
        }
        playRotate(engine::Random::element(pieceNodes.raw()));
    }
}

void ObstacleOutlineHalf::playDefault() {
    for (ObstaclePiece* piece : pieceNodes) {
        auto* show = engine::CallFunc::create([this, piece] { activePiece(piece, true); });
        auto* hide = engine::CallFunc::create([this, piece] { inactivePiece(piece, true); });
        // The order is fixed here from the side's state at this moment, so the start pattern must
        // already be in place for the two pairs to alternate. A side active at 0 s hides at 2 s
        // and returns at 4 s; an inactive one appears at 2 s and hides at 4 s, and the loop then
        // repeats.
        const bool shown = piece->isActive();
        auto* swap = engine::Sequence::create({
            engine::DelayTime::create(kShowSeconds),
            shown ? hide : show,
            engine::DelayTime::create(kShowSeconds),
            shown ? show : hide,
        });
        piece->runAction(engine::RepeatForever::create(swap));
    }
}

void ObstacleOutlineHalf::playRotate(ObstaclePiece* piece) {
    // The contains test compares pointers only, so it must come before any call on piece: a stored
    // next side may have been removed since it was drawn.
    if (!piece || !pieceNodes.contains(piece)) return;
    // A negative place turns into a huge unsigned value, which the range test below rejects.
    const std::size_t place = static_cast<std::size_t>(piece->getPlaceIndex());
    if (place >= nextSides_.size()) return;  // the sides are placed 0 to 3
    ObstaclePiece* next = piece;
    // With one side left the redraw would never end, so that side becomes its own successor.
    if (pieceNodes.size() > 1) {
        while (next == piece) next = engine::Random::element(pieceNodes.raw());
    }
    // Shown at once, so the next side appears on the frame the last one goes.
    activePiece(piece, true);
    // Written before the run starts, as the showing's last step reads this slot to learn which
    // side follows.
    nextSides_[place] = next;
    piece->runAction(showingOf(piece));
}

engine::Action* ObstacleOutlineHalf::showingOf(ObstaclePiece* piece) {
    const std::size_t place = static_cast<std::size_t>(piece->getPlaceIndex());
    if (place >= nextSides_.size()) return nullptr;
    // The kept sequence looks up nextSides_ when its last step runs, so it can be run again with a
    // new draw. Its callbacks copy piece and place because they run after this call has returned.
    // Hiding comes before playRotate: when a single side follows itself, the other order would
    // hide it right after it was shown again.
    return keptRuns_.take(piece, 0, {}, [&] {
        return engine::Sequence::create({
            engine::DelayTime::create(kShowSeconds),
            engine::CallFunc::create([this, piece] { inactivePiece(piece, true); }),
            engine::CallFunc::create([this, place] { playRotate(nextSides_[place]); }),
        });
    });
}

void ObstacleOutlineHalf::stopNodeAction() {
    // The flags stay as they are, so a side that was active still counts as lethal.
    for (ObstaclePiece* piece : pieceNodes) piece->stopAllActions();
}

void ObstacleOutlineHalf::resetNodeAction() {
    stopNodeAction();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

void ObstacleOutlineHalf::disableNode() {
    stopNodeAction();
    for (ObstaclePiece* piece : pieceNodes) inactivePiece(piece, true);
}

bool ObstacleOutlineHalf::isCollision(const PointArray* playerPolygon,
                                      const engine::Vec2& playerCentre) {
    // The lethal segments are tested only when the base class test has already passed.
    return ObstacleBase::isCollision(playerPolygon, playerCentre) &&
           isTouchingLethalShape(playerPolygon, playerCentre);
}

void ObstacleOutlineHalf::collectLethalShape(LethalShape& out) const {
    out.clear();
    for (const ObstaclePiece* piece : pieceNodes)
        if (piece->isActive()) out.addSegment(getPieceFieldSegment(piece));
}

// Lethality follows the active flag alone; without show, a hidden side becomes lethal while it
// stays unseen.
void ObstacleOutlineHalf::activePiece(ObstaclePiece* piece, bool show) {
    if (!piece) return;
    piece->setActive(true);
    if (show) piece->setVisible(true);
}

void ObstacleOutlineHalf::inactivePiece(ObstaclePiece* piece, bool hide) {
    if (!piece) return;
    piece->setActive(false);
    if (hide) piece->setVisible(false);
}

ObstacleOutlineHalf::HALFTYPE ObstacleOutlineHalf::getSlotHalfType(std::int32_t slotType) {
    return slotType == LevelData::SLOT_HALF_2 || slotType == LevelData::SLOT_HALF_3 ? HALF_ROTATE
                                                                                    : HALF_DEFAULT;
}

bool ObstacleOutlineHalf::isOverSizeSlot(std::int32_t slotType) {
    return slotType == LevelData::SLOT_HALF_1 || slotType == LevelData::SLOT_HALF_3;
}

ObstacleBase* createObstacleOutlineHalf(const ObstacleSpawn& spawn) {
    ObstacleOutlineHalf* half = ObstacleOutlineHalf::create();
    if (!half) return nullptr;
    // The flags and the slot placement come before initialize, which reads over-size and the
    // content size for the rhombus and auto play for the start. Slot 45, for example, gets an
    // over-size outline with rotating play.
    half->updatePrefs(ObstacleOutlineHalf::isOverSizeSlot(spawn.slotType), true, false, true);
    placeOnSlot(half, spawn);
    half->initialize(
        ObstacleBase::OBSTACLE_OUTLINE_HALF, ObstacleOutlineHalf::getSlotHalfType(spawn.slotType),
        static_cast<ObstacleOutlineHalf::SIZETYPE>(LevelData::getShapeSize(spawn.sizeType)));
    return half;
}
