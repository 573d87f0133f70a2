// The jump cycle's phase, the press and its charge, the release, and the two jumps: straight
// along a diagonal of the lattice, or through a hidden turning point.
#include <array>
#include <optional>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "game/field/ground_node.h"
#include "game/services/audio_manager.h"

using engine::Vec2;

void GroundNode::setJumpPhase(JumpPhase phase) { phase_ = phase; }

// The attempt number is copied when the callback is built and compared with the field's current
// one when it fires, so a movement begun in an earlier attempt ends without running its step. The
// step is also dropped once the phase is LEFT, as after restartPlay.
engine::CallFunc* GroundNode::onMoveEnd(std::function<void()> step) {
    return engine::CallFunc::create([this, attempt = attempt_, step = std::move(step)] {
        if (attempt != attempt_ || phase_ == JumpPhase::LEFT) return;
        step();
    });
}

bool GroundNode::takesPresses() const {
    return phase_ == JumpPhase::IDLE && playerNode && playerNode->getAllowMove() &&
           playerNode->isShown();
}

// Returns whether the press was taken. A refused press changes nothing, so a hint on screen stays
// and the charge keeps its value.
bool GroundNode::touchBegan(const Vec2& /*point*/) {
    if (!takesPresses()) return false;
    removeHint();
    charge_.reset();
    setJumpPhase(JumpPhase::CHARGING);
    return true;
}

void GroundNode::touchMove(const Vec2& /*point*/) {}

void GroundNode::touchEnd(const Vec2& /*point*/) {
    // A release counts only if its press began a charge that was not cancelled meanwhile.
    if (phase_ != JumpPhase::CHARGING) return;
    const float charge = charge_.value();
    lastCharge_ = charge;
    charge_.reset();
    // Idle comes before the plan: when planJump finds no jump, the piece can be pressed again at
    // once, and otherwise runJump moves the phase on to FLYING.
    setJumpPhase(JumpPhase::IDLE);
    hideLandingGuide();
    if (const std::optional<JumpPlan> plan = planJump(charge)) runJump(*plan);
}

// Works out the flight without starting it. The release and the landing guide both use it, so the
// guide marks the spot where a release at the same charge would end.
std::optional<JumpPlan> GroundNode::planJump(float charge) const {
    if (!playerNode || !playerNode->getAllowMove()) return std::nullopt;
    PointNode* current = playerNode->getCurPointNode();
    PointNode* next = getNextPointNode(current);
    if (!current || !next) return std::nullopt;
    // A hidden point is a turn and not a place to land, so the flight needs the point after it as
    // well; a path that ends at the turn gives no jump.
    if (next->pointType == PointNode::POINT_HIDDEN) {
        PointNode* after = getNextPointNode(next);
        if (!after) return std::nullopt;
        return getCornerJump(playerNode->getPosition(),
                             {current->getPosition(), {current->slotX, current->slotY}},
                             {next->getPosition(), {next->slotX, next->slotY}},
                             {after->slotX, after->slotY}, grid_.getSlotSize(), charge);
    }
    return getStraightJump(playerNode->getPosition(), {current->slotX, current->slotY},
                           {next->slotX, next->slotY}, grid_.getSlotSize(), charge);
}

// Ends the press without a jump. The gauge is set back by hand, since no runJump follows to hide
// it.
void GroundNode::touchCancel() {
    if (phase_ != JumpPhase::CHARGING) return;
    charge_.reset();
    if (powerNode) {
        powerNode->updateGauge(charge_.gaugePercent());
        powerNode->setFalling(false);
    }
    setJumpPhase(JumpPhase::IDLE);
    hideLandingGuide();
}

void GroundNode::updatePushTime(float dt) {
    if (phase_ != JumpPhase::CHARGING) return;
    charge_.advance(dt);
    if (powerNode) {
        powerNode->updateGauge(charge_.gaugePercent());
        powerNode->setFalling(charge_.isFalling());
    }
    if (assists_.guide) updateLandingGuide();
}

// --- The landing guide ---------------------------------------------------------------------

