// Level assembly: the slot codes of a level turned into the field's nodes, and a level taken
// off the field again.
#include <vector>

#include "engine/core/ref.h"
#include "game/common/geometry.h"
#include "game/field/ground_node.h"
#include "game/obstacles/obstacle_kinds.h"

using engine::Vec2;

namespace {

/// The kind and second kind of a point for its slot type (below 20).
struct PointKinds {
    // The main kind, which goes to the node first; the reveal and the goal hand-over look for
    // starts and goals by `pointType` alone.
    PointNode::POINTTYPE type;
    // The second kind: POINT_MOVING on a start or goal that moves, otherwise POINT_NONE.
    PointNode::POINTTYPE sub;
};

// A moving start or goal keeps its role as the main kind and carries the motion as the second,
// while a plain moving slot has POINT_MOVING as its main kind. Thus SLOT_GOAL_MOVING gives
// {POINT_GOAL, POINT_MOVING}, but SLOT_MOVING gives {POINT_MOVING, POINT_NONE}.
PointKinds pointKindsOf(std::int32_t slotType) {
    switch (slotType) {
        case LevelData::SLOT_START:
            return {PointNode::POINT_START, PointNode::POINT_NONE};
        case LevelData::SLOT_START_MOVING:
            return {PointNode::POINT_START, PointNode::POINT_MOVING};
        case LevelData::SLOT_GOAL:
            return {PointNode::POINT_GOAL, PointNode::POINT_NONE};
        case LevelData::SLOT_GOAL_MOVING:
            return {PointNode::POINT_GOAL, PointNode::POINT_MOVING};
        case LevelData::SLOT_MOVING:
            return {PointNode::POINT_MOVING, PointNode::POINT_NONE};
        case LevelData::SLOT_HIDDEN:
            return {PointNode::POINT_HIDDEN, PointNode::POINT_NONE};
        // A point slot without a case of its own still yields a node, so the chain of points keeps
        // its link there.
        default:
            return {PointNode::POINT_NORMAL, PointNode::POINT_NONE};
    }
}

// Both start slots count: each places the piece when a level is first built and takes over the
// goal when a level is appended.
bool isStartSlot(std::int32_t slotType) {
    return slotType == LevelData::SLOT_START || slotType == LevelData::SLOT_START_MOVING;
}

}  // namespace

// --- Building a level -----------------------------------------------------------------------

void GroundNode::addLevelData(std::int32_t levelValue) {
    // Builds the level at the rows its slot codes give and places the piece on its start. A level
    // without data leaves the field as it is.
    const LevelData* data = services_->getLevelData(chapter, levelValue);
    if (!data) return;
    Vec2 previousCentre;
    // Bounded by the count and by the table's capacity, so a count above MAX_SLOT_COUNT reads no
    // code beyond it.
    for (int i = 0; i < data->count && i < LevelData::MAX_SLOT_COUNT; ++i) {
        const LevelData::SlotCode code = data->getSlotCode(i);
        if (code.slotType == LevelData::SLOT_PATH) {
            createPointPathNode(levelValue, code.slotType, code.sizeType, code.x, code.y);
        } else if (LevelData::isPointSlot(code.slotType)) {
            // Kept across iterations: each obstacle receives the centre of the last point slot
            // read before it, so the order of the slot codes matters.
            previousCentre =
                createPointNode(levelValue, code.slotType, code.sizeType, code.x, code.y);
            // Comes after the point is created, because the piece looks up its point by slot.
            if (isStartSlot(code.slotType)) createPlayerNode(code.x, code.y);
        } else {
            createObstacleNode(levelValue, code.slotType, code.sizeType, code.x, code.y,
                               previousCentre);
        }
    }
    // Waits for the whole loop, since a line needs both of its points in the list.
    updatePointLineNodes(levelValue, false);
    if (data->isDeadLineLevel()) createDeadLine(levelValue);
}

