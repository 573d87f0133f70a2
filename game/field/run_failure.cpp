// How an attempt fails and how the run goes on: the dead line chasing the piece through a
// dead-line level, the contact test, the failure, the respawn at the level's start, and the
// count guarding the next point.
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/ref.h"
#include "game/common/notification_names.h"
#include "game/field/ground_node.h"
#include "game/obstacles/obstacle_deadcount.h"
#include "game/services/audio_manager.h"

using engine::Vec2;

// --- Dead line ------------------------------------------------------------------------------

void GroundNode::activeDeadLine(bool fromStart, const PointNode* to) {
    // Nothing starts unless the level that `to` belongs to is a dead-line level and its node
    // really is an ObstacleDeadline. Only then is deadLineNode set, which is what inactiveDeadLine
    // works on later.
    if (!fromStart || !to) return;
    const LevelData* data = services_->getLevelData(chapter, to->getLevel());
    if (!data || !data->isDeadLineLevel()) return;
    auto* line = dynamic_cast<ObstacleDeadline*>(getDeadLineNode(to->getLevel()));
    if (!line) return;
    line->playNodeAction();
    deadLineNode = line;
}

void GroundNode::inactiveDeadLine() {
    if (!deadLineNode) return;
    // The pointer is copied because the delayed call must reset this line even if deadLineNode
    // names another one by then.
    ObstacleDeadline* line = deadLineNode;
    line->disableNode();
    // The line is reset and forgotten a second later; a newer line in play stays remembered.
    line->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kDeadLineResetDelay), engine::CallFunc::create([this, line] {
             line->fixPosition(0.f);
             if (deadLineNode == line) deadLineNode = nullptr;
         })}));
}

// --- Count on the next point -------------------------------------------------------------------

ObstacleBase* GroundNode::getNextDeadCountNode() const {
    // The count is found from where the piece stands: its current point, then that point's target,
    // then the first dead count aimed at the same target. Without a piece, a current point or a
    // target the answer is null.
    const PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    const PointNode* next = current ? getTargetPointNode(current) : nullptr;
    if (!next) return nullptr;
    for (ObstacleBase* obstacle : lists_.obstacleNodes)
        if (obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_COUNT &&
            getTargetPoint(obstacle) == next)
            return obstacle;
    return nullptr;
}

void GroundNode::startNextDeadCount() {
    if (ObstacleBase* count = getNextDeadCountNode()) count->playNodeAction();
}

// --- Contact and failure -------------------------------------------------------------------

bool GroundNode::isCollideObstacle() {
    if (!playerNode || playerNode->getDead()) return false;
    // Outline and centre are taken once before the loop, so every obstacle is tested against the
    // same position of the piece.
    const PointArray* piece = updatePlayerCollision();
    const Vec2 centre = playerNode->getGlobalCenterVert();
    for (std::size_t i = 0; i < lists_.obstacleNodes.size(); ++i) {
        ObstacleBase* obstacle = lists_.obstacleNodes[i];
        if (!obstacle->isVisible() || !obstacle->getEnableCollision()) continue;
        if (!obstacle->isCollision(piece, centre)) continue;
        // The first hit in list order ends the search. Obstacle and piece are stopped on the spot,
        // but the failure itself is left to the caller, who learns of it from the true result.
        noteHit(obstacle);
        obstacle->stopNodeAction();
        playerNode->stopAllActions();
        return true;
    }
    return false;
}

void GroundNode::gameOver(bool hit) {
    if (isRunOver()) return;
    // Every call-back of the attempt that ends here does nothing from now on.
    ++attempt_;
    setJumpPhase(JumpPhase::FAILED);
    removeHint();
    removeHint();
    hideLandingGuide();
    moveResult = 0;
    guardsOff_ = nullptr;
    charge_.reset();
    // The percentage is read after the reset, so the gauge is redrawn from the cleared charge
    // before it is hidden.
    if (powerNode) powerNode->updateGauge(charge_.gaugePercent());
    hidePowerNode();
    // This has to come before respawnPlayer below, which runs its sequence on the same node:
    // stopping the actions afterwards would cancel the respawn.
    if (playerNode) {
        // A jump under way stops where it is: it neither lands later nor fails again.
        playerNode->stopAllActions();
        playerNode->setFixMoving(false);
        playerNode->setDead(true);
    }
    inactiveDeadLine();
    if (ObstacleBase* count = getNextDeadCountNode()) count->stopNodeAction();
    showFailureMark();
    services_->post(kNotifyDeadLevel);
    services_->playSound(hit ? AudioManager::AUDIO_COLLIDE : AudioManager::AUDIO_OUT);
    // An infinite run stays in FAILED until continuePlay. The phase is tested again here, so that
    // a run which has meanwhile moved on, for example to LEFT through hideAllNodes, starts no
    // respawn.
    if (!infinite_ && phase_ == JumpPhase::FAILED) respawnPlayer(false);
}

