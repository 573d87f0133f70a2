#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/common/lattice_direction.h"
#include "game/common/palette.h"
#include "game/level/level_data.h"
#include "game/level/slot_size.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_piece.h"
#include "game/obstacles/obstacle_spawn.h"

/// A cross of two bars on a slot that turns a quarter turn every 2.2 seconds: a grey bar
/// along the obstacle's axis and a cyan bar (its one piece) across it. The cross is dangerous
/// in every second rest pose, and then the piece must keep out of the whole slot: what kills
/// is the obstacle's bounding box in the play field, widened by 15 % of its width on either
/// side and 10 % of its height above and below, not the bars.
///
/// Order: the owner sets the flags, anchor, content size (one slot) and position, then calls
/// `initialize`, which builds the bars, draws the way it turns and plays when auto play is set.
/// The level assembly turns it by ±30° afterwards. The obstacle must be on the running scene
/// for the cross to turn.
class ObstacleCrossLine : public ObstacleBase {
  public:
    /// Bar length, in d = content height × 0.5 × √3 (kSqrt3): 2, 3 and 4 (any other value 2).
    using SIZETYPE = SlotSizes::SIZETYPE;
    static constexpr SIZETYPE SIZE_SHORT = SlotSizes::SIZE_S;
    static constexpr SIZETYPE SIZE_MIDDLE = SlotSizes::SIZE_M;
    static constexpr SIZETYPE SIZE_LONG = SlotSizes::SIZE_L;

    /// Horizontal direction in which the path arrives; stored only.
    /// The lattice's own directions, by their names here: left when the previous point lies to
    /// the right of the slot, right when it lies to the left or at the same x.
    using DIRTYPE = ::DIRTYPE;
    static constexpr DIRTYPE DIR_NONE = DIRECTION_NONE;
    static constexpr DIRTYPE DIR_LEFT = DIRECTION_LEFT;
    static constexpr DIRTYPE DIR_RIGHT = DIRECTION_RIGHT;

    static constexpr engine::Color3B kBaseColor = kDarkGrey;
    static constexpr float kBarThickness = 0.2f;  ///< of the content height
    static constexpr float kRestDuration = 2.f;   ///< seconds between two turns
    static constexpr float kTurnDuration = 0.2f;  ///< seconds of a quarter turn
    static constexpr float kTurnAngle = 90.f;     ///< degrees, clockwise unless reversed
    /// How far the contact region reaches past the bounding box on each side, as fractions
    /// of its width and height.
    static constexpr float kRegionMarginX = 0.15f;
    static constexpr float kRegionMarginY = 0.1f;
    /// Degrees the obstacle is turned (rotation and horizontal skew alike), either way.
    static constexpr float kSlantAngle = 30.f;
    static constexpr const char* kPictures[] = {ObstaclePiece::kBarPicture};

    /// None when the node cannot be initialised.
    static ObstacleCrossLine* create();

    /// Bar length a cross-line slot's size digit gives: middle for 1, long for 2, else short.
    static constexpr SIZETYPE getSlotSize(std::int32_t sizeType) {
        return sizeType == LevelData::SLOTSIZE_M   ? SIZE_MIDDLE
               : sizeType == LevelData::SLOTSIZE_L ? SIZE_LONG
                                                   : SIZE_SHORT;
    }

    /// Stores the three and builds the bars; then one draw from the shared generator turns
    /// it the other way (reverse play) for a draw of 1; then plays when auto play is set.
    void initialize(OBSTACLETYPE obstacleType, SIZETYPE size, DIRTYPE dir);

    /// The bars' length.
    [[nodiscard]] float getBarLength() const;
    /// Builds the grey bar and the cyan one across it, or puts them back level, shown, the
    /// cyan one active and cyan: the dangerous pose, and the cross is dangerous with it.
    void createPieceNodes() override;
    /// The base's, then the grey bar goes too.
    void clearPieceNodes() override;

    /// For ever: rest, turn a quarter, harmless; rest, turn a quarter, dangerous.
    void playNodeAction() override;
    /// Stops the bars where they are.
    void stopNodeAction() override;
    /// Stops and makes the cross harmless.
    void disableNode() override;

    /// The widened bounding box in the play field, with its centre tested too.
    [[nodiscard]] LethalRegion getContactRegion() const;
    /// Whether p (play field) lies strictly inside the contact region.
    [[nodiscard]] bool isContainPoint(const engine::Vec2& p) const;
    /// The contact region while the cross is dangerous, nothing otherwise.
    void collectLethalShape(LethalShape& out) const override;

    [[nodiscard]] DIRTYPE getDirType() const { return dirType; }
    [[nodiscard]] SIZETYPE getSizeType() const { return sizeType; }
    [[nodiscard]] bool isCrossActive() const { return crossActive; }
    [[nodiscard]] engine::Sprite* getBaseLine() const { return baseLine; }

    ObstacleCrossLine() = default;

  protected:
    /// Takes the bars off (their actions stop with them).
    ~ObstacleCrossLine() override;
    /// The last piece takes the grey bar with it (shown or hidden with it when
    /// `visibilityToo`) and makes the cross dangerous or harmless. No colour changes.
    void onPieceSwitched(ObstaclePiece* piece, bool live, bool visibilityToo) override;

  private:
    [[nodiscard]] bool isLastPiece(const ObstaclePiece* piece) const;

    DIRTYPE dirType = DIR_NONE;
    SIZETYPE sizeType = SIZE_SHORT;
    bool crossActive = true;
    engine::Sprite* baseLine = nullptr;
};

/// Makes the cross of a cross-line slot (50): bar length from the size digit, facing the point
/// before it (direction left and −30° when that point lies to the right, else right and
/// +30°), the row's flags.
ObstacleBase* createObstacleCrossLine(const ObstacleKindRow& kind, const ObstacleSpawn& spawn);
