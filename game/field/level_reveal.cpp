// The reveal of a level (its nodes popping in one after another) and the path road toward the
// next level, drawn through the level's path markers.
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/ref.h"
#include "game/field/ground_node.h"
#include "game/services/audio_manager.h"

using engine::Vec2;

// --- Reveal ---------------------------------------------------------------------------------

void GroundNode::updateLevelNodes() { updateLevelNodes(level); }

void GroundNode::updateLevelNodes(std::int32_t levelValue) {
    // Held until the reveal has reached them: a node may leave the field before its turn.
    std::vector<engine::RefPtr<engine::Node>> nodes;
    for (PointNode* point : lists_.pointNodes) {
        const bool start = point->pointType == PointNode::POINT_START;
        const bool goal = point->pointType == PointNode::POINT_GOAL;
        if (!FieldLists::isOfLevelOrNextStart(point, levelValue)) continue;
        // Under a path marker only the ends of the level show; the marker stands for the rest.
        if (point->getPathPoint() && !start && !goal) continue;
        nodes.emplace_back(point);
        if (start) {
            for (LevelInfoNode* info : lists_.infoNodes)
                if (info->getLevel() == point->getLevel()) info->setVisible(true);
        }
    }
    for (ObstacleBase* obstacle : lists_.obstacleNodes)
        if (obstacle->getLevel() == levelValue &&
            obstacle->getType() != ObstacleBase::OBSTACLE_DEAD_LINE)
            nodes.emplace_back(obstacle);
    for (LineNode* line : lists_.lineNodes)
        if (line->getLevel() == levelValue && !line->getPathLine()) nodes.emplace_back(line);

    // The field holds the level being revealed and the two after it.
    if (!infinite_) addNextLevelData(levelValue + 2);

    if (nodes.empty()) {
        // Nothing to pop in: the reveal is done at once.
        activateLevelNodesDone(levelValue);
    } else if (assists_.reducedMotion || (assists_.quickRetry && infinite_)) {
        // Reduced motion (and a quick retry's new infinite run, which is not reassembled): the
        // level is there at once.
        for (const engine::RefPtr<engine::Node>& node : nodes) {
            node->setVisible(true);
            node->setScale(1.f);
        }
        activateLevelNodesDone(levelValue);
    } else if (actionNode) {
        // Node i appears i × 0.01 s after the start; the reveal is done 0.2 s after the last.
        std::vector<engine::FiniteTimeAction*> steps;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i]->setScale(0.f);
            if (i > 0) steps.push_back(engine::DelayTime::create(kRevealStagger));
            steps.push_back(engine::CallFunc::create(
                [this, node = nodes[i]] { activateLevelNodes(node.get()); }));
        }
        steps.push_back(engine::DelayTime::create(kRevealSettle));
        steps.push_back(
            engine::CallFunc::create([this, levelValue] { activateLevelNodesDone(levelValue); }));
        actionNode->runAction(engine::Sequence::create(steps));
    }
    services_->playSound(AudioManager::AUDIO_SPAWNOBJECT);
}

void GroundNode::activateLevelNodes(engine::Node* node) {
    if (!node || node->getParent() != this) return;
    node->setVisible(true);
    node->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kRevealScaleIn, 1.f)));
}

void GroundNode::activateLevelNodesDone(std::int32_t levelValue) {
    if (phase_ == JumpPhase::LEFT) return;
    PointNode* current = playerNode ? playerNode->getCurPointNode() : nullptr;
    // A piece still carried onto its point: the settle's end opens the next jump, and the
    // disc under it stays where it is.
    const bool carried = playerNode && playerNode->getFixMoving();
    for (PointNode* point : lists_.pointNodes)
        if (point != current) point->movePoint();
    updatePathLineNode(levelValue);
    if (phase_ == JumpPhase::LEVEL_CHANGING)
        setJumpPhase(carried ? JumpPhase::SETTLING : JumpPhase::IDLE);
    if (carried || isRunOver()) return;
    if (current && getNextPointNode(current)) {
        updatePowerNode(current);
        showPowerNode();
    }
    // A count on the point after the start begins once that point shows.
    startNextDeadCount();
}

// --- The path road ----------------------------------------------------------------------------

void GroundNode::updatePathLineNode(std::int32_t levelValue) {
    if (!pathDrawNode) {
        pathDrawNode = engine::DrawNode::create(kPathLineWidth);
        if (!pathDrawNode) return;
        addChild(pathDrawNode, kZOrderPoint);
    } else {
        pathDrawNode->clear();
        for (LineNode* line : lists_.lineNodes)
            if (line->getLevel() == levelValue - 1 && line->getPathLine()) line->setVisible(true);
    }
    std::vector<PointNode*> markers;
    for (PointNode* marker : lists_.pathPointNodes) {
        if (marker->getLevel() != levelValue) continue;
        markers.push_back(marker);
        // Where the marker stands for an ordinary point, the marker is what shows.
        const PointNode* point = getPointNode(marker->slotX, marker->slotY);
        if (point && point->pointType == PointNode::POINT_NORMAL) marker->setVisible(true);
    }
    createPathLineNode(markers);
}

void GroundNode::createPathLineNode(const std::vector<PointNode*>& markers) {
    for (std::size_t i = 0; i + 1 < markers.size(); ++i) {
        const PointNode* c = i + 2 < markers.size() ? markers[i + 2] : nullptr;
        const PointNode* d = i > 0 ? markers[i - 1] : nullptr;
        createPathLineNode(markers[i], markers[i + 1], c, d, i == 0, i + 2 == markers.size());
    }
}

