// The endless path of an infinite run: its first ten points, one more at the far end after each
// landing, the oldest dropped together with what lies below it, and the restart of a run.
#include <array>
#include <optional>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "game/field/ground_node.h"
#include "game/field/perfect_cue.h"
#include "game/services/audio_manager.h"

using engine::Vec2;

namespace {

/// Points on the field from which the oldest one goes.
constexpr std::size_t kDropPointCount = InfinitePath::kKeptPointCount + 1;

}  // namespace

PointNode* GroundNode::createGeneratedPoint() {
    std::optional<SlotCoord> newest;
    const PointNode* previous = lists_.pointNodes.empty() ? nullptr : lists_.pointNodes.back();
    if (previous) newest = SlotCoord{previous->slotX, previous->slotY};
    const InfinitePath::Point next = infinitePath_.drawNextPoint(generatedCount, newest);

    const Vec2 centre = createPointNode(InfinitePath::kLevel, next.pointType,
                                        InfinitePath::kPointSize, next.slot.x, next.slot.y);
    PointNode* made = lists_.pointNodes.empty() ? nullptr : lists_.pointNodes.back();
    if (made == previous) made = nullptr;
    if (!previous) createPlayerNode(next.slot.x, next.slot.y);
    if (next.obstacle) {
        const InfinitePath::Obstacle& obstacle = *next.obstacle;
        if (obstacle.onNewPoint) {
            createObstacleNode(InfinitePath::kLevel, obstacle.slotType, obstacle.sizeType,
                               obstacle.slot.x, obstacle.slot.y, centre);
        } else if (previous) {
            // A line obstacle lies along the stretch from the point before.
            createObstacleNode(InfinitePath::kLevel, obstacle.slotType, obstacle.sizeType,
                               obstacle.slot.x, obstacle.slot.y,
                               getSlotCentre(previous->slotX, previous->slotY));
        }
    }
    ++generatedCount;
    return made;
}

void GroundNode::updateInfinite() {
    generatedCount = 0;
    for (int i = 0; i < InfinitePath::kStartPointCount; ++i) createGeneratedPoint();
    updatePointLineNodes(InfinitePath::kLevel, false);
}

void GroundNode::updateRandomNewNode() {
    if (lists_.pointNodes.empty()) {
        updateInfinite();
        return;
    }
    const std::size_t obstaclesBefore = lists_.obstacleNodes.size();
    PointNode* point = createGeneratedPoint();
    updatePointLineNodes(InfinitePath::kLevel, false);

    // Shown at once: the new point (sliding when it moves), the line to it, its obstacle.
    if (point) {
        point->setVisible(true);
        point->movePoint();
        if (LineNode* line = getLineNodebyEndNode(point)) line->setVisible(true);
    }
    if (lists_.obstacleNodes.size() > obstaclesBefore && !lists_.obstacleNodes.back()->isVisible())
        lists_.obstacleNodes.back()->setVisible(true);

    if (lists_.pointNodes.size() >= kDropPointCount) dropOldestPoint();
}

void GroundNode::dropOldestPoint() {
    if (lists_.pointNodes.empty()) return;
    PointNode* oldest = lists_.pointNodes.front();
    removePointLineNode(getLineNodebyBeginNode(oldest));
    removePointNode(oldest);
    if (lists_.pointNodes.empty()) return;
    // What guarded the stretches below the new oldest point is out of reach for good.
    const std::int32_t lowestRow = lists_.pointNodes.front()->slotY;
    for (std::size_t i = lists_.obstacleNodes.size(); i-- > 0;) {
        if (i >= lists_.obstacleNodes.size()) continue;
        if (lists_.obstacleNodes[i]->getSlotY() < lowestRow)
            removeObstacleNode(lists_.obstacleNodes[i]);
    }
}

// --- After a failure --------------------------------------------------------------------------

void GroundNode::restartPlay() {
    if (restarting_) return;
    restarting_ = true;
    // From now on nothing of this run acts: no press, landing, count or comeback.
    setJumpPhase(JumpPhase::LEFT);
    if (actionNode) actionNode->stopAllActions();
    removeHint();
    removeFailureMark();
    hidePlayer();
    hidePowerNode();
    // Quick retry: no wait before the shrink, and the new field comes as soon as it is done.
    const bool quick = assists_.quickRetry;
    const float delay = quick ? 0.f : kRestartDelay;
    const float shrinkSeconds = quick ? kQuickRestartShrink : kRestartShrink;
    auto shrink = [delay, shrinkSeconds](engine::Node* node) {
        node->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay), engine::ScaleTo::create(shrinkSeconds, 0.f)}));
    };
    for (PointNode* point : lists_.pointNodes) shrink(point);
    for (LineNode* line : lists_.lineNodes) shrink(line);
    for (ObstacleBase* obstacle : lists_.obstacleNodes) shrink(obstacle);
    if (actionNode)
        actionNode->runAction(engine::Sequence::create(
            {engine::DelayTime::create(quick ? kQuickRestartShrink : kRestartReplaceDelay),
             engine::CallFunc::create([this] { restartInfinite(); })}));
}

void GroundNode::respawnInfinite() { restartPlay(); }

void GroundNode::restartInfinite() {
    // The host replaces this field: nothing of it may be touched after the call.
    if (host_) host_->restartEvent();
}

// --- The end of a jump ------------------------------------------------------------------------

void GroundNode::randomMoveDone() {
    if (isRunOver() || !playerNode) return;
    const Landing landing = judgeLanding();
    if (landing.verdict == Landing::MISSED) return;
    if (landing.verdict == Landing::PATH_END) {
        increaseScore(GOAL_MOVE);
        services_->playSound(AudioManager::AUDIO_SUCCESS);
        setJumpPhase(JumpPhase::IDLE);
        return;
    }
    // Each point flown over scores and grows the path as a landing on it would.
    const engine::RefPtr<PointNode> target = landing.reached;
    increaseScore(GOAL_MOVE);
    services_->playSound(AudioManager::AUDIO_SUCCESS);
    finishHint();
    if (moveResult == 2)
        PerfectCue::show(this, target->getPosition(), grid_.getSlotSize(), kZOrderDebugShapes);
    const std::int32_t flownOver = passPointsBefore(target.get());
    for (std::int32_t i = 0; i < flownOver; ++i) increaseScore(GOAL_MOVE);
    setJumpPhase(JumpPhase::SETTLING);
    if (target->isMovingPoint()) {
        target->stopPoint();
        syncPlayerPos(target->restorePoint(), target.get());
    } else {
        syncPlayerPosDone(target.get());
    }
    for (std::int32_t i = 0; i <= flownOver; ++i) updateRandomNewNode();
}
