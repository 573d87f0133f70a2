/*
 * Moves a spike up and down through a hole and makes the rhombus around it lethal meanwhile.
 * `processHide` and `processShow` start each other from the last step of the last spike's run, so
 * the cycle goes on until that spike's actions are stopped. Steps in the same runs switch the
 * piece on and off, which reaches `onPieceSwitched` and sets `armed`; the contact shape depends on
 * that flag and the corners alone. The rhombus has to be computed before the parts, since the
 * spike, the mask and the opened hole take their size from it.
 */
#include "game/obstacles/obstacle_spike.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "game/obstacles/slot_rhombus.h"

using engine::Vec2;

ObstacleSpike* ObstacleSpike::create() { return engine::makeAutoreleased<ObstacleSpike>(); }

void ObstacleSpike::initialize(OBSTACLETYPE typeValue) {
    setType(typeValue);
    initCollision();
    createPieceNodes();
    if (getAutoPlay()) playNodeAction();
}

void ObstacleSpike::initCollision() {
    // A slot of 100 by 100 gives a box of 150 by 150, which reaches from -25 to 125 on both axes.
    const SlotRhombus rhombus = getSlotRhombus(getContentSize(), kBoundRatio);
    bound = rhombus.bound;
    // The rhombus's corners run left, bottom, right, top; the spike's left, top, right, bottom.
    corners = {rhombus.corners[0], rhombus.corners[3], rhombus.corners[2], rhombus.corners[1]};
}

void ObstacleSpike::createPieceNodes() {
    const engine::Size size = getContentSize();
    if (!pieceNodes.empty()) {
        if (hole) hole->setScale(0.f);
        for (ObstaclePiece* piece : pieceNodes) {
            // Sets the piece's own flag without going through `onPieceSwitched`, which is why
            // `armed` keeps its value here.
            piece->setActive(false);
            piece->setPositionY(size.height * kStoredDepth);
        }
        return;
    }

    keptRuns_.dropIdle();  // the runs of parts that went
    // Built again once its spike went: the old hole and mask go with it, or each rebuild
    // would leave another pair behind.
    engine::removeAndForget(hole);
    engine::removeAndForget(clipper);
    hole = engine::Sprite::create(kHolePicture);
    // The obstacle also works without the hole picture; the other methods test `hole` before they
    // use it.
    if (hole) {
        hole->setAnchorPoint(Vec2(0.5f, 0.5f));
        hole->setScale(0.f);
        hole->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
        addChild(hole);
    }

    ObstaclePiece* spike = ObstaclePiece::create();
    if (!spike) return;
    spike->setAnchorPoint(Vec2(0.5f, 0.5f));
    // 0.8 of 1.5 slots: the spike is 120 by 120 on a slot of 100 by 100.
    spike->setContentSize(bound.size * kSpikeRatio);
    // At a slot height of 100 the centre lies at -300 and the top at -240, far below the mask's
    // lower edge at -25.
    spike->setPosition(Vec2(size.width * 0.5f, size.height * kStoredDepth));
    spike->initialize(0, ObstaclePiece::PIECE_SPIKE, ObstaclePiece::COLOR_NONE, true, false);
    spike->setActive(false);
    pieceNodes.pushBack(spike);

    engine::Sprite* mask = engine::Sprite::create(kMaskPicture);
    if (mask) {
        // Anchored at its bottom middle, so the mask stands on the lowest level of the rhombus and
        // widens evenly to both sides when scaled.
        mask->setAnchorPoint(Vec2(0.5f, 0.f));
        const float maskWidth = mask->getContentSize().width;
        if (maskWidth > 0.f) mask->setScale(bound.size.width / maskWidth);
        mask->setPosition(Vec2(size.width * 0.5f, (size.height - bound.size.height) * 0.5f));
    }
    clipper = engine::ClippingNode::create(mask);
    if (!clipper) return;
    clipper->setAlphaThreshold(0.f);
    clipper->setInverted(false);
    clipper->addChild(spike);
    addChild(clipper);
}

void ObstacleSpike::removePieceNode(ObstaclePiece* piece) {
    if (!piece) return;
    // Holds the piece until the end of the method, as leaving the list or the parent may drop the
    // last reference to it.
    engine::RefPtr<ObstaclePiece> keep(piece);
    pieceNodes.eraseObject(piece);
    // The spike hangs in the mask, not on the obstacle itself.
    if (piece->getParent() == clipper || piece->getParent() == this)
        piece->removeFromParentAndCleanup(true);
}

void ObstacleSpike::updateTick(float /*dt*/) {}

void ObstacleSpike::playNodeAction() {
    stopAllParts();  // a second start restarts the cycle instead of running two
    // The first sinking carries the spike from its rest at -3 heights to -1.5, out of sight all
    // the way, and supplies the wait before the first rise.
    processHide(false);
}

void ObstacleSpike::stopAllParts() {
    // The hole is not in the list of pieces, so its actions have to be stopped separately.
    if (hole) hole->stopAllActions();
    stopPieceActions();
}

void ObstacleSpike::stopNodeAction() {
    stopAllParts();
    // Stopping also cancels the step that would have disarmed a raised spike, so a last sinking is
    // run to bring it down and disarm it.
    processHide(true);
}

