// The end of a jump: the landing test, what a landing does (the level entry with its score
// and banner, the dead line's start, the carry on a moving point) and the settle on the point.
#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "game/common/notification_names.h"
#include "game/field/ground_node.h"
#include "game/field/perfect_cue.h"
#include "game/services/audio_manager.h"

using engine::Vec2;

namespace {

/// Whether the landing test looks at the point at all.
bool isLandable(const PointNode* point, const PointNode* current) {
    if (point == current || point->pointType == PointNode::POINT_HIDDEN) return false;
    return point->isVisible() || point->getPathPoint();
}

}  // namespace

std::int32_t GroundNode::isPlayerContainPoint() {
    PointNode* point = nullptr;
    return findLanding(point);
}

std::int32_t GroundNode::findLanding(PointNode*& landed) {
    landed = nullptr;
    const PointArray* piece = updatePlayerCollision();
    if (!piece) return 0;
    const PointNode* current = playerNode->getCurPointNode();
    for (PointNode* point : lists_.pointNodes) {
        if (!isLandable(point, current)) continue;
        landed = point;
        if (point->isPerfectContainCollision(piece, false)) return 2;
        if (point->isSuccessContainCollision(piece)) return 1;
    }
    landed = nullptr;
    return 0;
}

GroundNode::Landing GroundNode::judgeLanding() {
    PointNode* landed = nullptr;
    moveResult = findLanding(landed);
    if (moveResult != 0 && !getTargetPointNode(playerNode->getCurPointNode()))
        return {Landing::PATH_END, {}};
    // The piece goes on from the point it came to rest in: the next one, or one further along
    // (the points flown over are passed); resting in one behind it is a miss.
    engine::RefPtr<PointNode> reached(moveResult != 0 ? getReachedPoint(landed) : nullptr);
    if (!reached) {
        moveResult = 0;
        noteMiss();
        gameOver(false);
        return {Landing::MISSED, {}};
    }
    return {Landing::REACHED, reached};
}

PointNode* GroundNode::getReachedPoint(PointNode* landed) const {
    const PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    PointNode* target = current ? getTargetPointNode(current) : nullptr;
    if (!landed || !target) return nullptr;
    const std::ptrdiff_t targetIndex = lists_.pointNodes.indexOf(target);
    const std::ptrdiff_t landedIndex = lists_.pointNodes.indexOf(landed);
    return targetIndex >= 0 && landedIndex >= targetIndex ? landed : nullptr;
}

std::int32_t GroundNode::passPointsBefore(PointNode* reached) {
    PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    const PointNode* target = current ? getTargetPointNode(current) : nullptr;
    if (!current || !target || target == reached) return 0;
    // Greying a point changes no list: the walk goes over the path as it is.
    const engine::RefVector<PointNode>& path = lists_.pointNodes;
    const std::ptrdiff_t from = path.indexOf(current);
    const std::ptrdiff_t to = path.indexOf(reached);
    if (from < 0 || to <= from) return 0;
    std::int32_t passed = 0;
    for (std::ptrdiff_t i = from; i < to; ++i) {
        PointNode* point = path[static_cast<std::size_t>(i)];
        // The one just before the reached point is greyed by the settle, as after any landing.
        if (i + 1 < to) greyPassedPoint(point);
        if (i > from && point->pointType != PointNode::POINT_HIDDEN) ++passed;
    }
    return passed;
}

void GroundNode::greyPassedPoint(PointNode* point) {
    if (!point) return;
    point->disablePoint();
    if (PointNode* marker = getPathPointNode(point->slotX, point->slotY)) marker->disablePoint();
    if (LineNode* line = getLineNodebyBeginNode(point)) line->disableLine();
}

PointNode* GroundNode::getPlayerContainPoint() {
    const PointArray* piece = updatePlayerCollision();
    if (!piece) return nullptr;
    const PointNode* current = playerNode->getCurPointNode();
    for (PointNode* point : lists_.pointNodes)
        if (isLandable(point, current) && point->isSuccessContainCollision(piece)) return point;
    return nullptr;
}

PointNode* GroundNode::getTargetPointNode(const PointNode* point) const {
    PointNode* next = getNextPointNode(point);
    if (next && next->pointType == PointNode::POINT_HIDDEN) {
        if (PointNode* after = getNextPointNode(next)) return after;
    }
    return next;
}

