// The jump cycle's phase, the press and its charge, the release, and the two jumps: straight
// along a diagonal of the lattice, or through a hidden turning point.
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "game/field/ground_node.h"
#include "game/services/audio_manager.h"

using engine::Vec2;

void GroundNode::setJumpPhase(JumpPhase phase) { phase_ = phase; }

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

bool GroundNode::touchBegan(const Vec2& /*point*/) {
    if (!takesPresses()) return false;
    removeHint();
    charge_.reset();
    setJumpPhase(JumpPhase::CHARGING);
    return true;
}

void GroundNode::touchMove(const Vec2& /*point*/) {}

void GroundNode::touchEnd(const Vec2& /*point*/) {
    if (phase_ != JumpPhase::CHARGING) return;
    const float charge = charge_.value();
    lastCharge_ = charge;
    charge_.reset();
    setJumpPhase(JumpPhase::IDLE);
    if (!playerNode || !playerNode->getAllowMove()) return;
    PointNode* current = playerNode->getCurPointNode();
    PointNode* next = getNextPointNode(current);
    if (!next) return;
    if (next->pointType == PointNode::POINT_HIDDEN) {
        PointNode* after = getNextPointNode(next);
        if (after) movePlayerConer(next, after, charge);
        return;
    }
    movePlayer(next, charge);
}

void GroundNode::touchCancel() {
    if (phase_ != JumpPhase::CHARGING) return;
    charge_.reset();
    if (powerNode) {
        powerNode->updateGauge(charge_.gaugePercent());
        powerNode->setFalling(false);
    }
    setJumpPhase(JumpPhase::IDLE);
}

void GroundNode::updatePushTime(float dt) {
    if (phase_ != JumpPhase::CHARGING) return;
    charge_.advance(dt);
    if (powerNode) {
        powerNode->updateGauge(charge_.gaugePercent());
        powerNode->setFalling(charge_.isFalling());
    }
}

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
    setJumpPhase(JumpPhase::FLYING);
    engine::ActionInterval* moves = nullptr;
    if (plan.legCount >= 2) {
        moves = engine::Sequence::create(
            {engine::MoveTo::create(plan.legs[0].seconds, plan.legs[0].destination),
             engine::MoveTo::create(plan.legs[1].seconds, plan.legs[1].destination)});
    } else {
        moves = engine::MoveTo::create(plan.legs[0].seconds, plan.legs[0].destination);
    }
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