namespace {

// Vertices of a marker's success diamond, as `PointNode::getGlobalVert` numbers them.
constexpr int kLeft = 0;
constexpr int kTop = 1;
constexpr int kRight = 2;
constexpr int kBottom = 3;

/// Which side a neighbour lies on: x and y each −1, or +1 (strictly).
struct Side {
    int x;
    int y;
};

/// A corner join: when the neighbour lies on `side`, one end of one line moves to `vertex`.
struct Join {
    Side side;
    int line;  ///< 0 line 1, 1 line 2
    int vertex;
};

/// The road between markers a and b for one place of b from a: the two lines (vertex of a to
/// vertex of b), the caps on a and on b, the joins to the marker after b (they move the lines'
/// ends) and to the marker before a (they move the lines' starts).
struct RoadShape {
    Side towards;
    int lines[2][2];
    int startCap[2];
    int endCap[2];
    Join afterJoins[2];
    Join beforeJoins[2];
};

constexpr Side kLeftUp{-1, 1};
constexpr Side kLeftDown{-1, -1};
constexpr Side kRightUp{1, 1};
constexpr Side kRightDown{1, -1};

constexpr RoadShape kRoadShapes[] = {
    {kRightUp,
     {{kBottom, kRight}, {kLeft, kTop}},
     {kLeft, kBottom},
     {kTop, kRight},
     {{kLeftUp, 1, kLeft}, {kRightDown, 0, kBottom}},
     {{kLeftUp, 1, kTop}, {kRightDown, 0, kRight}}},
    {kRightDown,
     {{kLeft, kBottom}, {kTop, kRight}},
     {kLeft, kTop},
     {kRight, kBottom},
     {{kRightUp, 1, kTop}, {kLeftDown, 0, kLeft}},
     {{kLeftDown, 0, kBottom}, {kRightUp, 0, kRight}}},
    {kLeftUp,
     {{kBottom, kLeft}, {kRight, kTop}},
     {kRight, kBottom},
     {kLeft, kTop},
     {{kRightUp, 1, kRight}, {kLeftDown, 0, kBottom}},
     {{kLeftDown, 0, kLeft}, {kRightUp, 1, kTop}}},
    {kLeftDown,
     {{kRight, kBottom}, {kTop, kLeft}},
     {kTop, kRight},
     {kLeft, kBottom},
     {{kLeftUp, 1, kTop}, {kRightDown, 0, kRight}},
     {{kLeftUp, 1, kLeft}, {kRightDown, 0, kBottom}}},
};

/// Where `other` lies from `from`, both strictly: right (+1) or not (−1), up (+1) or not.
Side sideOf(const PointNode* from, const PointNode* other) {
    const Vec2& a = from->getPosition();
    const Vec2& b = other->getPosition();
    return {b.x > a.x ? 1 : -1, b.y > a.y ? 1 : -1};
}

/// Whether `other` lies strictly on `side` of `from` (left means smaller x, not just "not
/// right").
bool liesOn(const PointNode* from, const PointNode* other, Side side) {
    const Vec2& a = from->getPosition();
    const Vec2& b = other->getPosition();
    const bool x = side.x > 0 ? b.x > a.x : b.x < a.x;
    const bool y = side.y > 0 ? b.y > a.y : b.y < a.y;
    return x && y;
}

}  // namespace

std::vector<GroundNode::RoadSegment> GroundNode::getPathRoad(const PointNode* a, const PointNode* b,
                                                             const PointNode* c, const PointNode* d,
                                                             bool first, bool last) {
    std::vector<RoadSegment> road;
    if (!a || !b) return road;
    const Side towards = sideOf(a, b);
    const RoadShape* shape = nullptr;
    for (const RoadShape& s : kRoadShapes)
        if (s.towards.x == towards.x && s.towards.y == towards.y) shape = &s;
    if (!shape) return road;

    Vec2 starts[2] = {a->getGlobalVert(shape->lines[0][0]), a->getGlobalVert(shape->lines[1][0])};
    Vec2 ends[2] = {b->getGlobalVert(shape->lines[0][1]), b->getGlobalVert(shape->lines[1][1])};
    if (c) {
        for (const Join& join : shape->afterJoins)
            if (liesOn(b, c, join.side)) ends[join.line] = b->getGlobalVert(join.vertex);
    }
    if (d) {
        for (const Join& join : shape->beforeJoins)
            if (liesOn(a, d, join.side)) starts[join.line] = a->getGlobalVert(join.vertex);
    }
    // The caps first (start, then end), then line 1, then line 2.
    if (first)
        road.push_back(
            {a->getGlobalVert(shape->startCap[0]), a->getGlobalVert(shape->startCap[1])});
    if (last)
        road.push_back({b->getGlobalVert(shape->endCap[0]), b->getGlobalVert(shape->endCap[1])});
    road.push_back({starts[0], ends[0]});
    road.push_back({starts[1], ends[1]});
    return road;
}

void GroundNode::createPathLineNode(const PointNode* a, const PointNode* b, const PointNode* c,
                                    const PointNode* d, bool first, bool last) {
    if (!pathDrawNode) return;
    const engine::Color4F colour(opaque(kPathLineColor));
    for (const RoadSegment& segment : getPathRoad(a, b, c, d, first, last))
        pathDrawNode->drawLine(segment.from, segment.to, colour);
}
