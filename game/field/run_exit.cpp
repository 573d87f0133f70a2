// Leaving the run: the piece sinks, every node of the field shrinks away, and a second after
// the leave was asked for the field posts "EXIT_PROCESS".
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/notification_center.h"
#include "game/common/notification_names.h"
#include "game/field/ground_node.h"
#include "game/services/audio_manager.h"

void GroundNode::hideAllNodes() {
    // From here on no jump lands, no settle ends, no count or failure acts, no piece respawns.
    ++attempt_;
    setJumpPhase(JumpPhase::LEFT);
    charge_.reset();
    // A reveal still under way would pop nodes back in and bring the gauge back.
    if (actionNode) actionNode->stopAllActions();
    if (playerNode) playerNode->stopAllActions();
    for (ObstacleBase* obstacle : obstacleNodes)
        if (obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_COUNT) obstacle->stopNodeAction();
    hidePlayer();
    hidePowerNode();
    if (pathDrawNode) pathDrawNode->clear();
    auto shrink = [](engine::Node* node) {
        node->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kExitDelay),
             engine::EaseBackIn::create(engine::ScaleTo::create(kExitShrink, 0.f))}));
    };
    for (PointNode* point : pointNodes) shrink(point);
    for (PointNode* marker : pathPointNodes) shrink(marker);
    for (LineNode* line : lineNodes) shrink(line);
    for (ObstacleBase* obstacle : obstacleNodes) shrink(obstacle);
    for (LevelInfoNode* info : infoNodes) shrink(info);
    if (actionNode)
        actionNode->runAction(
            engine::Sequence::create({engine::DelayTime::create(kExitNotifyDelay),
                                      engine::CallFunc::create([this] { exitGameEvent(); })}));
}

void GroundNode::exitGameEvent() {
    engine::NotificationCenter::getInstance()->postNotification(kNotifyExitProcess);
}

void GroundNode::hidePlayer() {
    if (!playerNode) return;
    playerNode->hideplayer();
    AudioManager::getInstance()->playAudio(AudioManager::AUDIO_HIDE);
}