void ObstacleSpike::resetNodeAction() {
    // Comes first, or a run still under way would pull the spike from the rest position set next.
    stopAllParts();
    createPieceNodes();
    processHide(false);
}

void ObstacleSpike::disableNode() { stopAndDisarm(false); }

void ObstacleSpike::processShow() {
    const engine::Size size = getContentSize();
    float delay = 0.f;
    if (hole) {
        const float holeWidth = hole->getContentSize().width;
        // The scale at which the hole is as wide as the rhombus: a picture 75 wide opens to 2 for
        // a rhombus of 150. A picture of no width stays closed.
        const float open = holeWidth > 0.f ? bound.size.width / holeWidth : 0.f;
        hole->runAction(keptRuns_.take(
            hole, kShowRun, {open}, [&] { return engine::ScaleTo::create(kHoleSeconds, open); }));
        delay = kHoleSeconds;
    }
    // With no pieces this wraps round to the largest value, but the loop below then has no turns.
    const std::size_t last = pieceNodes.size() - 1;
    const Vec2 up(size.width * 0.5f, size.height * 0.5f);
    for (std::size_t i = 0; i < pieceNodes.size(); ++i) {
        ObstaclePiece* piece = pieceNodes[i];
        piece->setPositionY(size.height * kSunkDepth);
        const bool carries = i == last;
        // The delay lets the hole open first; without a hole it is 0 and the rise starts at once.
        // The piece is switched on before it moves, so it is armed during the rise. Whether it
        // carries the cycle on is passed to `take` as a number, because the steps differ.
        piece->runAction(
            keptRuns_.take(piece, kShowRun, {delay, up.x, up.y, carries ? 1.f : 0.f}, [&] {
                return engine::Sequence::create({
                    engine::DelayTime::create(delay),
                    engine::CallFunc::create([this, piece] { activePiece(piece, false); }),
                    engine::EaseOut::create(engine::MoveTo::create(kMoveSeconds, up),
                                            kMoveEaseRate),
                    engine::DelayTime::create(kUpSeconds),
                    // One spike carries the cycle on, however many there are.
                    carries ? engine::CallFunc::create([this] { processHide(false); }) : nullptr,
                });
            }));
    }
}

void ObstacleSpike::processHide(bool stop) {
    const engine::Size size = getContentSize();
    float moves = 0.f;
    const std::size_t last = pieceNodes.size() - 1;
    for (std::size_t i = 0; i < pieceNodes.size(); ++i) {
        ObstaclePiece* piece = pieceNodes[i];
        // One spike makes this 0.3 s, so the hole starts to close just when the spike is down.
        // With no pieces it stays 0 and the hole closes at once.
        moves += kMoveSeconds;
        const Vec2 down(piece->getPositionX(), size.height * kSunkDepth);
        const bool again = !stop && i == last;
        // The piece is switched off after the move, so it stays armed while it sinks. `again` is
        // among the numbers because a final sinking lacks the steps of one that goes on to the
        // next rise.
        piece->runAction(keptRuns_.take(piece, kHideRun, {down.x, down.y, again ? 1.f : 0.f}, [&] {
            return engine::Sequence::create({
                engine::EaseOut::create(engine::MoveTo::create(kMoveSeconds, down), kMoveEaseRate),
                engine::CallFunc::create([this, piece] { inactivePiece(piece, false); }),
                again ? engine::DelayTime::create(kDownSeconds) : nullptr,
                again ? engine::CallFunc::create([this] { processShow(); }) : nullptr,
            });
        }));
    }
    if (hole) {
        hole->runAction(keptRuns_.take(hole, kHideRun, {moves}, [&] {
            return engine::Sequence::create(
                {engine::DelayTime::create(moves), engine::ScaleTo::create(kHoleSeconds, 0.f)});
        }));
    }
}

void ObstacleSpike::onPieceSwitched(ObstaclePiece* piece, bool live, bool /*visibilityToo*/) {
    // `back` needs a list that is not empty, hence the first test.
    if (!pieceNodes.empty() && piece == pieceNodes.back()) armed = live;
}

void ObstacleSpike::collectLethalShape(LethalShape& out) const {
    // Cleared before the test, so a disarmed spike leaves an empty shape and not the caller's old
    // one.
    out.clear();
    if (!armed) return;
    // The corners are in the obstacle's own coordinates; the transform carries them into its
    // parent's, with its position, turn and scale.
    const engine::AffineTransform& toField = getNodeToParentTransform();
    LethalRegion region;
    for (std::size_t i = 0; i < corners.size(); ++i) region.corners[i] = toField.apply(corners[i]);
    region.includesCentre = false;
    out.addRegion(region);
}

ObstacleBase* createObstacleSpike(const ObstacleKindRow& kind, const ObstacleSpawn& spawn) {
    ObstacleSpike* spike = ObstacleSpike::create();
    if (!spike) return nullptr;
    // Sets the content size and the auto play flag that `initialize` reads.
    prepareForSlot(spike, kind, spawn);
    spike->initialize(ObstacleBase::OBSTACLE_SPIKE);
    return spike;
}
