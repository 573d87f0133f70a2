/*
 * Finds and removes the nodes of a play field. Look-ups walk a list from the front and return the
 * first match. A removal checks that the node is listed, clears what lines or targetPoints_ hold
 * of it, and only then lets takeOff drop it from its list and its parent. targetPoints_ holds
 * plain pointers that keep nothing alive, so a new way of removing points or obstacles has to
 * clear its entries too.
 */
#include "game/field/field_lists.h"

#include <iterator>

namespace {

PointNode* findInSlot(const engine::RefVector<PointNode>& points, std::int32_t x, std::int32_t y) {
    for (PointNode* point : points)
        if (point->slotX == x && point->slotY == y) return point;
    return nullptr;
}

/// Takes `node` off `nodes` and off its parent with clean-up; it lives until both are done.
template <typename T>
void takeOff(engine::RefVector<T>& nodes, T* node) {
    // Once the list has let go, the parent may hold the last reference; without this one the node
    // could be freed while its own removeFromParentAndCleanup is still running.
    const engine::RefPtr<T> keep(node);
    nodes.eraseObject(node);
    node->removeFromParentAndCleanup(true);
}

}  // namespace

// --- Look-ups --------------------------------------------------------------------------------

PointNode* FieldLists::getPointNode(std::int32_t x, std::int32_t y) const {
    return findInSlot(pointNodes, x, y);
}

PointNode* FieldLists::getPathPointNode(std::int32_t x, std::int32_t y) const {
    return findInSlot(pathPointNodes, x, y);
}

PointNode* FieldLists::getNextPointNode(const PointNode* point) const {
    const std::ptrdiff_t i = pointNodes.indexOf(point);
    // The negative index of an unlisted point is ruled out before the cast to unsigned. Of three
    // points, the last has index 2, and 2 + 1 >= 3 gives none.
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= pointNodes.size()) return nullptr;
    return pointNodes[static_cast<std::size_t>(i) + 1];
}

PointNode* FieldLists::getPrevPointNode(const PointNode* point) const {
    const std::ptrdiff_t i = pointNodes.indexOf(point);
    // Covers both an unlisted point (negative) and the first one (0), which has nothing before it.
    if (i <= 0) return nullptr;
    return pointNodes[static_cast<std::size_t>(i) - 1];
}

LineNode* FieldLists::getLineNodebyBeginNode(const PointNode* point) const {
    for (LineNode* line : lineNodes)
        if (line->getBeginPoint() == point) return line;
    return nullptr;
}

LineNode* FieldLists::getLineNodebyEndNode(const PointNode* point) const {
    for (LineNode* line : lineNodes)
        if (line->getEndPoint() == point) return line;
    return nullptr;
}

bool FieldLists::isExistPointLine(const PointNode* a, const PointNode* b) const {
    for (LineNode* line : lineNodes) {
        const PointNode* begin = line->getBeginPoint();
        const PointNode* end = line->getEndPoint();
        if ((begin == a && end == b) || (begin == b && end == a)) return true;
    }
    return false;
}

PointNode* FieldLists::getStartPointNode(std::int32_t levelValue) const {
    for (PointNode* point : pointNodes)
        if (point->getLevel() == levelValue && point->pointType == PointNode::POINT_START)
            return point;
    return nullptr;
}

ObstacleBase* FieldLists::getDeadLineNode(std::int32_t levelValue) const {
    for (ObstacleBase* obstacle : obstacleNodes)
        if (obstacle->getLevel() == levelValue &&
            obstacle->getType() == ObstacleBase::OBSTACLE_DEAD_LINE)
            return obstacle;
    return nullptr;
}

// For level 3 this accepts every point of level 3 and the start point of level 4, but no other
// point of level 4. A null point is refused.
bool FieldLists::isOfLevelOrNextStart(const PointNode* point, std::int32_t level) {
    if (!point) return false;
    return point->getLevel() == level ||
           (point->getLevel() == level + 1 && point->pointType == PointNode::POINT_START);
}

// --- Removals --------------------------------------------------------------------------------

PointNode* FieldLists::getTargetPoint(const ObstacleBase* obstacle) const {
    // Uses find because indexing would insert an empty entry, which a const method cannot do.
    const auto found = targetPoints_.find(obstacle);
    return found == targetPoints_.end() ? nullptr : found->second;
}

void FieldLists::setTargetPoint(const ObstacleBase* obstacle, PointNode* point) {
    if (!obstacle) return;
    // A null point erases the entry instead of storing null, so an obstacle has an entry only
    // while it guards a point. Setting again replaces the earlier point.
    if (point) {
        targetPoints_[obstacle] = point;
    } else {
        targetPoints_.erase(obstacle);
    }
}

// Clears the guards' entries and the line ends before the point goes, so neither is left pointing
// at a freed node. The lines themselves stay listed with a null end.
void FieldLists::removePointNode(PointNode* point) {
    if (!point || !pointNodes.contains(point)) return;
    // erase returns the following iterator, so the walk never steps from an entry that is gone.
    for (auto it = targetPoints_.begin(); it != targetPoints_.end();)
        it = it->second == point ? targetPoints_.erase(it) : std::next(it);
    for (LineNode* line : lineNodes) {
        if (line->getBeginPoint() == point) line->setBeginPoint(nullptr);
        if (line->getEndPoint() == point) line->setEndPoint(nullptr);
    }
    takeOff(pointNodes, point);
}

void FieldLists::removePointPathNode(PointNode* marker) {
    if (marker && pathPointNodes.contains(marker)) takeOff(pathPointNodes, marker);
}

void FieldLists::removePointLineNode(LineNode* line) {
    if (line && lineNodes.contains(line)) takeOff(lineNodes, line);
}

void FieldLists::removeObstacleNode(ObstacleBase* obstacle) {
    if (!obstacle || !obstacleNodes.contains(obstacle)) return;
    // The key is the obstacle's address. An entry left behind could be taken for that of a later
    // obstacle made at the same address.
    targetPoints_.erase(obstacle);
    takeOff(obstacleNodes, obstacle);
}

void FieldLists::removeInfoNode(LevelInfoNode* info) {
    if (info && infoNodes.contains(info)) takeOff(infoNodes, info);
}

// Each loop ends because a listed node is sure to be taken off, which shortens the list. With the
// lines gone first, removing the points finds no line ends to clear.
void FieldLists::removeAll() {
    while (!pathPointNodes.empty()) removePointPathNode(pathPointNodes.back());
    while (!lineNodes.empty()) removePointLineNode(lineNodes.back());
    while (!pointNodes.empty()) removePointNode(pointNodes.back());
    while (!obstacleNodes.empty()) removeObstacleNode(obstacleNodes.back());
    while (!infoNodes.empty()) removeInfoNode(infoNodes.back());
    // setTargetPoint does not check that its obstacle is listed, so an entry can outlast the loops
    // above.
    targetPoints_.clear();
}

// Only the lists' own references are dropped: no node is detached from its parent here and no line
// end is cleared.
void FieldLists::forgetAllButMarkers() {
    pointNodes.clear();
    lineNodes.clear();
    obstacleNodes.clear();
    infoNodes.clear();
    targetPoints_.clear();
}
