#pragma once

#include <cstdint>

#include "engine/core/draw_node.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "game/field/dir_type.h"
#include "game/field/gauge_node.h"
#include "game/field/level_info_node.h"
#include "game/field/line_node.h"
#include "game/field/player_node.h"
#include "game/field/point_node.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_base.h"

/// The play field: one node that holds everything of a run and plays the game on it.
///
/// The field is divided into slots ten to a row: w = width / 10, h = 0.578 w. Rows are half a
/// slot high and every odd row is shifted half a slot to the right, so the slots form a
/// staggered lattice whose four neighbours lie one row up and down, half a slot to each side.
/// Points and the piece stand with their anchor (0.5, 0) at the slot centre minus h/2;
/// obstacles use the anchor (0.5, 0.5) at the slot centre; each gets the slot size.
///
/// The play screen creates it, sets anchor (0, 0), its own content size and position (0, 0),
/// calls `initialize` and adds it.
class GroundNode : public engine::Node {
  public:
    // Z-orders of the field's children.
    static constexpr int kZOrderAction = 0;
    static constexpr int kZOrderLine = 40;
    static constexpr int kZOrderPoint = 50;
    static constexpr int kZOrderInfo = 60;
    static constexpr int kZOrderObstacle = 70;
    static constexpr int kZOrderPower = 80;
    static constexpr int kZOrderDeadLine = 90;
    static constexpr int kZOrderPlayer = 100;

    /// Slot width as a fraction of the field's width, slot height as a fraction of the width.
    static constexpr float kSlotWidthRatio = 0.1f;
    static constexpr float kSlotHeightRatio = 0.578f;

    /// None when the node cannot be initialised.
    static GroundNode* create();
    /// Node initialisation and the action node.
    bool init() override;

    /// Stores chapter and level, sizes the slots from the current width, empties the lists and
    /// leaves the game-over state.
    void initialize(std::int32_t chapterValue, std::int32_t levelValue);
    void initProperties();

    // --- Slot grid ------------------------------------------------------------------------

    /// Row y with its odd bit removed, halved.
    [[nodiscard]] static std::int32_t getAlignedY(std::int32_t y);
    /// Centre x of column x; the row is not used.
    [[nodiscard]] float getSlotPosX(std::int32_t x, std::int32_t alignedY, bool odd) const;
    /// Centre y of aligned row alignedY; the column is not used.
    [[nodiscard]] float getSlotPosY(std::int32_t x, std::int32_t alignedY, bool odd) const;
    [[nodiscard]] engine::Vec2 getSlotPos(std::int32_t x, std::int32_t alignedY, bool odd) const;
    [[nodiscard]] const engine::Size& getSlotSize() const { return slotSize; }

    /// Diagonal step from a to b; `DIRECTION_NONE` when they share an x or a y.
    [[nodiscard]] static DIRTYPE getEdgeDir(const engine::Vec2& a, const engine::Vec2& b);
    /// The band from the centre of the level's start slot to the centre of its goal slot,
    /// across the whole field.
    [[nodiscard]] engine::Rect getLevelRect(std::int32_t levelValue) const;
    /// Rows to add to the level's codes so that it joins the levels already built: after them
    /// (its first code on the last goal's row) or before them (its last code on the first
    /// start's row).
    [[nodiscard]] std::int32_t getLevelDataOffset(const LevelData* data, bool before) const;

    // --- Lookups --------------------------------------------------------------------------

    [[nodiscard]] PointNode* getPointNode(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] PointNode* getPathPointNode(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] PointNode* getNextPointNode(const PointNode* point) const;
    [[nodiscard]] PointNode* getPrevPointNode(const PointNode* point) const;
    [[nodiscard]] LineNode* getLineNodebyBeginNode(const PointNode* point) const;
    [[nodiscard]] LineNode* getLineNodebyEndNode(const PointNode* point) const;
    [[nodiscard]] bool isExistPointLine(const PointNode* a, const PointNode* b) const;
    /// In infinite mode the first point; otherwise the level's first start point.
    [[nodiscard]] PointNode* getBeginPointNode(std::int32_t levelValue) const;
    [[nodiscard]] engine::Vec2 getPlayerPosition() const;

    // --- State ----------------------------------------------------------------------------

    [[nodiscard]] std::int32_t getChapter() const { return chapter; }
    [[nodiscard]] std::int32_t getCurrentLevel() const { return level; }
    [[nodiscard]] bool isGameOver() const { return gameOverFlag; }
    [[nodiscard]] engine::Node* getActionNode() const { return actionNode; }
    [[nodiscard]] PlayerNode* getPlayerNode() const { return playerNode; }
    [[nodiscard]] const engine::RefVector<PointNode>& getPointNodes() const { return pointNodes; }
    [[nodiscard]] const engine::RefVector<LineNode>& getLineNodes() const { return lineNodes; }
    [[nodiscard]] const engine::RefVector<LevelInfoNode>& getInfoNodes() const { return infoNodes; }
    [[nodiscard]] GaugeNode* getPowerNode() const { return powerNode; }
    [[nodiscard]] const engine::RefVector<PointNode>& getPathPointNodes() const {
        return pathPointNodes;
    }

    GroundNode() = default;

  protected:
    ~GroundNode() override;

    /// Takes each node of the list off the field with clean-up, then empties the list.
    template <typename T>
    void removeAllFrom(engine::RefVector<T>& nodes) {
        for (T* node : nodes) node->removeFromParentAndCleanup(true);
        nodes.clear();
    }

    // Run state.
    std::int32_t chapter = 0;
    std::int32_t level = 0;
    float pushTime = 0.f;
    bool pushFalling = false;
    bool touching = false;
    bool gameOverFlag = false;
    bool levelChanging = false;
    engine::Size slotSize;
    std::int32_t moveResult = 0;

    // The field's lists; each node in them is also a child of the field.
    engine::RefVector<PointNode> pointNodes;
    engine::RefVector<LineNode> lineNodes;
    engine::RefVector<ObstacleBase> obstacleNodes;
    engine::RefVector<LevelInfoNode> infoNodes;
    engine::RefVector<PointNode> pathPointNodes;

    // Children the field keeps a plain reference to.
    engine::DrawNode* pathDrawNode = nullptr;
    engine::Node* actionNode = nullptr;
    PlayerNode* playerNode = nullptr;
    GaugeNode* powerNode = nullptr;
    // The advancing dead line joins here.

    std::int32_t generatedCount = 0;
};