// Appends a level above those on the field: every row is shifted by the offset, so a code with y =
// 2 and an offset of 18 lands on row 20. Unlike `addLevelData` it creates no piece, as the one in
// play carries on.
void GroundNode::addNextLevelData(std::int32_t levelValue) {
    const LevelData* data = services_->getLevelData(chapter, levelValue);
    if (!data) return;
    const std::int32_t offset = getLevelDataOffset(data, false);
    Vec2 previousCentre;
    std::vector<LineNode*> linesToStart;
    for (int i = 0; i < data->count && i < LevelData::MAX_SLOT_COUNT; ++i) {
        const LevelData::SlotCode code = data->getSlotCode(i);
        const std::int32_t y = code.y + offset;
        // The new start takes the place of the goal that ends the list. The goal is given up
        // before the start is created, because `createPointNode` takes its direction from the last
        // point listed.
        if (offset > 0 && isStartSlot(code.slotType) && !lists_.pointNodes.empty() &&
            lists_.pointNodes.back()->pointType == PointNode::POINT_GOAL) {
            linesToStart = releaseGoal(lists_.pointNodes.back());
        }
        if (code.slotType == LevelData::SLOT_PATH) {
            createPointPathNode(levelValue, code.slotType, code.sizeType, code.x, y);
        } else if (LevelData::isPointSlot(code.slotType)) {
            previousCentre = createPointNode(levelValue, code.slotType, code.sizeType, code.x, y);
            if (isStartSlot(code.slotType) && !linesToStart.empty()) {
                // `createPointNode` appends what it makes, so the new start is at the back of the
                // list.
                PointNode* start = lists_.pointNodes.back();
                // The lines that led to the goal now end on the start, which keeps the two levels
                // joined.
                for (LineNode* line : linesToStart) line->setEndPoint(start);
                linesToStart.clear();
            }
        } else {
            createObstacleNode(levelValue, code.slotType, code.sizeType, code.x, y, previousCentre);
        }
    }
    if (data->isDeadLineLevel()) createDeadLine(levelValue);
    // Obstacles of the goal given up now guard the start on the same slot.
    updateObstacleTarget();
    updatePointLineNodes(levelValue, false);
}

// Gives up the goal and returns the lines that ended on it. They are gathered first, while they
// can still be matched by their end point, and the caller must give them a new one.
std::vector<LineNode*> GroundNode::releaseGoal(PointNode* goal) {
    std::vector<LineNode*> ending;
    for (LineNode* line : lists_.lineNodes)
        if (line->getEndPoint() == goal) ending.push_back(line);
    removePointNode(goal);
    return ending;
}

// Creates the point and appends it to the list, hidden until the reveal. The result is the slot's
// centre, half a slot height above where the point stands (20 above for a height of 40), and it is
// returned even when no node could be made.
Vec2 GroundNode::createPointNode(std::int32_t levelValue, std::int32_t slotType,
                                 std::int32_t sizeType, std::int32_t x, std::int32_t y) {
    const Vec2 position = getStandPos(x, y);
    const Vec2 centre = position + Vec2(0.f, grid_.getSlotSize().height / 2.f);
    const PointNode* last = lists_.pointNodes.empty() ? nullptr : lists_.pointNodes.back();
    // Measured from the last point listed, whatever its level; the very first point has no
    // direction.
    const DIRTYPE dir = last ? getEdgeDir(last->getPosition(), position) : DIRECTION_NONE;

    PointNode* point = PointNode::create();
    if (!point) return centre;
    const PointKinds kinds = pointKindsOf(slotType);
    point->setAnchorPoint(Vec2(0.5f, 0.f));
    point->setContentSize(grid_.getSlotSize());
    point->setPosition(position);
    point->initialize(kinds.type, kinds.sub,
                      static_cast<PointNode::SIZETYPE>(LevelData::getPointSize(sizeType)), dir,
                      true);
    point->updateSlot(x, y);
    point->setLevel(levelValue);
    point->setVisible(false);
    addChild(point, kZOrderPoint);
    // The track starts on the edge that faces the point before.
    if (last && point->isMovingPoint()) point->updateTailLine(dir);
    lists_.pointNodes.pushBack(point);
    // Needs the point placed and initialised, since the counter's position is read from it.
    if (kinds.type == PointNode::POINT_START) createInfoNode(point, levelValue);
    return centre;
}

void GroundNode::createPointPathNode(std::int32_t levelValue, std::int32_t slotType,
                                     std::int32_t sizeType, std::int32_t x, std::int32_t y) {
    const Vec2 position = getStandPos(x, y);
    // Markers form a chain of their own: the direction comes from the marker before, not from the
    // point before.
    const PointNode* last = lists_.pathPointNodes.empty() ? nullptr : lists_.pathPointNodes.back();
    const DIRTYPE dir = last ? getEdgeDir(last->getPosition(), position) : DIRECTION_NONE;

    PointNode* marker = PointNode::create();
    if (!marker) return;
    marker->setAnchorPoint(Vec2(0.5f, 0.f));
    marker->setContentSize(grid_.getSlotSize());
    marker->setPosition(position);
    marker->initialize(
        slotType == LevelData::SLOT_PATH ? PointNode::POINT_PATH : PointNode::POINT_NORMAL,
        PointNode::POINT_NONE, static_cast<PointNode::SIZETYPE>(LevelData::getPathSize(sizeType)),
        dir, false);
    marker->updateSlot(x, y);
    marker->setLevel(levelValue);
    marker->setVisible(false);
    addChild(marker, kZOrderPoint);
    lists_.pathPointNodes.pushBack(marker);
    // Flags only a point already on this slot, so the point's code has to precede its marker's.
    // The reveal then skips a flagged point unless it is a start or goal.
    if (PointNode* point = getPointNode(x, y)) point->setPathPoint(true);
}

