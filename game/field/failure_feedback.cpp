// Why an attempt failed, told on the field: what the piece touched, or where it came to rest
// against its target, marked until the piece comes back, and reported ("feedback").
#include <string>

#include "game/field/ground_node.h"
#include "game/field/jump_path.h"

namespace {

// Gives the fixed word for an obstacle type that the "feedback" report carries. A type without a
// case of its own falls to "obstacle", so the report has a word for it too.
const char* kindName(std::int32_t type) {
    switch (type) {
        case ObstacleBase::OBSTACLE_LINE:
            return "line";
        case ObstacleBase::OBSTACLE_ROTATE:
            return "rotate";
        case ObstacleBase::OBSTACLE_OUTLINE:
            return "outline";
        case ObstacleBase::OBSTACLE_OUTLINE_HALF:
            return "outline_half";
        case ObstacleBase::OBSTACLE_CROSS_LINE:
            return "cross_line";
        case ObstacleBase::OBSTACLE_DEAD_LINE:
            return "dead_line";
        case ObstacleBase::OBSTACLE_DEAD_COUNT:
            return "dead_count";
        case ObstacleBase::OBSTACLE_SPIKE:
            return "spike";
        default:
            return "obstacle";
    }
}

SlotCoord slotOf(const PointNode* point) { return {point->slotX, point->slotY}; }

}  // namespace

// Copies the type, the lethal shape and the piece's centre into failure_ and keeps no pointer to
// the obstacle, so showFailureMark can draw the contact later, whatever the obstacle has done
// since. It has to run while the obstacle still stands as it did at the contact.
void GroundNode::noteHit(ObstacleBase* obstacle) {
    if (!obstacle) return;
    failure_.cause = FailureCause::HIT;
    failure_.kind = obstacle->getType();
    obstacle->collectLethalShape(failure_.shape);
    failure_.point = playerNode ? playerNode->getGlobalCenterVert() : engine::Vec2();
}

// Works out from the path which jump was asked for and compares its charge with lastCharge_.
// Without a piece, a current point or a next point it returns early and leaves failure_ as it was.
void GroundNode::noteMiss() {
    const PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    const PointNode* next = current ? getNextPointNode(current) : nullptr;
    if (!next) return;
    const PointNode* target = getTargetPointNode(current);
    // What the jump needed, against what it had.
    std::optional<float> needed;
    // A hidden next point that is not itself the target is a corner on the way, so the charge is
    // worked out over three slots. Otherwise the jump runs straight from the current slot to the
    // target's.
    if (next->pointType == PointNode::POINT_HIDDEN && target != next) {
        needed = getChargeForCornerJump(slotOf(current), slotOf(next), slotOf(target));
    } else {
        needed = getChargeForStraightJump(slotOf(current), slotOf(target));
    }
    failure_.cause = FailureCause::MISS;
    // No computable charge counts as short, and testing that first keeps the dereference valid.
    // With 0.6 needed, a charge of 0.5 is short, while 0.6 or more is reported as long.
    failure_.tooShort = !needed || lastCharge_ < *needed;
    failure_.target = target;
}

// Turns the record left by noteHit or noteMiss into a mark on the field and a report, then empties
// the record. One of those two must therefore run first, or the failure is treated as having no
// noted cause.
void GroundNode::showFailureMark() {
    removeFailureMark();
    FailureMarkNode* mark = FailureMarkNode::create(grid_.getSlotSize());
    if (!mark) return;
    addChild(mark, kZOrderDebugShapes);
    failureMark_ = mark;
    switch (failure_.cause) {
        case FailureCause::HIT:
            mark->showHit(failure_.shape, failure_.point);
            services_->report("feedback", std::string("hit ") + kindName(failure_.kind));
            break;
        case FailureCause::MISS: {
            const PointNode* target = failure_.target;
            const PointArray* piece = updatePlayerCollision();
            // The target may have left the field since noteMiss, so it is looked up in the list
            // before its corners are read. The count check covers the four indices read from the
            // piece. If either fails, no outline or word is drawn, but the report below still goes
            // out.
            if (target && lists_.pointNodes.contains(target) && piece && piece->count() >= 4) {
                mark->showMiss({target->getGlobalVert(0), target->getGlobalVert(1),
                                target->getGlobalVert(2), target->getGlobalVert(3)},
                               {piece->getPointAtIndex(0), piece->getPointAtIndex(1),
                                piece->getPointAtIndex(2), piece->getPointAtIndex(3)},
                               failure_.tooShort);
            }
            services_->report("feedback", failure_.tooShort ? "miss short" : "miss long");
            break;
        }
        case FailureCause::NONE: {
            // No contact and no landing: the count guarding the next point ran out.
            if (ObstacleBase* count = getNextDeadCountNode()) {
                const engine::Rect box = count->getBoundingBox();
                LethalShape shape;
                LethalRegion region;
                // The corners go round the box, since the mark joins each to the next: a box from
                // (0, 0) to (10, 4) gives (0, 0), (0, 4), (10, 4), (10, 0). In another order the
                // outline would cross itself.
                region.corners = {engine::Vec2(box.getMinX(), box.getMinY()),
                                  engine::Vec2(box.getMinX(), box.getMaxY()),
                                  engine::Vec2(box.getMaxX(), box.getMaxY()),
                                  engine::Vec2(box.getMaxX(), box.getMinY())};
                shape.addRegion(region);
                mark->showHit(shape, engine::Vec2(box.getMidX(), box.getMidY()));
                services_->report("feedback", std::string("hit ") + kindName(count->getType()));
            }
            break;
        }
    }
    // Reduced motion: the mark stays still instead of flashing.
    if (assists_.reducedMotion && mark->getFlash()) {
        // Stopping the actions does not bring back a hidden node, so visibility is set as well.
        // Only the flash is stilled; a burst still grows.
        mark->getFlash()->stopAllActions();
        mark->getFlash()->setVisible(true);
    }
    // Emptied so that a later failure with nothing noted reads as NONE instead of repeating this
    // cause.
    failure_ = Failure{};
}

void GroundNode::removeFailureMark() { engine::removeAndForget(failureMark_); }
