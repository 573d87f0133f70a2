#pragma once

#include <array>
#include <cstdint>

#include "engine/core/clipping_node.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/obstacles/kept_runs.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_spawn.h"

/// A spike that rises out of a hole on a slot and sinks back, over and over. From the moment
/// it starts to rise until it has sunk again it is armed, and the whole rhombus around the
/// slot (1.5 slots wide and high) is lethal: a corner of the player's piece inside it is
/// touched. One cycle lasts 4.4 s: sink 0.3 s, wait 2 s, the hole opens 0.3 s, rise 0.3 s, up
/// 1.5 s; armed the 2.1 s from the rise to the end of the sinking.
///
/// Made by `createObstacleSpike` for the slot type 70: anchor (0.5, 0.5), content size one
/// slot, at the slot's centre, auto play on. The spike is drawn only inside the mask picture,
/// so below the hole it is out of sight.
class ObstacleSpike : public ObstacleBase {
  public:
    static constexpr float kBoundRatio = 1.5f;   ///< rhombus size, of the content size
    static constexpr float kSpikeRatio = 0.8f;   ///< spike size, of the rhombus size
    static constexpr float kMoveSeconds = 0.3f;  ///< s to rise or to sink
    static constexpr float kHoleSeconds = 0.3f;  ///< s for the hole to open or close
    static constexpr float kUpSeconds = 1.5f;    ///< s the spike stays up
    static constexpr float kDownSeconds = 2.f;   ///< s it stays down before the hole opens
    static constexpr float kMoveEaseRate = 3.f;  ///< ease-out of the rise and the sinking
    static constexpr float kSunkDepth = -1.5f;   ///< y of the sunk spike, of the height
    static constexpr float kStoredDepth = -3.f;  ///< y of a spike at rest, of the height
    static constexpr const char* kHolePicture = "player_spawn.png";
    static constexpr const char* kMaskPicture = "player_mask.png";
    static constexpr const char* kPictures[] = {ObstaclePiece::kSpikePicture, kHolePicture,
                                                kMaskPicture};

    /// None when the node cannot be initialised.
    static ObstacleSpike* create();

    /// Stores the type, computes the rhombus, builds the hole, the spike and its mask, and
    /// plays when auto play is set. Call it after anchor, content size and position are set.
    void initialize(OBSTACLETYPE typeValue);
    /// The rhombus: 1.5 times the content size, centred.
    void initCollision();

    /// First call: the hole (closed), the spike (inactive, far below) in its clipping mask.
    /// Later calls: the hole closed, every spike inactive (armed stays as it is) and far
    /// below.
    void createPieceNodes() override;
    /// Takes the spike out of the list and out of the mask it is drawn in.
    void removePieceNode(ObstaclePiece* piece) override;
    /// Nothing: the rhombus, not the spike's segment, is what kills.
    void updateTick(float dt) override;
    /// `processHide(false)`: sinks first, rises (armed) 2.6 s later, and so on for ever.
    void playNodeAction() override;
    /// Stops everything, then sinks (disarmed when down) and closes the hole; no new rise.
    void stopNodeAction() override;
    /// Starts the cycle again from the beginning: out of sight at once, still armed until the
    /// first sinking ends.
    void resetNodeAction() override;
    /// Stops and disarms at once.
    void disableNode() override;
    /// The rhombus, while armed, where the obstacle is drawn (its corners through its
    /// transform): a corner of the piece strictly inside it is touched.
    void collectLethalShape(LethalShape& out) const override;

    /// The hole opens; the spike comes up, armed from the moment it starts to rise, stays up
    /// 1.5 s and goes down again. The runs of the spike and the hole here and in
    /// `processHide` are built the first time and run again after that (`KeptRuns`).
    void processShow();
    /// The spike goes down, disarmed once it has sunk, and the hole closes; unless stop is
    /// true it comes up again 2 s after it has sunk.
    void processHide(bool stop);

    [[nodiscard]] bool isArmed() const { return armed; }
    [[nodiscard]] const engine::Rect& getBound() const { return bound; }
    /// Left, top, right, bottom, in the obstacle's coordinates.
    [[nodiscard]] const std::array<engine::Vec2, 4>& getCorners() const { return corners; }
    [[nodiscard]] engine::Sprite* getHole() const { return hole; }
    [[nodiscard]] engine::ClippingNode* getClipper() const { return clipper; }

    ObstacleSpike() = default;

  protected:
    ~ObstacleSpike() override = default;
    /// The last piece arms or disarms the obstacle with it (the spike switches with the flag
    /// false: it is never hidden).
    void onPieceSwitched(ObstaclePiece* piece, bool live, bool visibilityToo) override;

    void stopAllParts();

    engine::Rect bound;
    std::array<engine::Vec2, 4> corners{};
    bool armed = false;
    engine::Sprite* hole = nullptr;           // child, not owned
    engine::ClippingNode* clipper = nullptr;  // child, not owned

  private:
    /// The kinds of kept runs of the spike and of its hole.
    enum RunKind : std::int32_t { kShowRun = 0, kHideRun = 1 };
    KeptRuns keptRuns_;  // the rises and the sinkings, built once
};

/// The spike of a slot code (70): see `ObstacleFactory`.
ObstacleBase* createObstacleSpike(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);
