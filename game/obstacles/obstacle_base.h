#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "game/common/point_array.h"
#include "game/obstacles/lethal_shape.h"
#include "game/obstacles/obstacle_piece.h"

/// What every obstacle of the play field shares: where it stands, how it plays, the point it
/// guards and its pieces. Each kind derives from it and gives the operations below their
/// meaning; the play field advances it with `updateTick` and asks it for contact with
/// `isCollision`.
///
/// The play field creates it, runs `updatePrefs`, sets anchor, content size and position and
/// calls the kind's own `initialize`.
///
/// A kind overrides `createPieceNodes`, `playNodeAction` and what of the rest it does
/// otherwise; the contact test is the base's alone (`isCollision` on `collectLethalShape`), and
/// pieces are switched live or dead only through `activePiece` / `inactivePiece`, a kind
/// adding its own part in `onPieceSwitched`. A new kind is its file and its rows of the table
/// of kinds (`getObstacleKinds`).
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

    // Plain properties: stored, read, never overridden.
    OBSTACLETYPE getType() const { return type; }
    void setType(OBSTACLETYPE value) { type = value; }
    std::int32_t getSlotX() const { return slotX; }
    void setSlotX(std::int32_t value) { slotX = value; }
    std::int32_t getSlotY() const { return slotY; }
    void setSlotY(std::int32_t value) { slotY = value; }
    std::int32_t getLevel() const { return level; }
    void setLevel(std::int32_t value) { level = value; }
    bool getOverSize() const { return overSize; }
    void setOverSize(bool value) { overSize = value; }
    bool getAutoPlay() const { return autoPlay; }
    void setAutoPlay(bool value) { autoPlay = value; }
    bool getReversePlay() const { return reversePlay; }
    void setReversePlay(bool value) { reversePlay = value; }
    bool getEnableCollision() const { return enableCollision; }
    void setEnableCollision(bool value) { enableCollision = value; }

    /// Builds the kind's pieces, or puts existing ones back to their start; nothing here.
    virtual void createPieceNodes() {}
    /// Takes the piece out of the list (if it is there) and off the obstacle, with clean-up.
    virtual void removePieceNode(ObstaclePiece* piece);
    /// Removes the pieces from the last to the first, then empties the list.
    virtual void clearPieceNodes();
    void setSlot(std::int32_t x, std::int32_t y);
    /// Stores the four flags in this order.
    void updatePrefs(bool overSizeValue, bool autoPlayValue, bool reversePlayValue,
                     bool enableCollisionValue);
    /// Once a frame from the play field: keeps the pieces' segments current (here
    /// `updateCollidePoint` on every piece).
    virtual void updateTick(float dt);
    /// Starts or restarts the animation; nothing here.
    virtual void playNodeAction() {}
    /// Freezes every animation of the obstacle and its pieces where they are (here: stops
    /// every piece's actions).
    virtual void stopNodeAction();
    /// Stops, puts the pieces back to their start (`createPieceNodes`) and plays again when
    /// auto play is set.
    virtual void resetNodeAction();
    /// Harmless and still once the player's piece has arrived on the target point (here:
    /// stops, then every piece dead and hidden, `inactivePiece(piece, true)`).
    virtual void disableNode();

    /// The one contact rule of every kind: whether the player's piece touches what kills,
    /// false while collision is off (`getEnableCollision`), else `LethalShape::isTouchedBy` on
    /// `collectLethalShape`. playerPolygon holds the four corners of its diamond (left, top,
    /// right, bottom) and playerCentre its centre, in the play field's coordinates. Reads only.
    [[nodiscard]] bool isCollision(const PointArray* playerPolygon,
                                   const engine::Vec2& playerCentre) const;

    /// Fills `out` (cleared first) with what of the obstacle kills at this frame, in the play
    /// field's coordinates: here the collision segment of every active piece, where it is
    /// drawn (`getPieceFieldSegment`). Reads only; called by the contact test and the debug
    /// overlay, any number of times a frame.
    virtual void collectLethalShape(LethalShape& out) const;

    /// The one way to switch a piece: live (dangerous, `setActive(true)`), shown too when
    /// `show`; then the kind's `onPieceSwitched`. Nothing for none.
    void activePiece(ObstaclePiece* piece, bool show);
    /// Whether the field the obstacle stands on asks for colour-blind cues (none: no).
    [[nodiscard]] bool wantsColourCues() const;
    /// Every piece's cue as its state says, once the obstacle stands on its field (its pieces
    /// may have been switched before it had one).
    void refreshColourCues();
    /// Dead (harmless), hidden too when `hide`; then the kind's `onPieceSwitched`. Nothing for
    /// none.
    void inactivePiece(ObstaclePiece* piece, bool hide);

    [[nodiscard]] const engine::RefVector<ObstaclePiece>& getPieceNodes() const {
        return pieceNodes;
    }

    ObstacleBase() = default;

  protected:
    /// Lets go of every piece in the list.
    ~ObstacleBase() override;

    /// What a kind adds when a piece is switched (its colour, its own armed state...), after
    /// the piece's active flag (and, when `visibilityToo`, its visibility) is set to `live`.
    /// Nothing here. May not switch pieces itself.
    virtual void onPieceSwitched(ObstaclePiece* /*piece*/, bool /*live*/, bool /*visibilityToo*/) {}
    /// Stops every piece's actions.
    void stopPieceActions();
    /// `stopNodeAction`, then every piece dead (`inactivePiece`), hidden too when `hide`.
    void stopAndDisarm(bool hide);

    OBSTACLETYPE type = OBSTACLE_NONE;
    std::int32_t slotX = -1;
    std::int32_t slotY = -1;
    std::int32_t level = 0;
    bool overSize = false;
    bool autoPlay = false;
    bool reversePlay = false;
    bool enableCollision = false;
    engine::RefVector<ObstaclePiece> pieceNodes;
};