const ObstacleKindRow* GroundNode::findObstacleKind(std::int32_t slotType) const {
    // The leading `::` picks the free function; without it the member's own name would hide it.
    return ::findObstacleKind(getObstacleKinds(), slotType);
}

void GroundNode::createObstacleNode(std::int32_t levelValue, std::int32_t slotType,
                                    std::int32_t sizeType, std::int32_t x, std::int32_t y,
                                    const Vec2& previousCentre) {
    const ObstacleKindRow* kind = findObstacleKind(slotType);
    // A slot type without a row, or whose row has no factory, adds nothing to the field.
    if (!kind || !kind->create) return;
    ObstacleSpawn spawn;
    spawn.level = levelValue;
    spawn.slotType = slotType;
    spawn.sizeType = sizeType;
    spawn.x = x;
    spawn.y = y;
    spawn.slotCentre = getSlotCentre(x, y);
    spawn.slotSize = grid_.getSlotSize();
    spawn.previousCentre = previousCentre;
    // The last obstacle listed, of whatever level, or null for the first; read before the new one
    // is appended.
    spawn.previousObstacle = lists_.obstacleNodes.empty() ? nullptr : lists_.obstacleNodes.back();

    ObstacleBase* obstacle = kind->create(*kind, spawn);
    if (!obstacle) return;
    obstacle->setLevel(levelValue);
    obstacle->setSlot(x, y);
    // May stay without a target when no point is on the slot yet; `updateObstacleTarget` looks
    // again later.
    lists_.setTargetPoint(obstacle, getPointNode(x, y));
    obstacle->setVisible(false);
    addChild(obstacle, kZOrderObstacle);
    if (assists_.colourCues) obstacle->refreshColourCues();
    lists_.obstacleNodes.pushBack(obstacle);
}

void GroundNode::createPlayerNode(std::int32_t x, std::int32_t y) {
    // The earlier piece goes first, so the field holds one at a time.
    engine::removeAndForget(playerNode);
    auto* player = engine::makeAutoreleased<PlayerNode>();
    if (!player) return;
    player->setAnchorPoint(Vec2(0.5f, 0.f));
    player->setContentSize(grid_.getSlotSize());
    player->setPosition(getStandPos(x, y));
    // Quick retry: the first appearance of a run is quick too (a restarted run is a retry).
    player->setQuickSpawn(assists_.quickRetry);
    player->initialize(infinite_);
    player->setCurPointNode(getPointNode(x, y));
    addChild(player, kZOrderPlayer);
    playerNode = player;
}

void GroundNode::createInfoNode(PointNode* point, std::int32_t levelValue) {
    // Level 1 gets no counter: it would read "00".
    if (!point || levelValue <= 1) return;
    LevelInfoNode* info = LevelInfoNode::create();
    if (!info) return;
    info->setAnchorPoint(Vec2(1.f, 0.f));
    // The size has to be set before `initialize`, which builds the label from it.
    info->setContentSize(
        {grid_.getSlotSize().width * kInfoWidth, grid_.getSlotSize().height * kInfoHeight});
    info->setPosition(point->getBoundingBox().origin + point->getInfoPos());
    info->setRotation(kInfoAngle);
    info->setSkewX(kInfoAngle);
    info->initialize(levelValue);
    info->setVisible(false);
    addChild(info, kZOrderInfo);
    lists_.infoNodes.pushBack(info);
}

