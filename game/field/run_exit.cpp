// Leaving the run: the piece sinks, every node of the field shrinks away, and a second after
// the leave was asked for the field posts "EXIT_PROCESS".
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "game/common/notification_names.h"
#include "game/field/ground_node.h"
#include "game/services/audio_manager.h"

void GroundNode::hideAllNodes() {
    // From here on no jump lands, no settle ends, no count or failure acts, no piece respawns.
    ++attempt_;
    setJumpPhase(JumpPhase::LEFT);
    charge_.reset();
    removeHint();
    removeFailureMark();
    // A reveal still under way would pop nodes back in and bring the gauge back.
    if (actionNode) actionNode->stopAllActions();
    if (playerNode) playerNode->stopAllActions();
    for (ObstacleBase* obstacle : lists_.obstacleNodes)
        if (obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_COUNT) obstacle->stopNodeAction();
    hidePlayer();
    hidePowerNode();
    if (pathDrawNode) pathDrawNode->clear();
    auto shrink = [](engine::Node* node) {
        node->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kExitDelay),
             engine::EaseBackIn::create(engine::ScaleTo::create(kExitShrink, 0.f))}));
    };
    for (PointNode* point : lists_.pointNodes) shrink(point);
    for (PointNode* marker : lists_.pathPointNodes) shrink(marker);
    for (LineNode* line : lists_.lineNodes) shrink(line);
    for (ObstacleBase* obstacle : lists_.obstacleNodes) shrink(obstacle);
    for (LevelInfoNode* info : lists_.infoNodes) shrink(info);
    if (actionNode)
        actionNode->runAction(
            engine::Sequence::create({engine::DelayTime::create(kExitNotifyDelay),
                                      engine::CallFunc::create([this] { exitGameEvent(); })}));
}

void GroundNode::exitGameEvent() { services_->post(kNotifyExitProcess); }

void GroundNode::hidePlayer() {
    if (!playerNode) return;
    playerNode->hideplayer();
    services_->playSound(AudioManager::AUDIO_HIDE);
}