void GroundNode::updateLandingGuide() {
    const std::optional<JumpPlan> plan = planJump(charge_.value());
    if (!plan) {
        hideLandingGuide();
        return;
    }
    // Built on first use, then only moved, shown and hidden.
    if (!landingGuide_) {
        landingGuide_ = engine::DrawNode::create(kLandingGuideLineWidth);
        if (!landingGuide_) return;
        // The piece's own diamond around its stand position, as the landing test reads it.
        const engine::Size& slot = grid_.getSlotSize();
        // The node's origin is the diamond's lowest corner: a slot of 40 by 20 gives (0, 0), (20,
        // 10), (0, 20) and (-20, 10).
        const float hw = slot.width / 2.f;
        const float hh = slot.height / 2.f;
        const std::array<Vec2, 4> diamond = {Vec2(0.f, 0.f), Vec2(hw, hh), Vec2(0.f, 2.f * hh),
                                             Vec2(-hw, hh)};
        landingGuide_->drawSolidPoly(diamond.data(), diamond.size(), kLandingGuideFill);
        for (std::size_t i = 0; i < diamond.size(); ++i)
            landingGuide_->drawLine(diamond[i], diamond[(i + 1) % diamond.size()],
                                    kLandingGuideEdge);
        addChild(landingGuide_, kZOrderPower);
    }
    const JumpPlan& jump = *plan;
    // At the full duration the easing has reached 1, so this is the end of the last leg. The plan
    // exists only when planJump found a playerNode.
    landingGuide_->setPosition(jump.positionAt(playerNode->getPosition(), jump.totalSeconds()));
    landingGuide_->setVisible(true);
}

void GroundNode::hideLandingGuide() {
    if (landingGuide_) landingGuide_->setVisible(false);
}

// The caller picks the target, and the phase is not checked here or in runJump. A charge out of
// range is clamped by getStraightJump.
void GroundNode::movePlayer(PointNode* target, float charge) {
    const PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    if (!current || !target) return;
    runJump(getStraightJump(playerNode->getPosition(), {current->slotX, current->slotY},
                            {target->slotX, target->slotY}, grid_.getSlotSize(), charge));
}

void GroundNode::movePlayerConer(PointNode* hidden, PointNode* target, float charge) {
    const PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    if (!current || !hidden || !target) return;
    runJump(getCornerJump(playerNode->getPosition(),
                          {current->getPosition(), {current->slotX, current->slotY}},
                          {hidden->getPosition(), {hidden->slotX, hidden->slotY}},
                          {target->slotX, target->slotY}, grid_.getSlotSize(), charge));
}

void GroundNode::runJump(const JumpPlan& plan) {
    if (!playerNode) return;
    moveResult = 0;
    guardsOff_ = nullptr;
    // Set before the movement starts, so presses are refused during the flight.
    setJumpPhase(JumpPhase::FLYING);
    engine::ActionInterval* moves = nullptr;
    // A corner jump has two legs only when the charge reaches the turn. With the turn 4 slot
    // widths away, that takes 3 / 9 * 4 = 1.33, so a charge of 2 flies 1.33 s to the turn and 0.67
    // s beyond it.
    if (plan.legCount >= 2) {
        moves = engine::Sequence::create(
            {engine::MoveTo::create(plan.legs[0].seconds, plan.legs[0].destination),
             engine::MoveTo::create(plan.legs[1].seconds, plan.legs[1].destination)});
    } else {
        moves = engine::MoveTo::create(plan.legs[0].seconds, plan.legs[0].destination);
    }
    // The easing wraps the whole movement, so the piece does not slow down separately at a turn;
    // JumpPlan::positionAt uses the same curve. Halfway through the time, 1 - 0.5^4 = 0.94 of the
    // movement is done.
    playerNode->runAction(
        engine::Sequence::create({engine::EaseQuarticActionOut::create(moves), onMoveEnd([this] {
                                      if (infinite_) {
                                          randomMoveDone();
                                      } else {
                                          movePlayerDone();
                                      }
                                  })}));
    hidePowerNode();
    services_->playSound(AudioManager::AUDIO_MOVE);
    if (host_) host_->syncPlayerPos(plan.totalSeconds(), plan.finalDestination().y);
}