// Joins each point of the level to the one listed before it: A, B, C give the lines A–B and B–C.
// Pairs already joined are passed over, so a repeated call adds no second line.
void GroundNode::updatePointLineNodes(std::int32_t levelValue, bool before) {
    PointNode* previous = nullptr;
    // By index: lines are added while the points are walked, points are not.
    for (std::size_t i = 0; i < lists_.pointNodes.size(); ++i) {
        PointNode* point = lists_.pointNodes[i];
        // A point passed over here leaves `previous` alone, so the points on either side of it are
        // joined directly.
        if (!FieldLists::isOfLevelOrNextStart(point, levelValue)) continue;
        if (previous && !isExistPointLine(previous, point)) {
            // The line runs from edge to edge: here the edge of `previous` that faces `point`,
            // below the edge of `point` that faces back.
            const Vec2 from =
                previous->getEdgePos(getEdgeDir(point->getPosition(), previous->getPosition()));
            const Vec2 to =
                point->getEdgePos(getEdgeDir(previous->getPosition(), point->getPosition()));
            // A path line has a marker under both ends. The reveal leaves it out, and
            // `updatePathLineNode` shows it when the next level's road is drawn.
            const bool pathLine = getPathPointNode(previous->slotX, previous->slotY) &&
                                  getPathPointNode(point->slotX, point->slotY);
            createPointLineNode(levelValue, from, to, previous, point, before, pathLine);
        }
        previous = point;
    }
}

void GroundNode::createPointLineNode(std::int32_t levelValue, const Vec2& start, const Vec2& end,
                                     PointNode* beginPoint, PointNode* endPoint, bool before,
                                     bool pathLine) {
    LineNode* line = LineNode::create();
    if (!line) return;
    line->setContentSize({start.distance(end), grid_.getSlotSize().height * kLineThickness});
    // Anchored at the middle of its left end, so that turning it keeps that end on `start`.
    line->setAnchorPoint(Vec2(0.f, 0.5f));
    line->setPosition(start);
    line->initialize(LineNode::LINE_PATH);
    // Turned (and slanted alike) from its start toward its end.
    const float rotation = -getAngleDegree(start, end);
    line->setRotation(rotation);
    line->setSkewX(rotation);
    line->setLevel(levelValue);
    line->setBeginPoint(beginPoint);
    line->setEndPoint(endPoint);
    line->setPathLine(pathLine);
    line->setVisible(false);
    addChild(line, kZOrderLine);
    if (before) {
        lists_.lineNodes.insert(0, line);
    } else {
        lists_.lineNodes.pushBack(line);
    }
}

// Looks up a point by slot only for obstacles that have no target; existing targets stay.
void GroundNode::updateObstacleTarget() {
    for (ObstacleBase* obstacle : lists_.obstacleNodes)
        if (!getTargetPoint(obstacle))
            lists_.setTargetPoint(obstacle,
                                  getPointNode(obstacle->getSlotX(), obstacle->getSlotY()));
}

void GroundNode::createDeadLine(std::int32_t levelValue) {
    const DeadLineFactory makeDeadLine = getDeadLineKind().create;
    if (!makeDeadLine) return;
    ObstacleDeadline* deadLine = makeDeadLine(getLevelRect(levelValue), levelValue);
    if (!deadLine) return;
    deadLine->setLevel(levelValue);
    addChild(deadLine, kZOrderDeadLine);
    if (assists_.colourCues) deadLine->refreshColourCues();
    // Listed among the obstacles, so `removeLevelData` takes it off with its level, though the
    // reveal passes it over.
    lists_.obstacleNodes.pushBack(deadLine);
}

// --- Taking a level off ---------------------------------------------------------------------

void GroundNode::removeLevelData(std::int32_t levelValue) {
    if (levelValue <= 0) return;
    auto removeOfLevel = [levelValue](auto& nodes, auto remove) {
        // Walks from the back, so a removal shifts no index still to be visited. The test precedes
        // the decrement: a size of 3 visits 2, 1, 0, and an empty list none.
        for (std::size_t i = nodes.size(); i-- > 0;) {
            // If removing index 4 of five nodes takes two, three are left: index 3 is skipped and
            // the walk goes on at 2.
            if (i >= nodes.size()) continue;  // a removal took more than one
            if (nodes[i]->getLevel() == levelValue) remove(nodes[i]);
        }
    };
    // Nodes go by their own level, so a start that replaced this level's goal stays: it carries
    // the next level's number.
    removeOfLevel(lists_.pointNodes, [this](PointNode* p) { removePointNode(p); });
    removeOfLevel(lists_.lineNodes, [this](LineNode* l) { removePointLineNode(l); });
    removeOfLevel(lists_.obstacleNodes, [this](ObstacleBase* o) { removeObstacleNode(o); });
    removeOfLevel(lists_.infoNodes, [this](LevelInfoNode* n) { removeInfoNode(n); });
    removeOfLevel(lists_.pathPointNodes, [this](PointNode* m) { removePointPathNode(m); });
}
