#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "game/common/point_array.h"
#include "game/obstacles/lethal_shape.h"
#include "game/obstacles/obstacle_piece.h"

class PointNode;

/// What every obstacle of the play field shares: where it stands, how it plays, the point it
/// guards and its pieces. Each kind derives from it and gives the operations below their
/// meaning; the play field advances it with `updateTick` and asks it for contact with
/// `isCollision`.
///
/// The play field creates it, runs `updatePrefs`, sets anchor, content size and position and
/// calls the kind's own `initialize`.
class ObstacleBase : public engine::Node {
  public:
    enum OBSTACLETYPE : std::int32_t {
        OBSTACLE_NONE = 0,
        OBSTACLE_LINE = 1,
        OBSTACLE_ROTATE = 2,
        OBSTACLE_OUTLINE = 3,
        OBSTACLE_OUTLINE_HALF = 4,
        OBSTACLE_CROSS_LINE = 5,
        OBSTACLE_DEAD_LINE = 6,
        OBSTACLE_DEAD_COUNT = 7,
        OBSTACLE_SPIKE = 8,
    };

    /// None when the node cannot be initialised.
    static ObstacleBase* create();
    /// Node initialisation, then an empty list of pieces.
    bool init() override;

    virtual OBSTACLETYPE getType() const { return type; }
    virtual void setType(OBSTACLETYPE value) { type = value; }
    virtual std::int32_t getSlotX() const { return slotX; }
    virtual void setSlotX(std::int32_t value) { slotX = value; }
    virtual std::int32_t getSlotY() const { return slotY; }
    virtual void setSlotY(std::int32_t value) { slotY = value; }
    virtual std::int32_t getLevel() const { return level; }
    virtual void setLevel(std::int32_t value) { level = value; }
    virtual bool getOverSize() const { return overSize; }
    virtual void setOverSize(bool value) { overSize = value; }
    virtual bool getAutoPlay() const { return autoPlay; }
    virtual void setAutoPlay(bool value) { autoPlay = value; }
    virtual bool getReversePlay() const { return reversePlay; }
    virtual void setReversePlay(bool value) { reversePlay = value; }
    virtual bool getEnableCollision() const { return enableCollision; }
    virtual void setEnableCollision(bool value) { enableCollision = value; }
    /// The point the obstacle guards; not owned.
    virtual PointNode* getTargetPoint() const { return targetPoint; }
    virtual void setTargetPoint(PointNode* point) { targetPoint = point; }

    /// Builds the kind's pieces, or puts existing ones back to their start; nothing here.
    virtual void createPieceNodes() {}
    /// Takes the piece out of the list (if it is there) and off the obstacle, with clean-up.
    virtual void removePieceNode(ObstaclePiece* piece);
    /// Removes the pieces from the last to the first, then empties the list.
    virtual void clearPieceNodes();
    virtual void setSlot(std::int32_t x, std::int32_t y);
    virtual void updatePrefs(bool overSizeValue, bool autoPlayValue, bool reversePlayValue,
                             bool enableCollisionValue);
    /// Once a frame from the play field: keeps the pieces' segments current.
    virtual void updateTick(float /*dt*/) {}
    /// Starts or restarts the animation.
    virtual void playNodeAction() {}
    /// Freezes every animation of the obstacle and its pieces where they are.
    virtual void stopNodeAction() {}
    /// Stops, puts the pieces back to their start and plays again when auto play is set.
    virtual void resetNodeAction() {}
    /// Harmless and still once the player's piece has arrived on the target point.
    virtual void disableNode() {}
    /// Whether the player's piece touches an active part. playerPolygon holds the four
    /// corners of its diamond (left, top, right, bottom) and playerCentre its centre, in the
    /// play field's coordinates. Here: always true, so a kind that never overrides it must be
    /// created with collision disabled.
    virtual bool isCollision(const PointArray* playerPolygon, const engine::Vec2& playerCentre);

    /// Fills `out` (cleared first) with what of the obstacle kills at this frame, in the play
    /// field's coordinates: only active pieces, where they are drawn. Nothing here. Reads only;
    /// called by the contact test and the debug overlay, any number of times a frame.
    virtual void collectLethalShape(LethalShape& out) const { out.clear(); }
    /// The one contact rule on `collectLethalShape` (`LethalShape::isTouchedBy`). A kind's
    /// `isCollision` is the base's gate and then this:
    /// `return ObstacleBase::isCollision(p, c) && isTouchingLethalShape(p, c);`
    [[nodiscard]] bool isTouchingLethalShape(const PointArray* playerPolygon,
                                             const engine::Vec2& playerCentre) const;

    [[nodiscard]] const engine::RefVector<ObstaclePiece>& getPieceNodes() const {
        return pieceNodes;
    }

    ObstacleBase() = default;

  protected:
    /// Lets go of every piece in the list.
    ~ObstacleBase() override;

    OBSTACLETYPE type = OBSTACLE_NONE;
    std::int32_t slotX = -1;
    std::int32_t slotY = -1;
    std::int32_t level = 0;
    bool overSize = false;
    bool autoPlay = false;
    bool reversePlay = false;
    bool enableCollision = false;
    PointNode* targetPoint = nullptr;
    engine::RefVector<ObstaclePiece> pieceNodes;
};
