#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "game/common/lattice_direction.h"
#include "game/common/point_array.h"
#include "game/field/line_node.h"
#include "game/level/slot_size.h"

/// One stop on the play field: a disc the piece travels to.
///
/// The point keeps three diamonds in its own coordinates (vertices left, top, right, bottom):
/// the perfect and success diamonds around the disc (around the slot's centre when the disc
/// picture is missing) and the edge diamond around the centre of the slot. It answers whether the
/// piece's collision points lie inside the perfect or success diamond, grows two outlines in and
/// out, and for a moving point draws a track line (its tail) and slides its disc along it. The
/// owner sets anchor (0.5, 0), the slot size as content size and the slot position before
/// `initialize`.
class PointNode : public engine::Node {
  public:
    enum POINTTYPE : std::int32_t {
        POINT_NONE = 0,    ///< only as the second kind
        POINT_NORMAL = 1,  ///< an ordinary point
        POINT_START = 2,   ///< the start of a level
        POINT_GOAL = 3,    ///< the last point of a level
        POINT_MOVING = 4,  ///< the disc slides along its tail; as second kind it moves a start/goal
        POINT_PATH = 5,    ///< path marker between levels: path picture, no outlines
        POINT_HIDDEN = 6,  ///< invisible disc, no outlines
    };

    using SIZETYPE = SlotSizes::SIZETYPE;
    using enum SlotSizes::SIZETYPE;

    /// Outline lines 0 to 3 draw the perfect diamond, 4 to 7 the success diamond.
    static constexpr int kDrawingLineCount = 8;

    static constexpr engine::Color3B kNormalColor{50, 50, 50};
    static constexpr engine::Color3B kMovingColor{235, 235, 235};
    static constexpr engine::Color3B kDisabledColor{50, 50, 50};
    static constexpr std::uint8_t kDisabledOpacity = 50;
    /// Seconds of one way of a moving disc's back-and-forth.
    static constexpr float kMoveDuration = 5.f;

    /// None when the node cannot be initialised.
    static PointNode* create();
    bool init() override;

    virtual std::int32_t getLevel() const { return level; }
    virtual void setLevel(std::int32_t value) { level = value; }
    virtual bool getBeginNode() const { return beginNode; }
    virtual void setBeginNode(bool value) { beginNode = value; }
    virtual bool getEndNode() const { return endNode; }
    virtual void setEndNode(bool value) { endNode = value; }
    virtual bool getPathPoint() const { return pathPoint; }
    virtual void setPathPoint(bool value) { pathPoint = value; }

    /// Stores the kinds, builds the disc and the diamonds and, when asked and the kind has
    /// them, the outline lines. The direction is not used here.
    void initialize(POINTTYPE type, POINTTYPE sub, SIZETYPE size, DIRTYPE dir,
                    bool withDrawingLines);
    void updateSlot(std::int32_t x, std::int32_t y);
    /// Builds the track of a moving point, starting on the edge that `dir` names.
    void updateTailLine(DIRTYPE dir);

    /// Once a frame: the diamonds follow the disc, the outlines follow the diamonds.
    void updateTick(float dt);

    void enablePoint();
    void disablePoint();
    /// A moving disc starts its back-and-forth from the centre; nothing for other points.
    void movePoint();
    /// Freezes the disc where it is.
    void stopPoint();
    /// Glides the disc home in a time proportional to its distance; returns that time.
    float restorePoint();

    void showPerfectFill();
    void hidePerfectFill();
    void showSuccessFill();
    void hideSuccessFill();
    /// Every outline line invisible and slid out at once; neither fill counts as drawn.
    void clearDrawFill();

    [[nodiscard]] static float getSizeScale(SIZETYPE size);
    [[nodiscard]] float getSizeScale() const { return getSizeScale(sizeType); }

