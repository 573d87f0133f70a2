#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/ref.h"
#include "game/field/level_info_node.h"
#include "game/field/line_node.h"
#include "game/field/point_node.h"
#include "game/obstacles/obstacle_base.h"

/// The nodes of a play field, in the lists the rules walk: the points of the path in path
/// order, the lines between them, the obstacles, the level labels and the path markers. Each
/// node in a list is also a child of the field; the lists retain what they hold.
///
/// The lists are the design's own (their names are the field's), read and appended to by the
/// field's rules; a node leaves only through a remove member here, which first clears what
/// other nodes of the lists keep of it (an obstacle's target point, a line's ends) and then
/// takes it off its list and off the field with clean-up. A remove of a node that is not in its
/// list does nothing; a remove may be called while the caller walks another list by index.
/// The lookups walk the lists in order and give none when nothing matches.
class FieldLists {
  public:
    engine::RefVector<PointNode> pointNodes;
    engine::RefVector<LineNode> lineNodes;
    engine::RefVector<ObstacleBase> obstacleNodes;
    engine::RefVector<LevelInfoNode> infoNodes;
    engine::RefVector<PointNode> pathPointNodes;

    FieldLists() = default;
    FieldLists(const FieldLists&) = delete;
    FieldLists& operator=(const FieldLists&) = delete;
    /// Every node still listed is taken off the field.
    ~FieldLists() { removeAll(); }

    // --- Look-ups ----------------------------------------------------------------------------

    [[nodiscard]] PointNode* getPointNode(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] PointNode* getPathPointNode(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] PointNode* getNextPointNode(const PointNode* point) const;
    [[nodiscard]] PointNode* getPrevPointNode(const PointNode* point) const;
    [[nodiscard]] LineNode* getLineNodebyBeginNode(const PointNode* point) const;
    [[nodiscard]] LineNode* getLineNodebyEndNode(const PointNode* point) const;
    /// A line joins a and b, either way round.
    [[nodiscard]] bool isExistPointLine(const PointNode* a, const PointNode* b) const;
    /// The level's first start point.
    [[nodiscard]] PointNode* getStartPointNode(std::int32_t levelValue) const;
    /// The first obstacle of the level that is a dead line.
    [[nodiscard]] ObstacleBase* getDeadLineNode(std::int32_t levelValue) const;

    /// The point an obstacle guards (the field's own record of it; not owned), none for an
    /// obstacle between points or one not listed. Set at the obstacle's making; a point's or an
    /// obstacle's removal forgets it.
    [[nodiscard]] PointNode* getTargetPoint(const ObstacleBase* obstacle) const;
    void setTargetPoint(const ObstacleBase* obstacle, PointNode* point);

    /// Whether the point is one of level L's own or the start of level L + 1, where a level's
    /// path ends: what a reveal shows, a respawn puts back and a level's road reaches.
    [[nodiscard]] static bool isOfLevelOrNextStart(const PointNode* point, std::int32_t level);

    // --- Removals ----------------------------------------------------------------------------

    /// Obstacles guarding the point lose their target; lines lose it as an end.
    void removePointNode(PointNode* point);
    void removePointPathNode(PointNode* marker);
    void removePointLineNode(LineNode* line);
    void removeObstacleNode(ObstacleBase* obstacle);
    void removeInfoNode(LevelInfoNode* info);
    /// Each list emptied, each from its last node to its first, markers and lines first.
    void removeAll();
    /// The lists emptied without taking their nodes off (path markers stay listed), the
    /// guarded points forgotten.
    void forgetAllButMarkers();

  private:
    /// Obstacle → the point it guards; only obstacles that guard one have an entry.
    std::unordered_map<const ObstacleBase*, PointNode*> targetPoints_;
};
