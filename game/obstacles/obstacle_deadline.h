#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "game/obstacles/obstacle_base.h"

/// A thin cyan bar as wide as a level that, once released, flips into place, stretches across
/// the level and rises steadily from where it stands to the level's top, at 3/50 of the
/// level's width a second. A piece of the player crossing it is touched. Its local
/// coordinates are the level's: anchor (0, 0), content size the level's band.
///
/// At rest the bar has no width (it takes no part in contact). The play field makes one for a
/// level chased by a dead line (`createObstacleDeadline`), releases it (`playNodeAction`) on
/// the level's first landing, folds it away (`disableNode`) on a failure or when the next
/// level is reached, and moves it back down (`fixPosition`) a second later.
class ObstacleDeadline : public ObstacleBase {
  public:
    static constexpr float kThicknessRatio = 0.01f;       ///< bar thickness, of the width
    static constexpr float kRiseWidthsPerSecond = 0.06f;  ///< rise speed, level widths per s
    static constexpr float kFlipSeconds = 0.4f;           ///< s to flip into place, a tenth wide
    static constexpr float kStretchSeconds = 0.5f;        ///< s to stretch across, then it rises
    static constexpr float kShrinkSeconds = 0.3f;         ///< s to shrink to a tenth when folding
    static constexpr float kFlipAwaySeconds = 0.2f;       ///< s to flip away and vanish
    static constexpr float kFlippedScale = 0.1f;          ///< width while flipping, of the level's
    static constexpr float kFlippedRotation = 180.f;      ///< degrees, folded away
    static constexpr const char* kPictures[] = {ObstaclePiece::kBarPicture};

    /// None when the node cannot be initialised.
    static ObstacleDeadline* create();

    /// Stores the type and builds the bar at rest; does not play. Call it after anchor,
    /// content size and position are set.
    void initialize(OBSTACLETYPE typeValue);

    /// First call: the bar at the bottom, active, of no width. Later calls: no width,
    /// inactive, cyan.
    void createPieceNodes() override;
    /// Shows and arms the bar, flips it from upside down into place while it grows to a tenth
    /// of the width (0.4 s), stretches it across (0.5 s), then `playLineMove`.
    void playNodeAction() override;
    /// Every bar rises to the top at the constant speed, from wherever it stands.
    void playLineMove();
    /// Folds the bar away: shrinks to a tenth (0.3 s), flips over while vanishing (0.2 s),
    /// then disarms and hides it.
    void stopNodeAction() override;
    /// Back to rest (no width, inactive), every animation stopped; it stays at its height.
    void resetNodeAction() override;
    /// The same as `stopNodeAction`.
    void disableNode() override;
    // The base's tick (the bar's own segment kept current) and contact (the drawn middle line
    // of every active bar, none while it has no width); switching a bar keeps its colour.

    /// Puts every bar at height y of the level, at 0 when y is negative.
    void fixPosition(float y);
    /// Seconds the rise takes from height y to the top: (H − y) ÷ (W × 3/50); 0 at or above
    /// the top, and for a level of no width.
    [[nodiscard]] float getRiseSeconds(float y) const;

    ObstacleDeadline() = default;

  protected:
    ~ObstacleDeadline() override = default;
};

/// The dead line of a level: anchor (0, 0), content size and position those of the level's
/// band (play-field coordinates), collision on and nothing else, initialised at rest and
/// given the level. None when the engine cannot make the node.
ObstacleDeadline* createObstacleDeadline(const engine::Rect& band, std::int32_t level);