    /// p in the parent's coordinates, strictly inside the diamond: its border is outside, its
    /// diagonals and its centre are inside.
    [[nodiscard]] bool isPerfectContainPoint(const engine::Vec2& p) const;
    [[nodiscard]] bool isSuccessContainPoint(const engine::Vec2& p) const;
    /// True when the first four points of `points` all lie inside; false for a missing array
    /// or one with fewer than four points.
    [[nodiscard]] bool isPerfectContainCollision(const PointArray* points, bool unused) const;
    [[nodiscard]] bool isSuccessContainCollision(const PointArray* points) const;

    /// Midpoint of the edge of the edge diamond that `dir` names (the centre for a hidden
    /// point, (0, 0) for a direction that names no edge).
    [[nodiscard]] engine::Vec2 getLocalEdgePos(DIRTYPE dir) const;
    [[nodiscard]] engine::Vec2 getEdgePos(DIRTYPE dir) const;
    /// Node rotation from the opposite edge through the edge `dir` names (or back).
    [[nodiscard]] float getTailAngle(DIRTYPE dir, bool reverse) const;
    /// Vertex i (0 left, 1 top, 2 right, 3 bottom) of the success diamond in the parent's
    /// coordinates; (0, 0) for any other i.
    [[nodiscard]] engine::Vec2 getGlobalVert(int i) const;
    [[nodiscard]] engine::Vec2 getInfoPos() const;
    [[nodiscard]] engine::Vec2 getBaseOffset() const;

    [[nodiscard]] bool isMovingPoint() const {
        return pointType == POINT_MOVING || subType == POINT_MOVING;
    }

    void removeWayPoint();
    void removeTailLine();
    void removeDrawingLines();

    [[nodiscard]] engine::Sprite* getWayPoint() const { return wayPoint; }
    [[nodiscard]] LineNode* getTailLine() const { return tailLine; }
    /// Outline line i, none outside 0 to 7 or when not built.
    [[nodiscard]] LineNode* getDrawingLine(int i) const;
    [[nodiscard]] const std::array<engine::Vec2, 4>& getPerfectCollision() const {
        return perfectCollision;
    }
    [[nodiscard]] const std::array<engine::Vec2, 4>& getSuccessCollision() const {
        return successCollision;
    }
    [[nodiscard]] const std::array<engine::Vec2, 4>& getEdgeCollision() const {
        return edgeCollision;
    }
    [[nodiscard]] const engine::Vec2& getTailStart() const { return tailStart; }
    [[nodiscard]] const engine::Vec2& getMoveTarget() const { return moveTarget; }

    PointNode() = default;

  protected:
    ~PointNode() override;

    void createWayPoint();
    void createTailLine(DIRTYPE dir);
    void createDrawingLines();
    void updateCollision();
    void updateDrawingLine();

  private:
    static bool isDiamondContain(const std::array<engine::Vec2, 4>& diamond,
                                 const engine::Vec2& origin, const engine::Vec2& p);
    static bool isDiamondContainAll(const std::array<engine::Vec2, 4>& diamond,
                                    const engine::Vec2& origin, const PointArray* points);
    [[nodiscard]] engine::Vec2 getOrigin() const;
    [[nodiscard]] engine::Vec2 getContentCenter() const;
    void showLines(int first, float delay, float duration);
    void hideLines(int first, float delay, float duration);

    std::int32_t level = 0;
    bool beginNode = false;
    bool endNode = false;
    bool pathPoint = false;

  public:
    // Read (and the flags written) directly by the play field.
    std::int32_t slotX = -1;
    std::int32_t slotY = -1;

  private:
    engine::Vec2 tailStart;
    engine::Vec2 moveTarget;

  public:
    POINTTYPE pointType = POINT_NORMAL;
    POINTTYPE subType = POINT_NONE;
    SIZETYPE sizeType = SIZE_M;
    bool perfectDrawn = false;
    bool successDrawn = false;

  private:
    std::array<engine::Vec2, 4> perfectCollision{};
    std::array<engine::Vec2, 4> successCollision{};
    std::array<engine::Vec2, 4> edgeCollision{};
    engine::Sprite* wayPoint = nullptr;
    LineNode* tailLine = nullptr;
    std::array<LineNode*, kDrawingLineCount> drawingLines{};
};