// --- Respawn --------------------------------------------------------------------------------

void GroundNode::respawnPlayer(bool /*unused*/) {
    PointNode* start = getBeginPointNode(level);
    // Practice: back on the last point stood on, unless the level has been left since.
    PointNode* stood = playerNode ? playerNode->getCurPointNode() : nullptr;
    if (assists_.checkpoints && stood && stood->getParent() == this && stood->getLevel() == level) {
        // Standing on a later point of the level gives true and a respawn there; standing on the
        // level's start gives false and the same place as without checkpoints.
        rearmDeadLine_ = stood != start;
        start = stood;
    }
    respawnOn(start);
}

void GroundNode::continuePlay() {
    // Only an infinite run waits in its failure; a basic one is already respawning.
    if (!infinite_ || phase_ != JumpPhase::FAILED || !playerNode) return;
    respawnOn(playerNode->getCurPointNode());
}

void GroundNode::respawnOn(PointNode* point) {
    // The counted reference, copied into the last call-back, keeps the point alive through the
    // delays. It may still be taken off the field meanwhile, hence the parent test before
    // respawnPlayerDone.
    const engine::RefPtr<PointNode> start(point);
    if (!playerNode || !start) return;
    const Vec2 position = grid_.getStandPos(start->slotX, start->slotY);
    playerNode->runAction(engine::Sequence::create({
        onMoveEnd([this] { hidePlayer(); }),
        engine::DelayTime::create(assists_.quickRetry ? kQuickRespawnHidden : kRespawnHidden),
        onMoveEnd([this, position] {
            removeFailureMark();
            showPlayer(position);
        }),
        engine::DelayTime::create(assists_.quickRetry ? kQuickRespawnShown : kRespawnShown),
        onMoveEnd([this, start] {
            if (start->getParent() == this) respawnPlayerDone(start.get());
        }),
    }));
    // Points are reset in this call, not at the end of the sequence; obstacles without a target
    // point wait for respawnPlayerDone.
    resetPointNodes(start->getLevel(), start.get());
    if (host_)
        host_->respawnPlayerPos(
            assists_.quickRetry ? kQuickRespawnHidden + kQuickRespawnShown : kRespawnScroll,
            start->getPositionY());
}

void GroundNode::respawnPlayerDone(PointNode* point) {
    if (!point || !playerNode) return;
    for (std::size_t i = 0; i < lists_.obstacleNodes.size(); ++i) {
        ObstacleBase* obstacle = lists_.obstacleNodes[i];
        // Only obstacles of this level that belong to no point are restarted here. The dead line
        // also has its own start and reset, in activeDeadLine and inactiveDeadLine.
        if (obstacle->getLevel() == point->getLevel() && !getTargetPoint(obstacle) &&
            obstacle->getType() != ObstacleBase::OBSTACLE_DEAD_LINE)
            obstacle->resetNodeAction();
    }
    setJumpPhase(JumpPhase::IDLE);
    playerNode->setCurPointNode(point);
    syncPlayerState(point, true);
}

void GroundNode::resetPointNodes(std::int32_t levelValue, const PointNode* from) {
    // Without `from` the walk begins at the first point of the list; a `from` that is not in the
    // list gives a negative index and nothing is reset.
    const std::ptrdiff_t first = from ? lists_.pointNodes.indexOf(from) : 0;
    if (first < 0) return;
    for (std::size_t i = static_cast<std::size_t>(first); i < lists_.pointNodes.size(); ++i) {
        PointNode* point = lists_.pointNodes[i];
        if (!FieldLists::isOfLevelOrNextStart(point, levelValue)) continue;
        point->enablePoint();
        // The point the piece returns to is enabled like the others, but movePoint and
        // enableObstacles are skipped for it.
        if (point != from) {
            point->movePoint();
            enableObstacles(point);
        }
        if (PointNode* marker = getPathPointNode(point->slotX, point->slotY)) marker->enablePoint();
        if (LineNode* line = getLineNodebyBeginNode(point)) line->enableLine();
    }
}

void GroundNode::showPlayer(const Vec2& position) {
    if (!playerNode) return;
    // Placed before it is shown, so the piece does not appear where it failed.
    playerNode->setPosition(position);
    playerNode->showplayer();
}