void GroundNode::movePlayerDone() {
    if (isRunOver() || !playerNode) return;
    const Landing landing = judgeLanding();
    if (landing.verdict == Landing::MISSED) return;
    if (landing.verdict == Landing::PATH_END) {
        services_->playSound(AudioManager::AUDIO_SUCCESS);
        setJumpPhase(JumpPhase::IDLE);
        return;
    }
    PointNode* current = playerNode->getCurPointNode();
    // Held: the level change below takes the points of the level behind off the field.
    const engine::RefPtr<PointNode> target = landing.reached;
    services_->playSound(AudioManager::AUDIO_SUCCESS);
    finishHint();
    if (moveResult == 2)
        PerfectCue::show(this, target->getPosition(), grid_.getSlotSize(), kZOrderDebugShapes);
    passPointsBefore(target.get());
    // What the dead line needs is read before the point the jump started from may go.
    // After a practice comeback inside a level, its dead line starts again from the first
    // landing in that level (not from one in the next level).
    const bool fromStart =
        current && (current->pointType == PointNode::POINT_START ||
                    (rearmDeadLine_ && current->getLevel() == target->getLevel()));
    rearmDeadLine_ = false;
    if (current && current->getLevel() != target->getLevel()) {
        inactiveDeadLine();
        for (ObstacleBase* obstacle : lists_.obstacleNodes)
            if (obstacle->getLevel() == level) obstacle->disableNode();
        level += 1;
        setJumpPhase(JumpPhase::LEVEL_CHANGING);
        if (pathDrawNode) pathDrawNode->clear();
        // The piece stands on the new start before the level behind (its old point) goes.
        playerNode->setCurPointNode(target.get());
        current = nullptr;
        removeLevelData(level - 1);
        increaseScore(GOAL_LEVEL);
        services_->post(kNotifyUpdateLevel, engine::Integer::create(level));
        // The banner's listeners may have left the run meanwhile.
        if (phase_ == JumpPhase::LEFT) return;
    } else {
        setJumpPhase(JumpPhase::SETTLING);
    }
    activeDeadLine(fromStart, target.get());
    if (target->isMovingPoint()) {
        target->stopPoint();
        syncPlayerPos(target->restorePoint(), target.get());
    } else {
        syncPlayerPosDone(target.get());
    }
}

void GroundNode::syncPlayerPos(float duration, PointNode* point) {
    if (!playerNode || !point) return;
    const Vec2 home = grid_.getStandPos(point->slotX, point->slotY);
    playerNode->setFixMoving(true);
    playerNode->runAction(
        engine::Sequence::create({engine::MoveTo::create(duration, home),
                                  onMoveEnd([this, keep = engine::RefPtr<PointNode>(point)] {
                                      // The point may have left the field while the piece was
                                      // carried.
                                      if (keep->getParent() == this) syncPlayerPosDone(keep.get());
                                  })}));
}

void GroundNode::syncPlayerPosDone(PointNode* point) {
    if (!playerNode || !point) return;
    playerNode->setFixMoving(false);
    playerNode->setCurPointNode(point);
    // A settle that ends after the reveal opens the next jump itself.
    if (phase_ == JumpPhase::SETTLING) setJumpPhase(JumpPhase::IDLE);
    syncPlayerState(point, false);
    checkAllClear(point);
}

void GroundNode::syncPlayerState(PointNode* point, bool respawning) {
    if (!playerNode || !point) return;
    PointNode* prev = getPrevPointNode(playerNode->getCurPointNode());
    if (prev && !respawning) greyPassedPoint(prev);
    // During a level change the gauge and the count wait for the reveal.
    if (phase_ == JumpPhase::LEVEL_CHANGING) return;
    if (getNextPointNode(point)) {
        updatePowerNode(point);
        showPowerNode();
    }
    startNextDeadCount();
}

void GroundNode::enableObstacles(const PointNode* point) {
    if (!point) return;
    for (std::size_t i = 0; i < lists_.obstacleNodes.size(); ++i)
        if (getTargetPoint(lists_.obstacleNodes[i]) == point)
            lists_.obstacleNodes[i]->resetNodeAction();
}

void GroundNode::disableObstacles(const PointNode* point) {
    if (!point) return;
    for (std::size_t i = 0; i < lists_.obstacleNodes.size(); ++i)
        if (getTargetPoint(lists_.obstacleNodes[i]) == point)
            lists_.obstacleNodes[i]->disableNode();
}

void GroundNode::increaseScore(GOALTYPE goal) {
    std::int32_t points = 2;
    if (goal == GOAL_LEVEL || goal == GOAL_MOVE) points = 1;
    services_->addScore(chapter, points);
}

void GroundNode::levelUpDone() {
    // Once per level entered: a second banner's end reveals nothing again.
    if (phase_ != JumpPhase::LEVEL_CHANGING || revealedLevel_ == level) return;
    revealedLevel_ = level;
    updateLevelNodes();
}
