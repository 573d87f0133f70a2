/*
 * Shows only some sides of a rhombus at a time, either swapping two opposite pairs or passing from
 * one random side to another. All four bars are built up front and merely switched, so a change of
 * pattern creates no nodes. The swapping play runs an independent repeating action on each side,
 * while the rotating play is a chain: the end of one side's showing starts the next through
 * `nextSides_`.
 */
#include "game/obstacles/obstacle_outline_half.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/device.h"
#include "game/level/level_data.h"
#include "game/obstacles/slot_rhombus.h"

using engine::Vec2;

ObstacleOutlineHalf* ObstacleOutlineHalf::create() {
    return engine::makeAutoreleased<ObstacleOutlineHalf>();
}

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
    if (halfType != HALF_DEFAULT) return false;
    // Parity picks an opposite pair. With reverse play, side 2 gives even = true and so starts
    // hidden, while side 1 starts shown.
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
        // Addresses from an earlier set of sides must not be taken for successors in the new one.
        nextSides_.fill(nullptr);
        const float thickness = getContentSize().height * kThicknessRatio;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(corners.size()); ++i) {
            ObstaclePiece* piece = createOutlineSide(corners, i, thickness, Vec2(0.5f, 0.5f));
            if (!piece) continue;
            addChild(piece);
            pieceNodes.pushBack(piece);
        }
        // Comes after the loop because it walks `pieceNodes`, which must already hold the new
        // sides.
        applyStartPattern();
        return;
    }
    applyStartPattern();
    for (ObstaclePiece* piece : pieceNodes) piece->updateColor(0.f, ObstaclePiece::COLOR_PINK);
}

void ObstacleOutlineHalf::playNodeAction() {
    stopNodeAction();
    if (halfType == HALF_DEFAULT) {
        playDefault();
    } else if (halfType == HALF_ROTATE && !pieceNodes.empty()) {
        for (ObstaclePiece* piece : pieceNodes) {
            // An earlier play may have stopped with a side still shown; hiding them all leaves
            // only the drawn side up.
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
        // Read when play starts, so the swap goes on from whatever state the side is in. Sides 0
        // and 2 shown at 0 s hide at 2 s, just as 1 and 3 appear, and the pairs change back at 4
        // s.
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
    // The membership test must come before the piece is read, because `nextSides_` can still hold
    // a side that was taken away.
    if (!piece || !pieceNodes.contains(piece)) return;
    const std::size_t place = static_cast<std::size_t>(piece->getPlaceIndex());
    if (place >= nextSides_.size()) return;  // the sides are placed 0 to 3
    ObstaclePiece* next = piece;
    // With one side left no draw could differ and the loop would never end, so that side follows
    // itself.
    if (pieceNodes.size() > 1) {
        while (next == piece) next = engine::Random::element(pieceNodes.raw());
    }
    // Shown at once, so the next side appears on the frame the last one goes.
    activePiece(piece, true);
    // Must be set before the showing ends, since its last step looks the successor up here.
    nextSides_[place] = next;
    piece->runAction(showingOf(piece));
}

engine::Action* ObstacleOutlineHalf::showingOf(ObstaclePiece* piece) {
    const std::size_t place = static_cast<std::size_t>(piece->getPlaceIndex());
    // A negative place becomes a huge unsigned number and fails this test as well.
    if (place >= nextSides_.size()) return nullptr;
    // The sequence is reused, so it captures the place and looks up the successor when it ends; a
    // captured side would come next every time. Hiding precedes the next showing, otherwise a lone
    // side would be shown again and hidden at once.
    return keptRuns_.take(piece, 0, {}, [&] {
        return engine::Sequence::create({
            engine::DelayTime::create(kShowSeconds),
            engine::CallFunc::create([this, piece] { inactivePiece(piece, true); }),
            engine::CallFunc::create([this, place] { playRotate(nextSides_[place]); }),
        });
    });
}

ObstacleBase* createObstacleOutlineHalf(const ObstacleKindRow& kind, const ObstacleSpawn& spawn) {
    ObstacleOutlineHalf* half = ObstacleOutlineHalf::create();
    if (!half) return nullptr;
    prepareForSlot(half, kind, spawn);
    half->initialize(
        ObstacleBase::OBSTACLE_OUTLINE_HALF,
        static_cast<ObstacleOutlineHalf::HALFTYPE>(kind.variant),
        static_cast<ObstacleOutlineHalf::SIZETYPE>(LevelData::getShapeSize(spawn.sizeType)));
    return half;
}
